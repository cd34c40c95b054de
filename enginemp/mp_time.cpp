// The server's clock beat and what a client does with it: session clock,
// game minute, the player record's clock, weather and the roster.
#include <cmath>

#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/mp_transmit.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/seams.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/seams.h"

int32_t mp_clock_corrected_at = 0;

namespace {

constexpr int kDayMinutes = 1440;

bool weather_drawn = false;
float weather_of_run = 0.0f;

// The player record's clock moves on by whole minutes.
void player_clock_advance(player_state& record, int64_t minutes) {
    record.game_minute = static_cast<uint32_t>(record.game_minute + minutes);
    const int64_t left = (record.day_minutes_left - minutes % kDayMinutes + kDayMinutes) % kDayMinutes;
    record.day_minutes_left = static_cast<int16_t>(left);
}

void take_weather(float intensity) {
    if (!std::isfinite(intensity)) return;
    intensity = std::fmin(std::fmax(intensity, 0.0f), 255.0f);
    if (pte_state.current_planet) pte2SetWeather(static_cast<int>(std::lround(intensity)));
}

bool own_craft_moves_freely() {
    if (!g_player_state || !player_craft) return false;
    if (shell_seams.player_craft_waiting && shell_seams.player_craft_waiting()) return false;
    return !seam_transit_running(player_craft);
}

void take_game_time(const mpm_time_wire& t) {
    const int64_t behind = static_cast<int64_t>(t.game_minutes) - g_player_state->game_minute;
    if (behind > 0) {
        player_clock_advance(*g_player_state, behind);
        tick_left_ms = 0;  // the next world step runs the game tick
    }
    const int32_t server_left = static_cast<int32_t>(t.minute_ms > kGameMinuteMs ? kGameMinuteMs : t.minute_ms);
    const int64_t local_minutes = game_minute_count;
    if (local_minutes < t.game_minutes) {
        game_minute_count = static_cast<int32_t>(t.game_minutes);
        minute_left_ms = server_left;
    } else if (local_minutes == t.game_minutes) {
        if (minute_left_ms > server_left)
            minute_left_ms = server_left;
        else
            clock_slowdown_ms = server_left - minute_left_ms;  // worked off by the world steps
    }
    // A client ahead of the server keeps its own minute: the server's next
    // beats bring them together again.

    const int64_t lag = static_cast<int64_t>(t.session_clock) - sim_clock;
    if (lag > kClockJumpMs || lag < -kClockJumpMs) {
        // The frame's pending wall time moves with it, so the next step keeps its length.
        sim_target = static_cast<int32_t>(sim_target + lag);
        sim_clock = t.session_clock;
        mp_clock_corrected_at = t.session_clock;
    }
}

void take_roster(uint32_t players) {
    for (int n = 1; n <= kClientsMax; ++n) {
        if (n == own_slot) continue;  // a beat never takes this client's own entry
        if (players & mp_player_bit(n)) {
            bool known = false;
            for (int i = 1; i < kClientSlots && !known; ++i) {
                const client_slot& s = client_table[i];
                known = s.in_use() && s.player_number == n && s.current_region >= 0;
            }
            if (!known) transmit(client_table[0], mpm_send_client(n), true, kChannelGame, 0);
        } else {
            for (int i = 1; i < kClientSlots; ++i)
                if (client_table[i].in_use() && client_table[i].player_number == n) remove(client_table[i]);
        }
    }
}

}  // namespace

float mp_server_weather() {
    if (!weather_drawn) {
        weather_of_run = rand_float(255.0f);
        weather_drawn = true;
    }
    return weather_of_run;
}

mpm_time::mpm_time() : mp_message_of(kMpmTime) {
    w.session_clock = sim_clock;
    w.game_minutes = static_cast<uint32_t>(game_minute_count);
    w.minute_ms = static_cast<uint32_t>(minute_left_ms);
    w.weather = mp_server_weather();
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use()) w.players |= mp_player_bit(client_table[i].player_number);
}

void mp_send_time(client_slot& slot) { transmit(slot, mpm_time(), false, kChannelGame, 0); }

void mp_handle_get_time(const mpm_get_time&, client_slot& from) {
    if (mp_dedicated_server() && !from.server_entry) mp_send_time(from);
}

void mp_handle_time(const mpm_time& m, client_slot& from) {
    if (mp_dedicated_server() || !from.server_entry) return;
    take_weather(m.w.weather);
    clock_slowdown_ms = 0;
    if (own_craft_moves_freely()) take_game_time(m.w);
    take_roster(m.w.players);
}
