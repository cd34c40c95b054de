// The single-player program's command line: blank-separated tokens without
// quoting, each compared without regard to case; no run modes, no
// multiplayer options.
#pragma once
#include <string>
#include <vector>

// The settings a command line gives.
struct talvor_options {
    int window_mode = 1;         // 1 full screen, 2 windowed ("-w")
    bool software_audio = false;  // "-use_sw_audio"
    bool cheats = false;          // "-use_cheats": the debug and cheat keys
    bool god_mode = false;        // "-use_godmode"
    bool no_intro = false;        // "-no_intro"
    bool double_pump = true;      // "-ad_enable" turns it off (nothing reads it here)
    int debug_level = 0;          // the first token holding "-d" (or "/d"): |number after it|
    bool debug_level_given = false;
};

// Longest token read; a longer one is ignored whole.
inline constexpr size_t kTalvorTokenMax = 255;

std::vector<std::string> talvor_tokens(const char* line);
talvor_options talvor_read_options(const char* line);

// The entry's parse: the run mode of a local game, the options into the
// program-wide settings, and the debug log ("game_debug") opened for a level.
void talvor_command_line_parse(const char* line);
