// The frame's world drawing from the player's current view: view and
// projection, sky, stars, planets and terrain, the region's objects, effects
// and particles, the high-dynamic-range pass, then the cockpit or status
// panel, the documentation viewer, menus and hot zones, and the statistics.
#pragma once
#include <cstdint>
#include <string>

// Exported under its own name: the shell's frame calls it once per frame
// inside the frame bracket.
extern "C" void draw_all();

// The frame's drawing steps in their order. When set, the probe is told as
// each step ends (the frame figures time them; the program leaves it unset).
enum class draw_step : uint8_t { view, sky, objects, world_pass, effects, cockpit, hdr, panel, overlays };
inline constexpr int kDrawSteps = 9;
extern void (*draw_all_step_probe)(draw_step);

// The statistics line's switch (a key command flips it), and the line:
// the rate is recomputed at most every 500 ms; before the first rate the
// frame time shows 0.
extern uint8_t frame_stats_on;
void frame_stats_tick(uint32_t now_ms);
std::string frame_stats_text();
void frame_stats_reset();
float frame_stats_rate();

// Moves `render_origin` to the focus once the focus is more than 30 km away.
struct vec3d;
bool render_origin_follow(vec3d& render_origin, const vec3d& focus);

// The world viewport's field of view and near plane for a view.
struct world_projection {
    float fov, znear;
};
world_projection world_projection_for(bool surface, int view_slot, bool on_foot, float zoom);
