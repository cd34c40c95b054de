/*
 * Turns the command line into program-wide settings in three stages: talvor_tokens cuts the line
 * at blanks, talvor_read_options folds the tokens into a talvor_options that starts from its
 * defaults, and talvor_command_line_parse writes the result to the globals. An option absent from
 * the line therefore puts its setting back to the default. The debug log is the exception: one
 * that is already open is neither reopened here nor given another level.
 */
#include "builds/talvor/talvor_command_line.h"

#include <cstdlib>
#include <strings.h>

#include "shell/command_line.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"

namespace {

bool is(const std::string& token, const char* a, const char* b) {
    return strcasecmp(token.c_str(), a) == 0 || strcasecmp(token.c_str(), b) == 0;
}

// Where the number after "-d" (else "/d") starts; npos without either.
size_t level_at(const std::string& token) {
    // The mark may stand anywhere in the token, and "-d" wins even behind a "/d": "/d3-d5" gives
    // the position of the 5.
    size_t at = token.find("-d");
    if (at == std::string::npos) at = token.find("/d");
    return at == std::string::npos ? at : at + 2;
}

}  // namespace

std::vector<std::string> talvor_tokens(const char* line) {
    std::vector<std::string> tokens;
    if (!line) return tokens;
    std::string current;
    bool over_long = false;
    for (const char* p = line;; ++p) {
        // The closing null counts as a blank, so the last token is stored before the loop ends.
        if (*p == ' ' || *p == '\0') {
            if (!current.empty() && !over_long) tokens.push_back(current);
            current.clear();
            over_long = false;
            if (*p == '\0') break;
            continue;
        }
        if (current.size() < kTalvorTokenMax)
            current.push_back(*p);
        else
            over_long = true;
    }
    return tokens;
}

talvor_options talvor_read_options(const char* line) {
    talvor_options o;
    for (const std::string& t : talvor_tokens(line)) {
        if (is(t, "-w", "/w")) {
            o.window_mode = 2;
        } else if (is(t, "-use_sw_audio", "/use_sw_audio")) {
            o.software_audio = true;
        } else if (is(t, "-use_cheats", "/use_cheats")) {
            o.cheats = true;
        } else if (is(t, "-use_godmode", "/use_godmode")) {
            o.god_mode = true;
        } else if (is(t, "-no_intro", "/no_intro")) {
            o.no_intro = true;
        } else if (is(t, "-ad_enable", "/ad_enable")) {
            o.double_pump = false;
        } else if (const size_t at = level_at(t); at != std::string::npos && !o.debug_level_given) {
            // Only the first such token counts: the log it opens stays.
            o.debug_level = std::abs(std::atoi(t.c_str() + at));
            // A level of 0 leaves the search open for a later token: "-d -d3" ends with level 3.
            o.debug_level_given = o.debug_level != 0;
        }
    }
    return o;
}

void talvor_command_line_parse(const char* line) {
    command_line_parse(nullptr);  // the run mode back to a local game with its player
    const talvor_options o = talvor_read_options(line);
    window_mode = o.window_mode == 2 ? 2 : 0;
    software_audio = o.software_audio;
    debug_keys = o.cheats;
    combat_override = o.god_mode;
    skip_intro = o.no_intro;
    extra_pump = o.double_pump;
    server_mode = true;
    local_player = true;
    mp_client = false;
    debug_log_base_name = "game_debug";
    if (o.debug_level != 0 && !debug_log) {
        debug_level = o.debug_level;
        debug_log_open();
    }
    // A level stands only with an open log; without one, as after a failed open, it falls back to
    // 0.
    if (!debug_log) debug_level = 0;
    full_screen = window_mode == 0;
}
