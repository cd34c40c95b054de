// The demo tree's texts of the game's own vocabulary and messages: race,
// caste and officer names, crew and craft states, waypoint orders, the
// loading screen, the flight questions and the crew's reports, so that no
// screen of the demo shows a language key in place of English.
#pragma once
#include "tests/support/writers/language_writer.h"

namespace test_support {

LanguageWriter& add_demo_game_texts(LanguageWriter& language);

}  // namespace test_support
