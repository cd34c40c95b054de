// The language table: every text the game shows is named in code by a key and
// looked up here; the texts come from "LANGUAGE.LNG" in the working directory.
// A key without an entry shows as itself.
#pragma once
#include <cstdio>

inline constexpr const char* kLanguageFile = "LANGUAGE.LNG";
// Longest logical line of the file kept; the rest reads as the next line.
inline constexpr int kMsgtreeLineMax = 1023;

// Forgets every entry (start of run_game).
void msgtree_reset();
// Loads "LANGUAGE.LNG"; a missing file is fatal ("Cannot load %s", exit code -1).
void msgtree_init();
// Adds the file's entries to the table: 0, or 1 when the file cannot be opened.
int msgtree_load(const char* file_name);
// The entry's text, or the key itself (the same pointer) when there is none.
// Texts stay valid until the next load or free.
const char* msgtree_lookup(const char* key);
// Frees every entry (shut-down).
void msgtree_free();

// Reads one logical line into buffer (kMsgtreeLineMax + 2 bytes): a backslash
// before a line end joins the next line, "{...}" blocks (nested) are dropped
// and the stop character ends the read. 0 at the end of the stream (the
// buffer is then empty), else 1.
int msgtree_read_line(char* buffer, std::FILE* stream, int stop);
