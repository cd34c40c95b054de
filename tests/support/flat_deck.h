// A stand-in for the model segment test: every model is a flat deck, level
// in its own frame at height flat_deck.height, with face 0 facing up.
#pragma once
#include "motion/seams.h"
#include "motion/surface_query.h"

struct flat_deck_state {
    float height = 0.0f;  // model-frame z of the deck
    int tests = 0;        // segment tests run
};
inline flat_deck_state flat_deck;

// Any non-null model pointer will do: only the stand-in reads it.
inline kvModel* flat_deck_model() {
    static char tag;
    return reinterpret_cast<kvModel*>(&tag);
}

// Engine y is the model's up; the hit obeys the best-parameter rule.
inline bool flat_deck_segment_mesh(kvModel*, float& t_best, const kvVector& start, const kvVector& end, bool,
                                   float) {
    ++flat_deck.tests;
    const float span = start.y - end.y;
    if (span <= 0.0f) return false;  // only a downward segment meets the top face
    const float t = (start.y - flat_deck.height) / span;
    if (t < 0.0f || t > 1.0f || (t_best > 0.0f && t > t_best)) return false;
    t_best = t;
    collision_face = 0;
    collision_normal = kvVector(0.0f, 1.0f, 0.0f);
    return true;
}

inline void install_flat_deck(float height) {
    flat_deck = {height, 0};
    seam_crash_segment_mesh = flat_deck_segment_mesh;
}
