// Names of the keyboard's keys by DirectInput scan code, as bindings and the
// configuration file spell them ("ESC", "F1", "NUM+", "SHIFT" is a modifier).
#pragma once
#include <string_view>

inline constexpr int kKeyNameCount = 256;

// The empty text for scan codes that have no name.
extern const char* const key_names[kKeyNameCount];

// The first scan code 0-254 whose name equals the text without regard to
// case, or -1. The empty text gives 0, which no key produces.
int key_scan_code(std::string_view name);
