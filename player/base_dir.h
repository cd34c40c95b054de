// The game's base directory: the working directory at start-up, under which
// the save files and the message log live.
#pragma once

inline constexpr int kBaseDirChars = 127;

// Stores the working directory, cut to 127 characters.
void base_dir_init();
// Empty until base_dir_init has run.
const char* base_dir();
