/*
 * Keeps the HUD switches as one record per player slot plus a spare, and answers from them which
 * groups are drawn. The reveal mask is shared by all craft and laid over each record at query
 * time, so a reveal leaves the craft's own setting untouched.
 */
#include "display/hud/instruments/hud_state.h"

#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "world/player_ship.h"

uint8_t hud_reveal_mask = 0;
int32_t priority_list_shown = 0;
uint8_t chat_log_on = 0;

namespace {
hud_craft_switches switches[kPlayerShipCount];
hud_craft_switches spare;  // for a craft outside the player's side
}  // namespace

// Never fails, but craft without a valid slot share one record, so a write for one shows in the
// others.
hud_craft_switches& hud_switches(const player_ship* craft) {
    if (!craft) return spare;
    const int slot = craft->craft_slot;
    if (slot >= 0 && slot < kPlayerShipCount) return switches[slot];
    return spare;
}

void hud_switches_reset() {
    for (hud_craft_switches& s : switches) s = hud_craft_switches{};
    spare = hud_craft_switches{};
    hud_reveal_mask = 0;
    priority_list_shown = 0;
    chat_log_on = 0;
}

bool hud_status_group_shown(const player_ship* craft) {
    return ((hud_switches(craft).hud_groups | hud_reveal_mask) & kHudGroupStatus) != 0;
}

// The bit hides: groups 3 shows the instruments, 7 hides them until the mask holds 4.
bool hud_instruments_shown(const player_ship* craft) {
    return !(hud_switches(craft).hud_groups & kHudGroupInstruments) || (hud_reveal_mask & kHudGroupInstruments);
}

bool hud_craft_group_shown(const player_ship* craft) {
    return ((hud_switches(craft).hud_groups | hud_reveal_mask) & kHudGroupCraft) != 0;
}

bool hud_debug(int above_level) { return debug_log != nullptr && debug_level > above_level; }

int32_t hud_display_time() { return sim_clock; }
