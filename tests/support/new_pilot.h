// A pilot as a player makes one in the windowed game: NEW GAME's creation
// panel, a name typed at a person's pace, YES, the career's first flight up
// to the HUD, and the flight left with Alt+Q and Y, which saves the profile's
// slot. Tests that resume a saved game start from here, so the slot, its
// career and its craft are the ones the program itself wrote.
#pragma once
#include <string>

#include "tests/support/x_display.h"

namespace test_support {

// NEW GAME clicked on the start screen and a name typed into the creation
// panel's field: the panel as it first showed in `panel`, the typed one
// returned (window = the program window's place on the screen).
screen_image new_pilot_typed(const x_display& display, const screen_rect& window, const std::string& name,
                             screen_image& panel);

// The new pilot's first flight shows the HUD's speed read-out left of the sight.
bool new_pilot_flying(const screen_image& s, const screen_rect& window);

// On the creation panel (as it first showed in `panel`), the start region's
// list opened from its arrow and its second entry, Terra's surface, picked,
// each click again should a slow frame lose it, until the list has closed
// with the region's value changed; false when a step never showed,
// `failure` then naming it. Screens are kept under "pilot_region_*.png".
bool new_pilot_terra_picked(const x_display& display, const screen_rect& window, const screen_image& panel,
                            std::string& failure);

// From the start screen to a new pilot on Terra's surface: NEW GAME, Terra
// picked, the name typed and YES clicked. The caller waits for the first
// flight, whose view depends on the planet's time of day.
bool new_pilot_on_terra_confirmed(const x_display& display, const screen_rect& window, const std::string& name,
                                  std::string& failure);

// From the start screen to a new pilot's saved slot and back at the start
// screen; false when a step never showed, `failure` then naming it. Screens
// are kept under "new_pilot_*.png" with GAME_TEST_SHOTS.
bool new_pilot_saved(const x_display& display, const screen_rect& window, const std::string& name,
                     std::string& failure);

}  // namespace test_support
