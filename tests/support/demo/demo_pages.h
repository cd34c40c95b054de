// The demo tree's share of the display pages: English texts for every
// language key the right, left and centre displays and the first-person
// read-outs show.
#pragma once
#include "tests/support/writers/language_writer.h"

namespace test_support {

LanguageWriter& add_demo_page_texts(LanguageWriter& language);

}  // namespace test_support
