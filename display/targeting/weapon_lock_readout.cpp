/*
 * Collects the state of the weapon read-out into a plain struct and then draws it. The build step
 * reads the first launch record, the weapon selection and the display seams, and leaves a field at
 * its default when its source is absent. The drawing step decides only colour, blink phase and
 * position, so it needs no access to the craft.
 */
#include "display/targeting/weapon_lock_readout.h"

#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "display/targeting/weapon_selection.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/player_ship.h"

namespace {

constexpr uint32_t kClassFlightInstruments = 0x20;
constexpr int kBayLoadoutSlots = 10;
// Indexed by the seeker state byte, so the order is fixed: kLocked is the index of HUD_ML_LOCK,
// and the range test in the build step must match the table's length.
const char* const kLockKeys[] = {"HUD_ML_SCAN", "HUD_ML_TRACK", "HUD_ML_LOCK", "HUD_ML_JAM"};
constexpr int kLocked = 2;

int item_in(const player_ship& craft, int slot) {
    auto* seam = display_seams().loadout_item;
    // A negative slot means nothing is selected and never reaches the seam.
    return slot >= 0 && seam ? seam(&craft, slot) : kEmptyLoadoutSlot;
}

std::string weapon_text(const player_ship& craft, int item) {
    auto* name_of = display_seams().weapon_name;
    const char* name = name_of ? name_of(item) : "";
    if (!craft.is_vehicle) return name;
    int count = 0;
    // Counts the slots holding this same item: three of the ten give "X 3".
    for (int slot = 0; slot < kBayLoadoutSlots; ++slot) count += item_in(craft, slot) == item;
    char text[96];
    std::snprintf(text, sizeof text, "%s X %d", name, count);
    return text;
}

}  // namespace

weapon_lock_readout weapon_lock_readout_build() {
    weapon_lock_readout r;
    const player_ship* craft = player_craft;
    if (!craft || !craft->launch_records) return r;
    if (!craft->weapons_armed()) {
        r.mode = "NAV";
    } else {
        const uint8_t* record = craft->launch_records;
        const bool selected = weapon_any_selected();
        if (selected && !craft->is_fighter) {
            const int item = item_in(*craft, launch_record_mount(record));
            r.weapon = weapon_text(*craft, item);
            auto* class_of = display_seams().item_class_index;
            r.weapon_engages = class_of && weapon_can_engage(class_of(item), craft->target) != 0;
        }
        // Read as signed, so 0xFF becomes -1 and, like any value outside 0 to 3, shows no lock
        // word.
        const int lock = static_cast<int8_t>(record[1]);
        if (lock >= 0 && lock < 4) {
            r.lock_key = kLockKeys[lock];
            r.lock_blinks = lock == kLocked;
        }
        auto* empty = display_seams().loadout_empty;
        // With no seam to ask, the loadout counts as empty and the warning shows.
        r.no_weapons = !selected && (!empty || empty(craft));
        r.mode = "TAC";
    }
    // Drops only the mode word; the weapon, lock and warning fields filled above stay.
    if (!craft->class_record || !(craft->class_record->flags & kClassFlightInstruments)) r.mode = nullptr;
    return r;
}

void hud_missile_lock(int x, int y, int nx, int ny, int wx, int wy) {
    const weapon_lock_readout r = weapon_lock_readout_build();
    const uint32_t hud = hud_text_colours(hud_colour());
    // Sampled once, so the weapon and the lock word blink in the same phase.
    const bool blink_on = hud_blink_fast() != 0;
    constexpr int kBottom = g2d_text_bottom, kBottomRight = g2d_text_bottom | g2d_text_right;
    if (!r.weapon.empty() && (r.weapon_engages || blink_on))
        g2d_text_pal(r.weapon.c_str(), hud_sx(wx), hud_sy(wy), 0, 0,
                     r.weapon_engages ? hud : hud_text_colours(kPalRed), false);
    if (r.lock_key && (!r.lock_blinks || blink_on))
        g2d_text_pal(msgtree_lookup(r.lock_key), x, hud_sy(y), kBottom, 0,
                     r.lock_blinks ? hud_text_colours(kPalBrightRed) : hud, false);
    if (r.no_weapons) g2d_text_pal(msgtree_lookup("HUD_NO_WEAPONS"), hud_sx(nx), hud_sy(ny), kBottomRight, 0, hud, false);
    if (r.mode) g2d_text_pal(r.mode, x, hud_sy(y - 30), kBottom, 0, hud, false);
}
