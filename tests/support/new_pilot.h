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

// From the start screen to a new pilot's saved slot and back at the start
// screen; false when a step never showed, `failure` then naming it. Screens
// are kept under "new_pilot_*.png" with GAME_TEST_SHOTS.
bool new_pilot_saved(const x_display& display, const screen_rect& window, const std::string& name,
                     std::string& failure);

}  // namespace test_support
