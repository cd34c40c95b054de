// What the key handlers share: crew messages by text key, questions, the
// kinds of game the rules depend on, and the state kept between frames.
#pragma once
#include <cstdint>

struct dynamic;
struct player_ship;

namespace keys {

// A crew message: the text by its language key, one voice file or none.
void say(int speaker, const char* text_key, const char* voice, int delay_ms, int colour, int code);
// An officer's call-out: the text key with ".WAV" as its voice, colour 15.
void officer(int speaker, const char* text_key, int delay_ms, int code);
// A question from speaker 0 with delay 0 (answered through the text entry).
void ask(const char* text_key, int code, const char* voice = "alarm.wav", int colour = 271);
// A voice in the comms queue.
void voice(const char* file, int delay_ms);
// A plain sound with no source at volume 1.
void beep(const char* file);

// A player sits at this machine and it is not a multiplayer client.
bool local_game();
// The debug keys act while the debug log is open or the debug-keys flag is set.
bool debug_keys_enabled();
// The craft flown is on a planet surface.
bool on_surface(const dynamic* d);
// A full object (not a shot or a static).
bool is_full(const dynamic* d);

}  // namespace keys

// State of the key commands shared with the displays, the flight controls
// and the weapons.
struct key_state_t {
    int32_t orders_panel_timer = 0;   // ms; counted down by the cockpit
    bool missile_key_latch = false;
    bool space_seen = false;
    bool pad_cursor_mode = false;
    bool pad_stick_views = false;
    int pad_previous_axis[2] = {-1, -1};
    bool rumble_on = false;
    uint8_t command_flags[8] = {};
    uint8_t previous_flags[8] = {};
    bool hyperjump_flag = false;
    bool debug_key_skip = false;
    bool suppress_commands = false;  // the number keys' commands stay quiet
    bool list_click = false;         // the connected-players list was clicked
    int32_t hold_off_ms = 0;         // on foot: keys ignored after a timed use action
    bool full_light = false;
    int weather_type = 0;
    float hat_cooldown = 0.0f;
};
extern key_state_t key_state;
void key_state_reset();
