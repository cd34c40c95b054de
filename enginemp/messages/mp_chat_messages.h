// Chat lines (type 10) and the server's clock beat (type 4) with its request
// (type 5): chat goes to the players of a recipient mask and into every
// side's chat log; the beat keeps a client's clocks, weather and roster in
// step with the server.
#pragma once
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"

inline constexpr int32_t kMpmTime = 4;
inline constexpr int32_t kMpmGetTime = 5;
inline constexpr int32_t kMpmChat = 10;
inline constexpr int kChatTextMax = 128;
// A client's session clock further than this from the server's jumps to it.
inline constexpr int32_t kClockJumpMs = 1000;

// The recipient mask's bit of player n (1-32); 0 for other numbers.
constexpr uint32_t mp_player_bit(int player_number) {
    return player_number >= 1 && player_number <= kClientsMax ? 1u << (player_number - 1) : 0u;
}

#pragma pack(push, 1)
struct mpm_chat_wire {
    int32_t type;
    char text[kChatTextMax + 1];
    int64_t time;
    int32_t recipients;  // -1: every player
    uint8_t sender;      // player number; 0 the server
};
struct mpm_time_wire {
    int32_t type;
    int32_t session_clock;
    uint32_t game_minutes;
    uint32_t minute_ms;
    uint32_t players;  // bits of the player numbers in use
    float weather;     // 0-255
};
#pragma pack(pop)
static_assert(sizeof(mpm_chat_wire) == 146);
static_assert(offsetof(mpm_chat_wire, time) == 133);
static_assert(offsetof(mpm_chat_wire, sender) == 145);
static_assert(sizeof(mpm_time_wire) == 24);

class mpm_send_chat : public mp_message_of<mpm_chat_wire> {
public:
    // Stamps now and this side's player number, and adds the line to the
    // local chat log; on the dedicated server it also goes out at once to
    // every player in the mask.
    mpm_send_chat(const char* text, int32_t recipients);
    mpm_send_chat(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override;
};

class mpm_time : public mp_message_of<mpm_time_wire> {
public:
    // The server's clocks, its weather of this run and the players in use.
    mpm_time();
    mpm_time(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override { return "time"; }
};

class mpm_get_time : public mp_message_of<mpm_type_only_wire> {
public:
    mpm_get_time() : mp_message_of(kMpmGetTime) {}
    mpm_get_time(const uint8_t* bytes, int length) : mp_message_of(bytes, length) {}
    const char* describe() const override { return "get_time"; }
};

void mp_handle_chat(const mpm_send_chat& m, client_slot& from);
void mp_handle_time(const mpm_time& m, client_slot& from);
void mp_handle_get_time(const mpm_get_time& m, client_slot& from);

// Server: one time beat to the slot, unreliable.
void mp_send_time(client_slot& slot);

// A chat line from this side: the server sends it to the players in the mask
// (0: only its own chat log), a client to the server. Installed as the core's
// chat seam. The text is cut to 128 characters.
void mp_chat_send_line(int32_t recipients, const char* text);

// The server's weather of this run, drawn on first use (0-255).
float mp_server_weather();
// The session clock when a time beat last moved this client's clock.
extern int32_t mp_clock_corrected_at;
