/*
 * Gives the short mode label of the player's craft, or null without a craft or a mode to show. The
 * order of the tests is the precedence: being towed hides a reactor that is off, which hides
 * hyperspace, then come the surface states and last the VTOL mode.
 */
#include <cstdint>

#include "player/texts/object_labels.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {
constexpr uint8_t kTacticLanding = 15;
}

const char* craft_mode_text() {
    const player_ship* craft = player_craft;
    if (!craft) return nullptr;
    if (craft->is_towed()) return " TOWED ";
    if (!craft->reactor_on) return " OFF ";
    if (craft->hyperspace) return " H/S ";
    if (craft->region && craft->region->surface) {
        if (!craft->is_vehicle && craft->ai_tactic == kTacticLanding) return " LAND ";
        if (craft->is_in_water()) return " FLOAT ";
    }
    // A ground vehicle drives ("C"); the wheel view of the mounts is not kept yet.
    if (craft->is_vehicle) return " C";
    switch (craft->vtol_mode) {
    case 1: return " VTOL ";
    case 2: return " TAXI ";
    }
    return nullptr;
}
