// The demo tree's share of the HUD: English texts for every language key the
// instruments and layouts show, and plain generated pictures (the two icon
// sheets, the item, gear and armour icons, the status icons and the command
// buttons).
#pragma once
#include <filesystem>

#include "tests/support/writers/language_writer.h"

namespace test_support {

LanguageWriter& add_demo_hud_texts(LanguageWriter& language);
void write_demo_hud_pictures(const std::filesystem::path& dir);

}  // namespace test_support
