// The demo tree's carrier career: profile's new career in the demo scenario,
// commanding the "CARRIER" asset class (the demo tree's fitted carrier: its
// bays, crew and power come from it) out of Earth's region. Tests that put a
// player into flight on the demo tree start from it. Its world class
// "CARRIER" flies as the demo's fighter does; set_demo_bridge_career puts the
// commander on the bridge of the capital ship instead, where the ship
// computers' carrier pages and the HUD's bay rows apply.
#pragma once

#include <cstdint>
#include <cstring>

#include "player/career/new_career.h"
#include "player/player_state.h"
#include "tests/support/demo/demo_data.h"

namespace test_support {

inline void set_demo_carrier_career(player_state& p, int16_t profile = 0) {
    // The asset class first: the career fits the bays, crew and power from it.
    std::strcpy(p.AssetClass, "CARRIER");
    std::strcpy(p.AssetModel, "CARRIER");
    p.asset_cache = nullptr;
    career_setup(p, profile);
    std::strcpy(p.ScenarioFile, kDemoPatrolScenario);
    std::strcpy(p.StartRegion, "EARTHZ");
}

inline void set_demo_bridge_career(player_state& p, int16_t profile = 0) {
    set_demo_carrier_career(p, profile);
    std::strcpy(p.AssetClass, kDemoCarrierWorldClass);
    p.capital_ship = 1;
    p.vessel_kind = 0;
}

}  // namespace test_support
