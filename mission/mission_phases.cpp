/*
 * Runs the mission as a chain of records, each with three stages timed in game minutes, and raises
 * a script signal as each stage starts. acm_tick drives the chain from the shared acm state: it
 * waits for the deadline, makes at most one stage change per call and goes on to the next record
 * after stage 3. The script actions steer it by changing the deadline or the state, which the next
 * tick acts on. Starting a record also logs its texts and refills acm_phase_texts.
 */
#include "mission/mission_phases.h"

#include <cstdio>
#include <string>

#include "audio/game_sound.h"
#include "engine/gfx/twod/g2d_text.h"
#include "mission/mission_file.h"
#include "mission/triggers.h"
#include "platform/paths.h"
#include "shell/clock_text.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/timed_events.h"

acm_state_t acm;
std::vector<std::string> acm_phase_texts;

namespace {

constexpr int kLogFont = 6;
constexpr int kLogLineWidth = 875;

// The extra byte is the string's closing zero, so lines in the log are divided by zero bytes, not
// by newlines.
void write_line(FILE* f, const std::string& line) { std::fwrite(line.c_str(), 1, line.size() + 1, f); }

// Words at white space; a line takes words while it stays under the width,
// each followed by one space per white-space character that followed it.
void write_wrapped(FILE* f, const char* text) {
    std::string line;
    const char* p = text;
    while (*p) {
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') ++p;
        std::string word(start, p);
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            word += ' ';
            ++p;
        }
        // Trailing spaces count towards the width, and the word that would bring the line to 875
        // or more opens the next one.
        if (g2d_text_width(kLogFont, (line + word).c_str()) >= kLogLineWidth) {
            write_line(f, line);
            line.clear();
        }
        line += word;
    }
    if (!line.empty()) write_line(f, line);
}

void start_current_record() {
    const acm_record& r = acm.records[acm.current];
    const int32_t now = game_minute_count;
    // State and deadline are set before the signal below, so whatever it sets off finds stage 1 in
    // progress. A duration of 30 at minute 120 ends the stage at minute 150.
    acm.state = 1;
    acm.skip_enabled = false;
    acm.repeat_timer = kAcmRepeatMs;
    acm.deadline = now + static_cast<int32_t>(r.duration[0]);
    if (!hq_log_append(r.texts.data(), r.texts.size())) hq_log_append(r.texts.data(), r.texts.size());
    acm_phase_texts.clear();
    for (uint16_t n : r.texts) acm_phase_texts.emplace_back(mission_text(n));
    voice_queue("MOTHER17.WAV", 1000);
    voice_queue("MOTHER24.WAV", 1500);
    script_signal(static_cast<int>(r.start_signal));
}

}  // namespace

// Holds for the first record even before it starts, because acm_tick sets current to 0 while the
// state is still 0.
bool acm_is_current(int32_t id) {
    return acm.current >= 0 && acm.current < static_cast<int32_t>(acm.records.size()) &&
           static_cast<int32_t>(acm.records[acm.current].id) == id;
}

void acm_tick(int32_t step_ms) {
    if (acm.records.empty() || acm.state == kAcmSwitchedOff) return;
    const int32_t now = game_minute_count;
    if (acm.state == 0) {
        acm.current = 0;
        // A deadline of 0 counts as not set, and the first record then starts one game minute
        // later.
        if (acm.deadline == 0) acm.deadline = now + 1;
    }
    if (acm.current < 0) return;
    const acm_record& r = acm.records[acm.current];
    if (now >= acm.deadline) {
        switch (acm.state) {
            case 0:
                start_current_record();
                break;
            case 1:
                acm.state = 2;
                acm.deadline = now + static_cast<int32_t>(r.duration[1]);
                script_signal(static_cast<int>(r.stage2_signal));
                break;
            case 2:
                acm.state = 3;
                acm.deadline = now + static_cast<int32_t>(r.duration[2]);
                events_stop_sounds(&sound_event_queue);
                events_stop_sounds(&event_queue);
                script_signal(static_cast<int>(r.stage3_signal));
                break;
            default:
                // The last record stays in stage 3 past its deadline; each tick then returns below
                // without reaching the repeat timer.
                if (acm.current + 1 >= static_cast<int32_t>(acm.records.size())) break;
                ++acm.current;
                start_current_record();
                break;
        }
        return;
    }
    // Arriving in the record's region cuts stage 1 short: with the deadline at 0, the next tick
    // starts stage 2.
    if (player_craft && acm.state == 1 && player_craft->region &&
        player_craft->region->index == static_cast<int32_t>(r.region_index))
        acm.deadline = 0;
    // Refilling outside stages 2 and 3 keeps the repeat signal to those two, as long as a step is
    // shorter than 5000 ms.
    if (acm.state != 2 && acm.state != 3) acm.repeat_timer = kAcmRepeatMs;
    acm.repeat_timer -= step_ms;
    // At 0, not below it: the repeat comes every 5000 ms, not 5000 ms and a step.
    if (acm.repeat_timer <= 0 || acm.repeat_timer > kAcmRepeatMs) {
        script_signal(static_cast<int>(r.repeat_signal));
        acm.repeat_timer = kAcmRepeatMs;
    }
}

void acm_free() {
    acm = acm_state_t{};
    acm_phase_texts.clear();
}

// Puts the last record at the end of stage 3, where acm_tick has no record to go on to and raises
// no more signals. That record's id stays current, so its phase blocks are the active ones.
void acm_off(int mode) {
    if (!acm.records.empty()) {
        acm.current = static_cast<int32_t>(acm.records.size()) - 1;
        acm.state = 3;
        acm.deadline = 0;
    }
    if (local_player && mode == 1) acm.state = kAcmSwitchedOff;
}

void acm_next() {
    if (acm.state == 2) acm.deadline = 1;
}

void acm_skip_enable(bool on) { acm.skip_enabled = on; }

bool hq_log_append(const uint16_t* texts, size_t count) {
    // Reports success although nothing is written, so that start_current_record does not try
    // again.
    if (!local_player) return true;
    const std::string path =
        platform::path_resolve(std::string(game_directory()) + "/" + platform::path_from_game(kHqLogFile));
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    const char* title = msgtree_lookup("SCRIPT_LOG_HQ");
    char heading[256];
    std::snprintf(heading, sizeof heading, "    %s - %s", format_minutes_time(game_minute_count), title ? title : "");
    write_line(f, heading);
    for (size_t i = 0; i < count; ++i) write_wrapped(f, mission_text(texts[i]));
    write_line(f, " ");
    std::fclose(f);
    return true;
}
