// The weapon visuals pass, the last step of the 3D world pass: beam weapons
// handed to the effects manager, flash sprites (muzzle flashes and armour
// impact animations), laser bolts in batches of 100 per draw, other
// projectile sprites and flickering tractor beams. Positions are computed
// relative to the camera on the processor and drawn under the view matrix.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/gfx/math/placement.h"

struct region;
struct muzzle_beam;

// The diagnostic switches that leave parts out.
struct weapon_visual_switches {
    bool (*beams_disabled)() = nullptr;
    bool (*shield_anims_disabled)() = nullptr;
    bool (*lasers_disabled)() = nullptr;
};
weapon_visual_switches& weapon_visual_switches_set();

// Each beam the pass hands to the effects manager: its world start and end
// and the style (its half width) of the shooter's category.
using beam_visit = std::function<void(const vec3d& start, const vec3d& end, float style)>;
void for_each_drawn_beam(region* r, const beam_visit& visit);

void draw_weapon_visuals(region* r, const placement& view);
void draw_beam_weapons(region* r, const placement& view);
void draw_flash_sprites(region* r, const placement& view);
void draw_laser_fire(region* r, const placement& view);
void draw_tractor_beams(region* r, const placement& view);

// The animation frame of an impact mark of kind 0-3 with that time left
// (-1: not shown); other kinds 0.
int flash_frame(int kind, int32_t time_left);
// The texture file of a mark's kind and frame; empty for a kind outside 0-15.
const char* flash_texture(int kind, int frame, char* buffer, int size);
// The half length of a muzzle streak (kinds 10-15) of that size and time left.
float streak_half_length(float size, int32_t time_left);
// Bolts per draw of the laser technique, and the draws for n bolts.
inline constexpr int kBoltsPerDraw = 100;
// The trail length of a bolt: speed x min(|T - lifetime| ms, 200 ms).
float bolt_trail_length(float speed, int32_t flight_ms, int32_t lifetime_ms);
// Calls draw(first_bolt, bolts) for each batch of the laser technique.
template <class F>
void for_each_bolt_batch(int bolts, F&& draw) {
    for (int first = 0; first < bolts; first += kBoltsPerDraw)
        draw(first, bolts - first < kBoltsPerDraw ? bolts - first : kBoltsPerDraw);
}
