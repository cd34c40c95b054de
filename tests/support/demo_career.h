// The demo tree's carrier career: profile's new career in the demo scenario,
// flying the "CARRIER" class out of Earth's region. Tests that put a player
// into flight on the demo tree start from it.
#pragma once

#include <cstdint>
#include <cstring>

#include "player/career/new_career.h"
#include "player/player_state.h"
#include "tests/support/demo_data.h"

namespace test_support {

inline void set_demo_carrier_career(player_state& p, int16_t profile = 0) {
    career_setup(p, profile);
    std::strcpy(p.ScenarioFile, kDemoScenario);
    std::strcpy(p.AssetClass, "CARRIER");
    std::strcpy(p.AssetModel, "CARRIER");
    std::strcpy(p.StartRegion, "EARTHZ");
}

}  // namespace test_support
