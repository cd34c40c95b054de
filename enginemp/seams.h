// What the multiplayer core needs of parts built after it: chat lines, object
// requests, the transit's docking target and the player record's statistics.
// Each owner installs its function at start-up (builds/); until then the core
// does without and says so in the debug log.
#pragma once
#include <cstdint>

struct client_slot;
struct dynamic;

// The career statistics of the local player as the logon and the player
// record messages carry them.
struct mp_player_stats {
    int32_t experience = 0;
    uint16_t violations = 0;
    uint16_t medals[8] = {};
    uint16_t combat_kills = 0;
    int32_t rank = -1;
    int32_t career = -1;
    char asset_class[19] = {};  // at most 18 characters
    uint8_t race = 255;
    uint8_t caste = 255;
};

// A person's gear as the character report carries it: posture, gait, the
// slot in hand (-1 none), the items 290-334 carried (bit i-290 of the low
// word, bit i-322 of the high word) and the hand weapon node's pose.
struct mp_person_gear {
    int8_t posture = 0;
    int8_t gait = 0;
    int8_t slot_in_hand = -1;
    uint32_t gear_low = 0;
    uint32_t gear_high = 0;
    bool has_weapon_node = false;
    float weapon_rotation[4] = {0, 0, 0, 1};  // x, y, z, w
    float weapon_position[4] = {};
};

// Who the local player is as a client's logon tells the server.
struct mp_player_identity {
    uint8_t race = 0;
    uint8_t caste = 0;
    char ship_name[65] = {};
    char image_file[32] = {};
};

struct mp_seams_t {
    // A chat line to the players of the mask (bit n-1: player n; -1 everybody;
    // 0 only the server's own chat log).
    void (*chat_send)(int32_t recipients, const char* text) = nullptr;
    // The player's chat log keeps a line (calendar time, sender's player
    // number, 0 the server).
    void (*chat_log_add)(int64_t time, int sender, const char* text) = nullptr;
    // Asks the slot's side for the object of an id it owns.
    void (*send_create_request)(client_slot& slot, uint16_t id) = nullptr;
    // The transit's docking target station is forgotten (a player left).
    void (*transit_docking_target_clear)() = nullptr;
    // The local player record's statistics; false without a player record.
    bool (*player_stats_read)(mp_player_stats* out) = nullptr;
    void (*player_stats_write)(const mp_player_stats& in) = nullptr;
    // A person's gear manager read for a report; false without one.
    bool (*person_gear_read)(const dynamic* person, mp_person_gear* out) = nullptr;
    // A report applied: missing items given (never taken), the slot in hand
    // equipped, posture, gait and the weapon node's pose set.
    void (*person_gear_apply)(dynamic* person, const mp_person_gear& in) = nullptr;
    // The menus' pop-ups of a client's connection and lives: one of their
    // named pop-ups, a one-line message panel, the password prompt (title and
    // the typed line), one pass of the menu pump (false once the open pop-up
    // has closed) and closing every menu.
    void (*popup_open)(const char* name) = nullptr;
    void (*popup_message)(const char* text) = nullptr;
    void (*popup_prompt)(const char* title, const char* line) = nullptr;
    bool (*menu_pump)() = nullptr;
    void (*menus_close_all)() = nullptr;
    // A pop-up panel of a title and lines, shown for one frame.
    void (*popup_list)(const char* title, const char* const* lines, int count) = nullptr;
    // The player object's race and caste codes, carrier name and commander
    // image; false without a player object.
    bool (*player_identity)(mp_player_identity* out) = nullptr;
    // The short texts that name players: the three-letter caste code, the
    // career's code, the short rank title and a player craft's call sign
    // (null when it has none).
    const char* (*caste_code_text)(int caste) = nullptr;
    const char* (*career_code_text)(int career) = nullptr;
    const char* (*rank_short_title)(int career, int rank) = nullptr;
    const char* (*craft_callsign)(const dynamic* d) = nullptr;
};

extern mp_seams_t mp_seams;

// The names of the entries left unset.
const char* const* mp_seams_missing(int* count);

// Calls that fall back to a "not built" line in the debug log.
void mp_chat_send(int32_t recipients, const char* text);
void mp_chat_log_add(int64_t time, int sender, const char* text);
void mp_send_create_request(client_slot& slot, uint16_t id);
void mp_transit_docking_target_clear();
bool mp_player_stats_read(mp_player_stats* out);
void mp_player_stats_write(const mp_player_stats& in);
bool mp_person_gear_read(const dynamic& person, mp_person_gear* out);
void mp_person_gear_apply(dynamic& person, const mp_person_gear& in);
