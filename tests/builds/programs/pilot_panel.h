// The new pilot's page as the demo's pictures lay it out, in window
// coordinates: what the screen tests of the page read.
#pragma once

#include "tests/support/x_display.h"

namespace pilot_panel {

// The labels, right-aligned at x 190 from y 155.
inline constexpr test_support::screen_rect kLabels{60, 150, 130, 220};
// The values of the rows race to loadout, from x 190.
inline constexpr test_support::screen_rect kValues{190, 190, 250, 180};
// The name's field on the first row.
inline constexpr test_support::screen_rect kNameField{190, 150, 200, 20};

}  // namespace pilot_panel
