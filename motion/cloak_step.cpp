// The cloak between its start and its end: the dissolve and reappear effects
// run out, a cloaked ship shimmers now and then, and the player's tactical
// officer gets a periodic chance to spot it.
#include "motion/seams.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {
constexpr uint8_t kDissolveRunning = 0x20;  // frame flag
constexpr uint8_t kCloakDisturbance = 0x20;  // player ship status: the display shows it
constexpr int32_t kEffectSettleMs = 5000;
constexpr int32_t kShimmerMs = 50;
constexpr int32_t kShimmerWindowMs = 1500;
constexpr int16_t kCategoryProbe = 12;
constexpr int kOfficerSpeaker = 8;
constexpr float kNearDistance = 100000.0f;

float dissolve_progress(dynamic* d) { return d->model ? seam_model_entropy_progress(d->model) : 0.0f; }

void set_entropy_tree(dynamic* d, bool on) {
    if (d->model) seam_model_entropy_tree(d->model, on);
}

bool local_craft_here(const dynamic* d) { return player_craft && player_craft->region == d->region; }

void mark_disturbance(const dynamic* d) {
    if (local_craft_here(d)) player_craft->status_flags |= kCloakDisturbance;
}

// The carrier's tactical officer may spot the cloaked object.
void detection_roll(dynamic* d) {
    if (!local_craft_here(d) || player_craft == d || !player_craft->is_carrier) return;
    const int skill = seam_tactical_officer_skill();
    if (skill < 0) return;
    const bool countermeasures = player_craft->frame_flags & 0x80;
    if (countermeasures && skill <= 90) return;
    if (game::rand() % 100 >= skill) return;
    const bool near = vec3d_length(vec3d_sub(d->position, player_craft->position)) < kNearDistance;
    const char* key = near ? "KVV86ITO" : "KVV86JTO";
    seam_crew_message_post(kOfficerSpeaker, msgtree_lookup(key), near ? "KVV86ITO.WAV" : "KVV86JTO.WAV", 500, 15, 4);
}

void cloaked_step(dynamic* d) {
    if (d->shimmer_timer != 0) {
        d->shimmer_timer -= step_ms;
        if (local_craft_here(d) && (game::rand() & 3) == 0) mark_disturbance(d);
        // A shimmer that runs out exactly at 0 ends too, or the model would stay visible.
        if (d->shimmer_timer <= 0) {
            d->shimmer_timer = 0;
            set_entropy_tree(d, false);
        }
    }
    if (d->class_record->category == kCategoryProbe) return;
    d->detect_timer -= step_ms;
    if (d->detect_timer < 0) {
        d->detect_timer = game::rand() % 30000 + 60000;
        detection_roll(d);
    }
    if (d->detect_timer < kShimmerWindowMs && (game::rand() & 7) == 0 && d->shimmer_timer == 0 &&
        !seam_carrier_device_437_ready(d)) {
        d->shimmer_timer = kShimmerMs;
        set_entropy_tree(d, true);
        mark_disturbance(d);
    }
}
}  // namespace

void dynamic::cloak_step() {
    if (cloak_state == 0) return;
    if (cloak_state == 4) {
        seam_drop_as_target(this);
        cloak();
    }
    if (cloak_state == 1 && dissolve_progress(this) >= 1.0f) {
        frame_flags |= kDissolveRunning;
        effect_timer = kEffectSettleMs;
        seam_drop_as_target(this);
        cloak_state = 2;
    }
    if (cloak_state == 3 && dissolve_progress(this) >= 1.0f) {
        frame_flags &= static_cast<uint8_t>(~kDissolveRunning);
        effect_timer = kEffectSettleMs;
        cloak_state = 0;
    }
    if (cloak_state != 0 && ((cloak_lock & 1) || tow_partner)) decloak();
    if (cloak_state == 2) {
        cloaked_step(this);
    } else {
        detect_timer = 0;
        shimmer_timer = 0;
    }
}
