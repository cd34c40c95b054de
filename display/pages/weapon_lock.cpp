/*
 * Runs the weapon lock of the player's launch records. The target's distance is taken from the
 * craft and its screen point from the view, then weapon_lock_advance moves the record through its
 * states: 0 scanning, 1 tracking, 2 locked. State and last screen point live in the record's
 * bytes, so a lock carries over between calls. The step into state 2 sets off the voice and the
 * beep.
 */
#include <cmath>
#include <cstring>

#include "audio/game_sound.h"
#include "display/hud/hud_conventions.h"
#include "display/pages/centre_display.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "display/targeting/weapon_selection.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

// Bytes 10-13 of a selection record hold the stored screen point.
constexpr int kPointOffset = 10;

}  // namespace

// The point is kept as two 16-bit integers, so each coordinate must fit -32768 to 32767; memcpy
// spares the byte record any alignment need.
void weapon_record_set_point(uint8_t* record, int sx, int sy) {
    const int16_t p[2] = {int16_t(sx), int16_t(sy)};
    std::memcpy(record + kPointOffset, p, sizeof p);
}

bool gun_sight_on(const player_ship* craft) { return craft && craft->pta_on != 0; }

void weapon_record_point(const uint8_t* record, int* sx, int* sy) {
    int16_t p[2];
    std::memcpy(p, record + kPointOffset, sizeof p);
    *sx = p[0], *sy = p[1];
}

bool weapon_lock_advance(uint8_t* record, int sx, int sy, bool jammed, bool gun_sight, bool in_lock_range) {
    uint8_t& state = launch_record_state(record);
    if (jammed) {
        if (state != 0) state = 0;
        return false;
    }
    if (state == 0) {
        int px = 0, py = 0;
        weapon_record_point(record, &px, &py);
        // With near at 8 and a stored point of (100, 100), a target at (108, 95) moves the state
        // to 1, while (109, 100) leaves it scanning. This call never gives a tone, so a lock takes
        // at least one more.
        const int near = hud_sx(8);
        if (sx - px <= near && px - sx <= near && sy - py <= near && py - sy <= near) state = 1;
        return false;  // a scanning group keeps its stored point
    }
    if (state == 2 && !gun_sight) state = 1;
    bool tone = false;
    if (gun_sight && in_lock_range) {
        // Only the step from 1 to 2 sounds; a held lock is silent, and one that fell back to 1
        // sounds again on its return.
        tone = state == 1;
        state = 2;
    } else {
        state = 1;
    }
    weapon_record_set_point(record, sx, sy);
    return tone;
}

void weapon_lock_update(const placement& view) {
    player_ship* craft = player_craft;
    if (!craft || !craft->launch_records || !weapon_any_selected()) return;
    const DisplaySeams& s = display_seams();
    const int groups = craft->is_carrier ? 9 : 1;
    const bool gun_sight = gun_sight_on(craft);
    const bool surface = craft->region && craft->region->surface;
    for (int g = 0; g < groups; ++g) {
        uint8_t* record = craft->launch_records + g * kLaunchRecordSize;
        dynamic* target = launch_record_target(record);
        const int mount = launch_record_mount(record);
        if (!target || mount < 0) continue;
        const int item = s.loadout_item ? s.loadout_item(craft, mount) : kEmptyLoadoutSlot;
        // Without the loadout hook each slot counts as empty, so the selection is cleared.
        if (item == kEmptyLoadoutSlot) {
            weapon_select_clear(record);
            continue;
        }
        const double d = vec3d_length(vec3d_sub(target->position, craft->position));
        vec3d p;
        vec3d_rotate(&p, vec3d_sub(target->position, views().render_origin), view.axes);
        p = vec3d_add(p, view.origin);
        const int weapon = s.item_class_index ? s.item_class_index(item) : 0;
        const bool engages = weapon_can_engage(weapon, target) != 0;
        const double aspect = g_gfx && g_gfx->width ? double(g_gfx->height) / g_gfx->width : 0.75;
        // The small positive depth limit keeps points at or behind the eye away from g2d_project.
        const bool in_view = p.z > 1.0 / (1 << 21) && std::abs(p.x) < p.z && std::abs(p.y * aspect) < p.z;
        if (!engages || !in_view) {
            launch_record_state(craft->launch_records) = 0;
            continue;
        }
        int sx = 0, sy = 0;
        g2d_project(p.x, p.y, p.z, &sx, &sy);
        if (craft->is_carrier && g > 0) g2d_rect(sx - 2, sy - 2, sx + 2, sy + 2, 95, true);
        // Index 0, also the fallback without the hook, gives a null class, so the target never
        // counts as in range and the record cannot lock.
        const dynamic_class* w = weapon > 0 && weapon < objdefs_count ? &objdefs[weapon] : nullptr;
        const bool in_range = (craft->radar_mode >= 2 || !surface) && w && d > w->range_low &&
                              d < w->range_high;
        const bool jammed = display_interfered(craft);
        // weapon_lock_advance must stay the left operand: it updates the record for any craft,
        // while only the sounds are limited to carriers and fighters.
        if (weapon_lock_advance(record, sx, sy, jammed, gun_sight, in_range) && (craft->is_carrier || craft->is_fighter)) {
            voice_queue("MOTHER05.WAV", 2000);
            if (craft->is_fighter || craft->is_hostile_to(target, false))
                sound_play("beep06.wav", nullptr, nullptr, 0.0f, 0.9f, 1.0f);
        }
    }
}
