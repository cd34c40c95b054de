// The mission phases: the records of the mission file run one after another,
// each through three timed stages whose starts raise signals; the current
// record picks the active phase blocks of every script. A record's texts go
// into the headquarters log, "player.log" in the save folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct acm_record {
    uint32_t id = 0;
    uint32_t region_index = 0;
    uint32_t start_signal = 0;
    uint32_t stage2_signal = 0;
    uint32_t stage3_signal = 0;
    uint32_t repeat_signal = 0;
    uint32_t duration[3] = {};  // game minutes of stages 1-3
    std::vector<uint16_t> texts;
};

inline constexpr int32_t kAcmRepeatMs = 5000;
inline constexpr int32_t kAcmSwitchedOff = 4;

struct acm_state_t {
    std::vector<acm_record> records;
    int32_t current = -1;  // index of the record in progress, -1 none
    int32_t deadline = 0;  // game minute at which the current stage ends
    int32_t state = 0;     // 0 not started, 1-3 stage, 4 switched off
    int32_t repeat_timer = kAcmRepeatMs;
    bool skip_enabled = false;
};
extern acm_state_t acm;
// The current record's texts, as the cockpit display shows them.
extern std::vector<std::string> acm_phase_texts;

// True while a record is current and its id is id.
bool acm_is_current(int32_t id);
// One world step of step_ms.
void acm_tick(int32_t step_ms);
void acm_free();
// The script actions 106-108.
void acm_off(int mode);
void acm_next();
void acm_skip_enable(bool on);
// Appends a heading and the texts, word-wrapped, to the headquarters log.
bool hq_log_append(const uint16_t* texts, size_t count);
// Where the log is written, relative to the game directory.
inline constexpr const char* kHqLogFile = "save\\player.log";
