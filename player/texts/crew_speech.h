// What the crew, the pilots, the marines, headquarters and mission scripts
// say to the player: lines wait in 25 queues (0 general traffic, 1-8 one per
// bridge officer, 9-24 one per fighter) so that several speakers talk at
// once while each speaker's lines keep their order. A line comes up with its
// voice, shows for its delay, leaves, and goes to the message log and the
// list of recent texts that the comms menu shows.
#pragma once
#include <cstdint>
#include <list>
#include <string>

inline constexpr int kMessageQueues = 25;
inline constexpr int kRecentMessages = 15;
inline constexpr int kVoiceNameLimit = 40;
inline constexpr float kOfficerVoiceVolume = 0.935f;
inline constexpr float kFighterVoiceVolume = 0.925f;

struct crew_message {
    std::string voice1;  // empty: none
    std::string voice2;
    int32_t countdown = 0;   // ms left showing; 0 no delay, -1 expired
    int32_t delay_base = 0;  // delay + 125 (0 without delay)
    int32_t speaker = 0;
    std::string speaker_name;
    std::string text;        // control characters removed
    int16_t phase = 4;       // 4..1 coming up, 0 showing, -1..-6 leaving
    int16_t colour = 15;     // palette colour; 0x100 blinks while waiting
    int16_t question = 0;
    int16_t text_row = -1;
    int16_t portrait_row = -1;
    int16_t queue_flags = 0;  // 2 an officer's queue, 4 a fighter's
};

// The queue set: a queue's current line is its front.
extern std::list<crew_message> message_queues[kMessageQueues];
// The question of the line that waits for an answer; 0 none. The key
// commands read and clear it.
extern int32_t pending_question;
// Kept in the world save.
extern int32_t comms_delay_factor;    // 0-9 (20 before the menu sets it)
extern int32_t comms_text_rows;       // 2-8
extern int32_t comms_portrait_count;  // 1-8
// Set by the crew portrait panel once it has drawn this frame.
extern bool portrait_panel_drawn;

// voices: two file names (either may be null) or null for none.
void crew_message_post(int speaker, const char* text, const char* const* voices, int delay_ms, int colour,
                       int question);
// One voice or none.
void crew_message_post_voice(int speaker, const char* text, const char* voice, int delay_ms, int colour,
                             int question);

// Each frame: advances every queue one step (outside flight the general
// queue waits for the next flight).
void crew_messages_step();
// The strip inside the rectangle (640 x 480 layout scaled to the screen).
// An empty rectangle (all zeros) is the session loop's call, which advances
// the queues; a HUD's call only draws, so lines last as long with or
// without a HUD.
void crew_messages_draw(int left, int right, int top, int bottom);

// A speaker's picture in its 64 x 64 box at the portrait position x
// (layout units); nothing while the crew portrait panel has drawn this
// frame, or without a bitmap.
struct bitmap;
void message_portrait_draw(bitmap* b, int x_offset);

// The comms menu's delay setting: every current line's countdown follows it.
void comms_delay_factor_set(int factor);
// Settings read from a save: values outside their ranges fall back.
void comms_settings_loaded();

// The last 15 finished lines, oldest first; null for an empty entry.
const char* recent_message(int i);
void recent_messages_add(const std::string& text);
// The list as a saved world had it: the first 15 texts, oldest first.
void recent_messages_restore(const std::string* texts, int n);

// Start-up: everything forgotten; the chat log emptied.
void messages_init();
// World reset, restart, docking, transit ends, jumps: every queued line and
// recent text freed, the pending question cleared, the chat log emptied.
void crew_messages_clear();

// Lines still queued in all queues (diagnostics and tests).
int crew_messages_queued();
