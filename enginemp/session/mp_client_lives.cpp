/*
 * Runs a client from the connecting pop-ups to the end of its session. mp_client_main first steps
 * through a small state machine until mp_connect succeeds, then loops over lives: countdown,
 * set-up, flight, clean-up and a fresh logon. The steps share the client's own table entry, the
 * object table, player_craft and the screen ids. Waits that hold up the main loop call
 * mp_client_update so that the multiplayer update goes on.
 */
#include "enginemp/session/mp_client_lives.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx/twod/g2d_shapes.h"
#include "enginemp/lobby/launcher_link.h"
#include "enginemp/messages/mp_handlers.h"
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_client_popups.h"
#include "enginemp/session/mp_client_session.h"
#include "enginemp/session/mp_client_state.h"
#include "platform/clock.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "world/alliance.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/restart.h"

namespace {

constexpr uint8_t kCraftWaiting = 0x20;  // player-state bit: frozen until launched or while docked
constexpr int32_t kFreshLifeRequestTime = -60000;
constexpr int kLogonDelivery = kDeliveryReliable | kDeliverySequenced;

bool g_update_missing_logged = false;

// own_slot must already be a valid client number; it is not checked here.
client_slot& own_entry() { return client_table[own_slot]; }

void seam_step(void (*fn)(), const char* name) {
    if (fn)
        fn();
    else
        seam_not_built(name, false);
}

// A new life starts from empty tables: every object is asked for again at once.
void tables_for_new_life() {
    std::memset(mp_object_table, 0, sizeof mp_object_table);
    for (int32_t& t : mp_request_time) t = kFreshLifeRequestTime;
    save_slot_current = -1;
    mp_last_id = own_entry().range_start;
    for (client_slot& s : client_table) {
        s.controlled = s.vessel = nullptr;
        s.docked_station = -1;
    }
}

// Tries for a launch point every 100 ms, at most kLaunchWaitRounds times, running the multiplayer
// update before each try. Picks count from 0 and slots from 1, so slot 3 passes pick 2. The
// closing call with false is made whether or not a try succeeded, and only then is the craft
// unfrozen.
void wait_for_launch_point() {
    const int32_t pick = own_slot - 1;
    for (int round = 0; round < kLaunchWaitRounds; ++round) {
        platform::sleep_ms(100);
        mp_client_update(100);
        if (restart_launch(true, pick)) break;
    }
    restart_launch(false, pick);
    if (player_craft) player_craft->state_bits &= static_cast<uint8_t>(~kCraftWaiting);
}

}  // namespace

void mp_client_update(int elapsed_ms) {
    if (shell_seams.mp_update) return shell_seams.mp_update(elapsed_ms);
    if (!g_update_missing_logged) seam_not_built("mp_update", false);
    g_update_missing_logged = true;
}

void mp_send_own_logon() {
    mp_player_identity me;
    // A failed call may have filled part of the struct, so it is reset to the defaults before use.
    if (!mp_seams.player_identity || !mp_seams.player_identity(&me)) me = mp_player_identity{};
    const uint8_t race = static_cast<uint8_t>(race_pick(me.race));
    const uint8_t caste = static_cast<uint8_t>(caste_pick(me.caste));
    const char* name = g_config.GetString("MPName");
    const client_slot& own = own_entry();
    const mpm_logon_ok logon(race, caste, name ? name : "", me.ship_name, me.image_file, own_slot, own.session_id, 0,
                             mp_client_state.speed_limit, lobby_login_id);
    transmit(client_table[0], logon, true, kChannelGame, kLogonDelivery);
}

void mp_respawn_countdown(int32_t delay_ms) {
    int32_t left = delay_ms;
    int shown = -1;
    int32_t last = game_time_ms();
    while (left > 0) {
        pump_messages();
        const int32_t now = game_time_ms();
        if (now - last < kServerStepMs) {
            platform::sleep_ms(1);
            continue;
        }
        // The mark moves on by one step rather than to the present time, so time lost in a slow
        // pass is made up by the next ones.
        last += kServerStepMs;
        mp_client_update(kServerStepMs);
        left = left > kServerStepMs ? left - kServerStepMs : 0;
        // Rounded up: 4001 ms left shows 5 and 4000 shows 4. The box is rebuilt only when the
        // number changes, and 0 is not shown.
        const int seconds = (left + 999) / 1000;
        if (seconds != shown && left > 0) {
            shown = seconds;
            char text[48];
            std::snprintf(text, sizeof text, "RESPAWN IN %d SECONDS...", seconds);
            mp_menus_close_all();
            mp_popup_message(text);
        }
    }
}

void mp_life_begin() {
    const shell_seams_t& s = shell_seams;
    mp_menus_close_all();
    screen_id = next_screen_id = kScreenInFlight;
    // Must come before the own entry is filled below, since it clears that entry's craft pointers.
    tables_for_new_life();

    seam_step(s.restart, "restart");
    seam_crew_messages_clear();
    seam_step(s.sound_init, "sound_init");

    client_slot& own = own_entry();
    client_slot_set_avatar(own, player_craft);
    if (player_craft && !player_craft->is_person()) client_slot_set_vessel(own, player_craft);
    // The craft is frozen here and freed again at the end of wait_for_launch_point. One without a
    // region reports -1.
    if (player_craft) {
        player_craft->state_bits |= kCraftWaiting;
        const int16_t region = player_craft->region ? player_craft->region->index : int16_t{-1};
        transmit(client_table[0], mpm_populate_region(region), true, kChannelGame, 0);
    }
    wait_for_launch_point();

    if (chat_log) {
        const mp_peer_address& a = own.peer_address;
        const uint8_t* ip = reinterpret_cast<const uint8_t*>(&a.ipv4);
        // The port is kept in network order, so its two bytes are swapped for printing: 0x3412
        // becomes 0x1234.
        const int port = (a.port >> 8 | a.port << 8) & 0xffff;
        std::fprintf(chat_log, "Starting client chat log (%d.%d.%d.%d : %d) on %s\n", ip[0], ip[1], ip[2], ip[3], port,
                     mp_time_stamp());
    }
}

void mp_life_end() {
    // A hit's flash, stopped with the flight that counted it down, would
    // tint every countdown frame behind its box.
    screen_flash_ms = 0;
    const client_slot& own = own_entry();
    // range_end is exclusive. Ids outside the object table are skipped, as is id 0, so the range
    // may reach past the table.
    for (int id = own.range_start; id < own.range_end; ++id) {
        if (id <= 0 || id >= kMpIdCount || !mp_object_table[id]) continue;
        // The message is built from the object, so the table entry is cleared only afterwards.
        transmit(client_table[0], mpm_destroy_object(*mp_object_table[id], nullptr, 2), true, kChannelGame, 0);
        mp_object_table[id] = nullptr;
        mp_request_time[id] = 0;
    }
}

int mp_client_main() {
    const shell_seams_t& s = shell_seams;
    session_result = 0;
    mp_popup_close();
    pump_messages();

    // Connecting, one frame a pass, behind the pop-ups.
    int state = 0;
    int frames = 0;
    for (;;) {
        if (s.frame_begin) s.frame_begin();
        // State 0 opens the connecting pop-up, 1 waits on it or reports a failed attempt, 2
        // reports a version mismatch and 3 waits for the error to be answered. A state is acted on
        // only while no pop-up is open, so closing one brings on the next step.
        if (!mp_popup_is_open()) {
            if (state == 0) {
                mp_popup_open("MP_CLIENT_CONNECTING", mp_popup_kind::status);
                frames = 0;
                state = 1;
            } else if (state == 1) {
                connect_given = false;
                mp_popup_open("MP_SERVER_CONNECT_FAILED", mp_popup_kind::answer);
                state = 3;
            } else if (state == 2) {
                connect_given = false;
                char text[128];
                std::snprintf(text, sizeof text, "CLIENT VERSION %s INCOMPATIBLE WITH SERVER VERSION %s|OK",
                              kMpVersionText, mp_client_state.server_version);
                mp_popup_message(text, mp_popup_kind::answer);
                state = 3;
            } else {
                return 1;
            }
        } else {
            ++frames;
            mp_popup_pump();
        }
        frame_end_and_present();
        // mp_connect blocks, so the connecting pop-up first gets more than kConnectPopupFrames
        // frames. After a failure no pop-up is open and the state is 1 or 2, so the next pass
        // opens the matching error.
        if (mp_popup_is_open() && state == 1 && frames > kConnectPopupFrames) {
            const bool connected = mp_connect();
            mp_popup_close();
            if (connected) break;
            if (!mp_connection.version_accepted) state = 2;
        }
    }

    // One round a life.
    int32_t countdown = 0;
    for (;;) {
        // The count is zero before the first life, which therefore starts without a wait.
        mp_respawn_countdown(countdown);
        mp_life_begin();
        session_result = session_loop();
        mp_life_end();
        countdown = mp_client_state.respawn_delay * 1000;
        if (session_result == 4) break;
        if (s.front_end_from_game) {
            s.front_end_from_game(true);
            // If the front end leads to another screen the session ends with 1; otherwise the next
            // life follows after a new logon.
            if (next_screen_id != kScreenInFlight) {
                session_result = 1;
                break;
            }
        } else {
            seam_not_built("front_end_from_game", false);
        }
        mp_send_own_logon();
    }
    if (s.sound_shutdown) s.sound_shutdown();
    if (s.mp_shutdown) s.mp_shutdown();
    save_slot_current = -1;
    return session_result;
}

void mp_own_slot_update() {
    // The own entry may only be looked up with a client number from 1 to kClientsMax.
    if (own_slot < 1 || own_slot > kClientsMax) return;
    client_slot& own = own_entry();
    if (own.controlled != player_craft) client_slot_set_avatar(own, player_craft);
}

bool mp_player_craft_waiting() { return player_craft && (player_craft->state_bits & kCraftWaiting); }
