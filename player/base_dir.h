// The game's base directory: the working directory at start-up, under which
// the save files and the message log live.
#pragma once

// Stores the working directory, whole: a shorter copy would name another
// folder.
void base_dir_init();
// Empty until base_dir_init has run.
const char* base_dir();
