// How the terrain engine reads its files and reports what is missing: a
// missing configuration or site file ends the program (a console server
// prints the message instead of waiting on a box).
#pragma once
#include <cstddef>
#include <cstdint>

#include "scene/terrain/ini_tokenizer.h"

inline constexpr const char* kPteErrorTitle = "PTE2 Error";
// Exit code of a terrain file that cannot be loaded.
inline constexpr int kPteLoadFailedExit = 1;

// Shows the message titled "PTE2 Error" and carries on.
void pte2Message(const char* text);
// "Cannot find file %s", then the program ends with kPteLoadFailedExit.
[[noreturn]] void pte2MissingFile(const char* file_name);

// The whole file as text; false when it does not exist.
bool pte2ReadText(const char* file_name, pte_text& out);
// Reads the file into dst, at most capacity bytes; the rest of dst is left as
// it was. False when the file does not exist.
bool pte2ReadInto(const char* file_name, uint8_t* dst, size_t capacity);
