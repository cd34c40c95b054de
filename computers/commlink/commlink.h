// The COMMLINK computer (front-end id 17): the commander's message log read
// from "save\player.log", the service record and the page that clears the
// log; opened with a one-letter command it delivers a composed message of
// the command center (killed or missing in action, the end of a scenario,
// a court-martial order or its verdict).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/hot_zones.h"

inline constexpr int kCommlinkPageLines = 24;
inline constexpr int32_t kCommlinkLogLimit = 1 << 20;
inline constexpr int kCommlinkRecordChars = 254;
inline constexpr int kCommlinkWrapWidth = 875;

struct commlink_state_t {
    int32_t mode = 0;
    int32_t verdict_weeks = 0;
    std::vector<std::string> log_lines;
    bool shown = false;  // the log page shows log_lines
    int32_t page_start = 0;
};
extern commlink_state_t commlink;

int commlink_open();
// Exported: deletes the log and starts it again, unless the log page is shown.
void delete_log();

// The mode of a command text (empty: the log); -1 for an unknown letter.
int commlink_parse_mode(const char* command, bool instant_action, int32_t* verdict_weeks);
// Reads the log into display lines; its size in bytes (each record's NUL
// counted), or 1 when the file cannot be opened.
int32_t commlink_read_log();
// Wraps one record into display lines below the width, by the text width
// the function gives (the device's default font when none).
void commlink_add_log_line(const std::string& record, std::vector<std::string>& out,
                           int (*text_width)(const char*) = nullptr);
// The court-martial verdict: guilty when the weeks are above 7 or the
// violations and twice the weeks exceed the draw (from [0, 30]).
bool commlink_verdict_guilty(int weeks, int violations, float draw);
void commlink_draw_log_page(int first_line);
int32_t commlink_zone_callback(HotZone zone);
int32_t commlink_delete_answer(HotZone zone);

// Tests: the state back to its start.
void commlink_reset();
