// The logon exchange on both sides, the password proof, the logoff and the
// ban notice.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "enginemp/lobby/launcher_link.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_handlers.h"
#include "enginemp/mp_secure_logon.h"
#include "enginemp/mp_stats.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_client_session.h"
#include "enginemp/session/mp_client_state.h"
#include "enginemp/session/mp_server_settings.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "world/seams.h"

// Used by the client's side only; the server branches of the handlers leave it alone.
mp_client_state_t mp_client_state;

namespace {

// A reply carries the current challenge and client_logon keeps the one that came last, so a late
// older reply must not replace a newer one.
constexpr int kLogonDelivery = kDeliveryReliable | kDeliverySequenced;

template <size_t N>
void text_from(char* out, size_t out_size, const char (&field)[N]) {
    mp_text_get(out, out_size, field);
}

// The statistics of a login into the reply; false for "no statistics".
bool read_statistics(int32_t login, mpm_logon_ok& reply, uint8_t race, uint8_t caste) {
    // A missing reader counts the same as a player without statistics. The reply is written to
    // only after the lookup has succeeded.
    if (!mp_stats.read_player) return false;
    const std::optional<player_statistics> stats = mp_stats.read_player(login, race, caste);
    if (!stats) return false;
    auto& w = reply.w;
    w.race = static_cast<uint8_t>(stats->race);
    w.caste = static_cast<uint8_t>(stats->caste);
    w.experience = stats->experience;
    w.violations = static_cast<uint16_t>(stats->violations);
    w.combat_kills = static_cast<uint16_t>(stats->combat_kills);
    w.rank = stats->rank;
    w.career = stats->career;
    mp_text_put(w.asset_class, stats->asset_class.c_str(), false);
    for (int i = 0; i < 8; ++i) w.medals[i] = static_cast<uint16_t>(stats->medals[i]);
    return true;
}

bool login_held_elsewhere(const client_slot& slot, int32_t login) {
    for (int i = 1; i < kClientSlots; ++i) {
        const client_slot& other = client_table[i];
        // Only entries in use count, and freeing an entry clears its login, so a player who left
        // can come back with statistics.
        if (&other != &slot && other.in_use() && other.lobby_login_id == login) return true;
    }
    return false;
}

// Echoes what the slot holds now. A challenge other than 0 in it tells the client that the
// password is still to be proven.
mpm_logon_ok reply_for(const client_slot& slot, int32_t speed_limit) {
    return mpm_logon_ok(slot.race, slot.caste, slot.player_name, slot.ship_name, slot.image_file, slot.player_number,
                        slot.session_id, slot.password_challenge, speed_limit, slot.lobby_login_id);
}

void admit(client_slot& slot, const mpm_logon_ok& m) {
    // Takes the peer out of reach of drop_peers_not_logged_on.
    slot.logged_on = 1;
    debug_log_printf("%s: %s (%s) connected as player no %d (xps %d)\n", mp_time_stamp(), slot.player_name,
                     slot.ship_name, slot.player_number, slot.session_id);
    char line[192];
    std::snprintf(line, sizeof line, "%s (%s) connected as player no %d", slot.player_name, slot.ship_name,
                  slot.player_number);
    mp_chat_send(-1, line);
    if (console_device && debug_log && slot.lobby_login_id != 0) {
        char name[64];
        text_from(name, sizeof name, m.w.player_name);
        std::snprintf(line, sizeof line, "RLUser connected '%s' : %d", name, slot.lobby_login_id);
        console_print(line);
    }
    const mpm_client_update update(slot, false);
    for (int i = 1; i < kClientSlots; ++i)
        if (&client_table[i] != &slot && client_table[i].in_use()) transmit(client_table[i], update, true, kChannelGame, 0);
    if (!mp_server_settings.welcome_text.empty())
        mp_chat_send(static_cast<int32_t>(mp_player_bit(slot.player_number)), mp_server_settings.welcome_text.c_str());
    // new_client asked the same at the door; this catches a ban set between joining and logging
    // on. The slot may be free afterwards, so callers must not use it once admit returns.
    if (slot.peer_address.ipv4 != 0 && mp_address_banned(slot.peer_address.ipv4)) {
        transmit(slot, mpm_ban_notice(), true, kChannelGame, 0);
        // Told, then shown the door: a banned player does not stay.
        remove(slot);
    }
}

// The client's side: the server's hello or its reply to our logon or proof.
void client_logon(const mpm_logon_ok& m, client_slot& server) {
    const int number = m.w.player_number;
    // The number comes off the wire and indexes client_table below, so it is checked before
    // anything is stored.
    if (!server.server_entry || number < 1 || number > kClientsMax) return;
    // The scenario's name becomes part of file paths here: only a plain name
    // is taken, a reply with any other is dropped; none keeps the one we have.
    char scenario[sizeof scenario_name];
    text_from(scenario, sizeof scenario, m.w.scenario);
    if (scenario[0] && !mp_scenario_name_valid(scenario)) {
        debug_log_printf("Logon reply with a bad scenario name dropped\n");
        return;
    }
    if (scenario[0]) std::memcpy(scenario_name, scenario, sizeof scenario_name);
    // With this and the range set below, mp_id_assign can hand out ids on this client.
    own_slot = number;
    client_slot& own = client_table[number];
    own.player_number = number;
    text_from(own.player_name, sizeof own.player_name, m.w.player_name);
    text_from(own.ship_name, sizeof own.ship_name, m.w.ship_name);
    text_from(own.image_file, sizeof own.image_file, m.w.image_file);
    own.session_id = m.w.session_id;
    own.race = m.w.race;
    own.caste = m.w.caste;
    client_slot_init_range(own, number);
    own.peer_address = m.w.address;
    // Only the first reply's version is kept; later replies of the same exchange do not overwrite
    // it.
    if (!mp_client_state.version_seen) {
        text_from(mp_client_state.server_version, sizeof mp_client_state.server_version, m.w.version);
        mp_client_state.version_seen = true;
    }
    // Statistics are taken only if they belong to the login this client runs under; 0 stands for
    // no login.
    if (m.w.statistics_present && lobby_login_id != 0 && lobby_login_id == m.w.login_id) {
        mp_player_stats stats;
        // The stored record is read first, so that fields the server leaves open keep their value:
        // a rank or career of -1, or an empty asset class.
        mp_player_stats_read(&stats);
        stats.experience = own.experience = m.w.experience;
        stats.violations = m.w.violations;
        stats.combat_kills = m.w.combat_kills;
        if (m.w.rank != -1) stats.rank = m.w.rank;
        if (m.w.career != -1) stats.career = m.w.career;
        if (m.w.asset_class[0]) mp_text_get(stats.asset_class, sizeof stats.asset_class, m.w.asset_class);
        std::memcpy(stats.medals, m.w.medals, sizeof stats.medals);
        stats.race = m.w.race;
        stats.caste = m.w.caste;
        mp_player_stats_write(stats);
    }
    mp_client_state.challenge = m.w.challenge;
    // Any reply ends the wait, because the server answers a wrong proof with an ordinary logon
    // reply that carries a new challenge.
    mp_client_state.awaiting_password_answer = false;
    mp_client_state.respawn_delay = m.w.respawn_delay;
    mp_client_state.logon_received = true;
    mp_client_state.speed_limit = m.w.speed_limit;
}

void server_logon(const mpm_logon_ok& m, client_slot& slot) {
    // Nothing of a client is taken before it has proven the password: it is
    // told the challenge again.
    if (slot.password_tries > 0) {
        transmit(slot, reply_for(slot, mp_server_settings.max_connection), true, kChannelGame, kLogonDelivery);
        return;
    }
    slot.race = m.w.race;
    slot.caste = m.w.caste;
    text_from(slot.player_name, sizeof slot.player_name, m.w.player_name);
    text_from(slot.ship_name, sizeof slot.ship_name, m.w.ship_name);
    text_from(slot.image_file, sizeof slot.image_file, m.w.image_file);
    // The range follows from the entry's number alone, so a new holder gets the same ids as the
    // last one, but with fresh request times.
    client_slot_init_range(slot, slot.player_number);
    bool new_login = false;
    // A slot takes a login once: a repeated logon message neither changes it nor reads the
    // statistics again.
    if (m.w.login_id != 0 && slot.lobby_login_id == 0) {
        // One slot per login: a second connection of the same login plays
        // without its statistics.
        if (login_held_elsewhere(slot, m.w.login_id)) {
            debug_log_printf("%s: login %d already connected\n", mp_time_stamp(), m.w.login_id);
        } else {
            slot.lobby_login_id = m.w.login_id;
            new_login = true;
        }
    }
    mpm_logon_ok reply = reply_for(slot, m.w.speed_limit);
    if (new_login) {
        if (read_statistics(slot.lobby_login_id, reply, slot.race, slot.caste)) {
            slot.experience = reply.w.experience;
            reply.w.statistics_present = 1;
        } else {
            // No statistics: the reply's fields go back to what the client sent.
            reply = reply_for(slot, m.w.speed_limit);
            debug_log_printf("%s: no statistics for login %d\n", mp_time_stamp(), slot.lobby_login_id);
        }
    }
    reply.w.address = slot.peer_address;
    transmit(slot, reply, true, kChannelGame, kLogonDelivery);
    // The slot is looked at again after the send, so one freed in the meantime is not admitted.
    // Challenge 0 means no password was asked for or it has been proven.
    if (slot.in_use() && slot.password_challenge == 0) admit(slot, m);
}

}  // namespace

const char* mp_time_stamp() {
    // One shared buffer: the next call overwrites the text, so use it at once and do not keep the
    // pointer.
    static char text[32];
    const time_t now = std::time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    return text;
}

// Also clears version_seen, so that the next server's version is taken.
void mp_client_state_begin() { mp_client_state = mp_client_state_t{}; }

void mp_handle_logon(const mpm_logon_ok& m, client_slot& from) {
    if (mp_dedicated_server())
        server_logon(m, from);
    else
        client_logon(m, from);
}

void mp_handle_password(const mpm_password& m, client_slot& slot) {
    // A proof counts only while a challenge is open and tries are left; one that comes after
    // success or without a password set is ignored.
    if (!mp_dedicated_server() || slot.password_challenge == 0 || slot.password_tries <= 0) return;
    const int32_t now = game_time_ms();
    if (mp_logon_backing_off(slot, now)) {
        // Too soon after a failure from this address: not looked at, no try
        // spent; a new challenge makes the client ask again.
        if (!mp_logon_new_challenge(slot)) return remove(slot);
        transmit(slot, reply_for(slot, mp_server_settings.max_connection), true, kChannelGame, kLogonDelivery);
        return;
    }
    uint8_t expected[32];
    // The proof is worked out here from the challenge and the password, so the client sends only
    // the result and never the password itself.
    mp_password_proof(slot.password_challenge, mp_server_settings.password.c_str(), expected);
    if (!platform::equal_in_constant_time(expected, m.w.proof, sizeof expected)) {
        mp_logon_note_failure(slot, now);
        // With one try left, a wrong proof brings this to 0 and the peer is removed; with more
        // left, it gets a new challenge.
        if (--slot.password_tries <= 0) {
            debug_log_printf("Password Rejected\n");
            seam_crew_message_post(0, "Password Rejected", nullptr, 250, 15, 4);
            remove(slot);
            return;
        }
        // A fresh challenge for each try, so a proof made for the old one no longer fits.
        if (!mp_logon_new_challenge(slot)) return remove(slot);
    } else {
        mp_logon_note_success(slot);
        // Both have to go to 0: the tries let server_logon take the client's data, the challenge
        // lets it admit the player. The player is not admitted here but by the logon message that
        // follows.
        slot.password_tries = 0;
        slot.password_challenge = 0;
    }
    transmit(slot, reply_for(slot, mp_server_settings.max_connection), true, kChannelGame, kLogonDelivery);
}

void mp_handle_ban_notice(const mpm_ban_notice&, client_slot& from) {
    // Only a client listens to this, and only when it comes from the server entry. It just records
    // the ban; the server closes the connection.
    if (mp_dedicated_server() || !from.server_entry) return;
    mp_client_state.banned = true;
    debug_log_printf("Banned from this server\n");
}

void mp_handle_logoff(client_slot& slot) {
    if (!mp_dedicated_server()) return;
    // The log and the chat line come before remove, which wipes the names they use.
    debug_log_printf("%s: %s (%s) disconnected\n", mp_time_stamp(), slot.player_name, slot.ship_name);
    char line[160];
    std::snprintf(line, sizeof line, "%s (%s) disconnected", slot.player_name, slot.ship_name);
    mp_chat_send(-1, line);
    remove(slot);
}
