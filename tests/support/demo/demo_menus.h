// The English texts of the order and station menus in the demo tree's
// language file: titles, items and the keys that hold whole menu texts.
#pragma once

#include "tests/support/writers/language_writer.h"

namespace test_support {

LanguageWriter& add_demo_menu_texts(LanguageWriter& language);

}  // namespace test_support
