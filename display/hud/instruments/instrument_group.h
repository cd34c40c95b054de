// What both HUD layouts draw with the same calls: the instrument group
// (flight instruments, target pointer, seeker, envelope box, priority list,
// the left and right columns with the turret aim crosses), the on-foot status
// group (item strip, gear, armour, kit read-outs, status bar, location and
// identification lines, movement caption) and the turret seat's gun charge.
#pragma once
#include <cstdint>

struct placement;
struct region;

// The item strip: the last item icon shown, sliding in from below and off to
// the left. Each layout keeps one, zero at start and never reset.
struct hand_strip {
    const char* icon = nullptr;
    int ammo = 0, rounds = 0;
    bool shows_mode = false, shows_rounds = false, shows_count = false;
    int mode = 0;
    int width = 128, height = 64;
    int32_t slide = 0;    // layout rows, 0-250
    int32_t idle_ms = 0;  // since an item with an icon was last in hand
};

// One row of the hand-item table (gear slots -1 to 33).
struct hand_item {
    const char* icon;  // null: none
    const char* name;
    bool mode, rounds, count;
    int width, height;
};
// The row of a gear slot; an empty row past the table's end.
const hand_item& hand_item_of(int slot);

// The caller has clipped to the instrument area.
void hud_draw_instrument_group(const placement& camera, region* r);
void hud_draw_onfoot_status(hand_strip& strip);
void hud_draw_gun_charge();
