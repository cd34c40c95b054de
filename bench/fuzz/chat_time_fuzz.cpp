// libFuzzer target for the chat and clock-beat receive path: a block goes
// through `receive` (wire check, decode, handler) on a dedicated server with
// three players or on a client with its record and craft. Nothing may read
// or write outside the block, a logged chat line stays within its 128
// characters and carries a player number of the table, the server stamps
// relayed lines with the true sender, and a client's game minute keeps its
// range.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/chat_time_fuzz -max_total_time=600 -max_len=512 CORPUS_DIR
// Input: a side byte (bit 0: client, bits 1-2: the sending slot 0-3), then
// the block. Seeds: any chat (type 10, 146 bytes) or time (type 4, 24 bytes)
// block helps; an empty corpus works too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/player_ship.h"

namespace {

int logged = 0;
int expected_sender = -1;

void check_log_line(int64_t, int sender, const char* text) {
    ++logged;
    if (std::strlen(text) > kChatTextMax) std::abort();
    if (sender < 0 || sender > kClientsMax) std::abort();
    if (expected_sender >= 0 && sender != expected_sender) std::abort();
}

player_state* record() {
    static player_state* r = new player_state();
    return r;
}

void tables(bool client) {
    server_mode = !client;
    local_player = client;
    client_table_reset();
    for (int i = 1; i <= 3; ++i) {
        client_table[i].session_id = 10 + i;
        client_table[i].player_number = i;
        client_table[i].current_region = 0;
    }
    clients_connected = 3;
    if (client) {
        client_table[0].session_id = 0;
        own_slot = 2;
        g_player_state = record();
        record()->game_minute = 5000;
        record()->day_minutes_left = 100;
        player_craft = &player_ships[0];
    } else {
        g_player_state = nullptr;
        player_craft = nullptr;
    }
    game_clocks_reset();
    game_minute_count = 5000;
    minute_left_ms = 30000;
    sim_clock = sim_target = 100000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 12) return 0;
    const bool client = data[0] & 1;
    const int from = (data[0] >> 1) & 3;
    tables(client);
    mp_seams.chat_log_add = check_log_line;
    mp_seams.chat_send = mp_chat_send_line;
    logged = 0;
    int32_t type = -1;
    if (size >= 5) std::memcpy(&type, data + 1, 4);
    const bool chat = type == kMpmChat;
    // The server logs a client's line under that client's number (its own
    // announcements on other blocks are lines of the server, 0).
    expected_sender = client || !chat ? -1 : client_table[from].player_number;
    auto m = SessionChannel::Message::Create(10 + from, kChannelGame, static_cast<int>(size - 1), data + 1);
    receive(*m, client_table[from]);
    if (chat && logged > 1) std::abort();
    if (client && (minute_left_ms < 0 || minute_left_ms > kGameMinuteMs)) std::abort();
    if (client && (record()->day_minutes_left < 0 || record()->day_minutes_left >= 1440)) std::abort();
    return 0;
}
