// The HUD's own switches and per-frame values: what the key commands, the hot
// zones and the ground-avoidance assist set for the instruments to read, and
// the little the instruments keep between frames. Window thread only.
#pragma once
#include <cstdint>

struct dynamic;
struct player_ship;

// Per player craft (one record per slot of the player's side), all clear at
// start but `hud_groups`.
struct hud_craft_switches {
    uint8_t hud_groups = 3;            // bit 1 shows the status group, bit 2 hides the instruments
    uint8_t display_interference = 0;  // bit 0 fighter strip, 1 shuttle strip, 4 weapon-pod grid
    uint8_t mine_grid_on = 0;          // the carrier's mine-bay grid
    uint8_t mouse_turning = 0;         // on foot: turning toward the mouse
    uint8_t mark_target = 0;           // the radar target is always marked
    dynamic* aim_object = nullptr;     // on foot: under the aim line last frame
    int32_t aim_lock_ms = 0;           // lock delay still to run for it; 0 locked
    // On foot: the vision mode and its kind (1 display panels, 2 EVM, 3 IVM,
    // any other TVM), which cover the first-person view with their overlay.
    uint8_t vision_on = 0;
    uint8_t vision_kind = 0;
};
hud_craft_switches& hud_switches(const player_ship* craft);
// Every record back to its start values (a new session; tests).
void hud_switches_reset();

// HUD groups shown for a while although the craft hides them (the hot zones
// set a bit and 750 ms; the frame loop counts down and clears it).
extern uint8_t hud_reveal_mask;
inline constexpr uint8_t kHudGroupStatus = 0x2;
inline constexpr uint8_t kHudGroupInstruments = 0x4;
inline constexpr uint8_t kHudGroupCraft = 0x1;

// The status group (bit 1) and the instrument group (bit 2 clear) show.
bool hud_status_group_shown(const player_ship* craft);
bool hud_instruments_shown(const player_ship* craft);
bool hud_craft_group_shown(const player_ship* craft);

// The priority target list shows while non-zero; the chat log's switch.
extern int32_t priority_list_shown;
extern uint8_t chat_log_on;

// The debug log is open, and above a level.
bool hud_debug(int above_level = -1);
// The display clock (ms) the instruments take positions at.
int32_t hud_display_time();
