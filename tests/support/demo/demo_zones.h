// The demo tree's texts of the cockpit hot zones: their tool tips and the
// menus they open that are built (comms and documents, the display pickers,
// the tactical screen's options).
#pragma once
#include "tests/support/writers/language_writer.h"

namespace test_support {

LanguageWriter& add_demo_zone_texts(LanguageWriter& language);

}  // namespace test_support
