#include "scene/terrain/pte_state.h"

#include <cstring>
#include <new>

#include "scene/terrain/render/detail_grid.h"

namespace {

// Static storage: the record is several megabytes and lives for the whole run.
alignas(pte_state_t) unsigned char state_storage[sizeof(pte_state_t)];

void build_uv(pte_state_t& state);

// A fresh record with its initial values. Default-initialised, not
// value-initialised: the tables keep what the storage holds (zero at start).
pte_state_t& construct_state() {
    auto* s = new (state_storage) pte_state_t;
    s->viewer_x = 100.0f;
    s->viewer_z = 100.0f;
    s->viewer_y = 10.0f;
    s->origin_x = 100000.0;
    s->origin_z = 100000.0;
    build_uv(*s);
    s->rebuild_request = 1;
    s->rebuild_pending = 1;
    return *s;
}

// Unit corners of the four orientations; each turns the texture a quarter turn.
constexpr float kCorners[4][4][2] = {
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
    {{0, 1}, {1, 1}, {1, 0}, {0, 0}},
    {{1, 1}, {1, 0}, {0, 0}, {0, 1}},
    {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
};

// Set 16 draws a triangle of the atlas: one corner repeated.
constexpr float kTriangleSet[4][8] = {
    {0.5f, 0.5f, 0.5f, 0.75f, 0.5f, 0.5f, 0.75f, 0.5f},
    {0.25f, 0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 0.25f, 0.25f},
    {0.5f, 0.5f, 0.75f, 0.5f, 0.5f, 0.5f, 0.5f, 0.75f},
    {0.25f, 0.5f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f},
};

void build_uv(pte_state_t& state) {
    for (int s = 0; s < 21; ++s) {
        float a = 4.0f, c = 0.0f, b = 0.0f;
        if (s < 16) {
            c = static_cast<float>(s % 4);
            b = static_cast<float>(s / 4);
        } else if (s == 16) {
            c = 2.0f;
            b = 2.0f;
        } else if (s == 18) {
            a = 0.0625f;
        } else if (s == 19) {
            a = 0.005f;
        } else if (s == 20) {
            a = 1.0f;
        }
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) {
                state.uv_table[s][r][k][0] = kCorners[r][k][0] / a + c / a;
                state.uv_table[s][r][k][1] = kCorners[r][k][1] / a + b / a;
            }
    }
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            state.uv_table[16][r][k][0] = kTriangleSet[r][2 * k];
            state.uv_table[16][r][k][1] = kTriangleSet[r][2 * k + 1];
        }
}

}  // namespace

pte_state_t& pte_state = construct_state();

void pte2BuildTileUV() { build_uv(pte_state); }

void pte_tables::clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

void pte2InitState() {
    pte_state.~pte_state_t();
    construct_state().clear();
    terrain_detail.built = false;
}
