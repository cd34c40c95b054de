// Start-up string pool: texts read from the world files are interned once
// (equal texts share one copy) and live until the program ends.
#pragma once
#include <string_view>

// The pooled copy of text; the empty text is one shared "" (never null).
const char* string_pool_intern(std::string_view text);
