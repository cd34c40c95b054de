/*
 * Connects a client to a server and logs it on. mp_connect parses the stored address, opens a
 * fresh channel, joins, then stays in wait_for_logon until the server's reply is accepted, asking
 * for a password through mp_password_prompt when one is needed. Progress is shared through
 * mp_connection and mp_client_state, whose fields the waiting loop watches. A bad address or a
 * failed join ends the program, whereas a failed logon returns false so that the caller can show
 * an error.
 */
#include "enginemp/session/mp_client_session.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "enginemp/lobby/launcher_link.h"
#include "enginemp/lobby/lobby_address.h"
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_client_lives.h"
#include "enginemp/session/mp_client_popups.h"
#include "enginemp/session/mp_client_state.h"
#include "enginemp/session/mp_server_setup.h"
#include "platform/clock.h"
#include "platform/net/lobby_socket.h"
#include "platform/net/net_session.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/input/key_queue.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "world/alliance.h"

// Its flags are set afresh by mp_connect for each attempt; after a failed one mp_client_main reads
// version_accepted to choose the error pop-up.
mp_connection_t mp_connection;

namespace {

constexpr int kNetKitVersion = 5900;
constexpr int kPromptMax = 127;
constexpr int kScanEscape = 0x01, kScanBackspace = 0x0E, kScanEnter = 0x1C;

// The fatal-error path of a connection that cannot go on: the program ends.
[[noreturn]] void connection_fatal(const char* text) {
    debug_log_printf("FATAL ERROR: %s\n", text);
    fatal_error(text);
    game_shutdown();
    std::exit(1);
}

// A missing channel or session counts as failed too, and is tested first so that the error is not
// read through null.
bool session_failed() { return !mp_channel || !mp_channel->Session() || mp_channel->Session()->error() != 0; }

void send_password(const char* password) {
    transmit(client_table[0], mpm_password(mp_client_state.challenge, password), true, kChannelGame, 0);
}

// Joins the server; false when the address leads nowhere.
bool join(const mp_server_target& target) {
    std::string url = target.url;
    // An address given as a host is resolved and written as a session URL; a full URL is joined as
    // it stands.
    if (url.empty()) {
        uint32_t host_order = 0;
        if (!platform::resolve_ipv4(target.host, host_order)) return false;
        const uint32_t ipv4 = __builtin_bswap32(host_order);  // network order, as the wire keeps it
        const uint16_t port = static_cast<uint16_t>(target.port);
        url = "SESSION://" + platform::session_peer_text(ipv4, port) + "/";
        mp_peer_address& a = client_table[0].peer_address;
        a = mp_peer_address{};
        a.family = 2;
        a.ipv4 = ipv4;
        // The entry keeps the port in network order, 0x1234 stored as 0x3412, while the URL above
        // takes it unswapped.
        a.port = static_cast<uint16_t>(port >> 8 | port << 8);
    }
    std::unique_ptr<platform::NetSession> session = platform::NetSession::join(url);
    if (!session) return false;
    mp_channel->SetSession(std::move(session));
    return true;
}

// Entry 0 of the client table stands for the server. It must be filled after client_table_reset
// and before wait_for_logon, which sends through it.
void server_entry_start() {
    if (debug_level > 1) debug_log_printf("Adding %d \n", 0);
    client_slot& server = client_table[0];
    server.session_id = 0;
    server.player_number = 0;
    server.server_entry = 1;
    client_slot_init_range(server, 0);
    server.password_tries = 0;
}

// The password tried first: "+password", else the one the environment gives
// (kept out of the command line, which other users can read).
const char* given_password() {
    if (connect_password[0]) return connect_password;
    const char* from_env = std::getenv(kServerPasswordVariable);
    // An unset variable gives an empty text rather than null, since wait_for_logon reads the first
    // character.
    return from_env ? from_env : "";
}

enum class wait_result { logged_on, failed };

// Each round sleeps 10 ms, and running out of kClientConnectRounds rounds is a failure. A round
// goes through its checks in order: reply received, version equal, no challenge (logged on), given
// password, then the typed one. Where an answer is still due it goes back to waiting.
wait_result wait_for_logon() {
    for (int round = 0; round < kClientConnectRounds; ++round) {
        if (session_failed()) return wait_result::failed;
        pump_messages();
        mp_client_update(10);
        platform::sleep_ms(10);
        if (mp_client_state.awaiting_password_answer) mp_popup_message("Checking password...");
        if (!mp_client_state.logon_received) {
            mp_popup_message("Waiting for reply...");
            continue;
        }
        if (std::strcmp(mp_client_state.server_version, kMpVersionText) != 0) {
            mp_connection.version_accepted = false;
            return wait_result::failed;
        }
        if (mp_client_state.challenge == 0) return wait_result::logged_on;
        if (const char* given = given_password(); given[0] && mp_connection.first_try) {
            // The flag is dropped so that the server's next reply is waited for, and first_try so
            // that a refused password leads to the prompt instead of being sent again.
            mp_client_state.logon_received = false;
            mp_client_state.awaiting_password_answer = true;
            mp_connection.first_try = false;
            send_password(given);
            if (session_failed() || !client_table[0].in_use()) return wait_result::failed;
            continue;
        }
        // A password is out and unanswered, so the prompt must not open yet.
        if (mp_client_state.awaiting_password_answer) continue;
        const int prompt = mp_password_prompt();
        if (prompt == 2) {
            transmit(client_table[0], mpm_logoff(), true, kChannelGame, 0);
            return wait_result::failed;
        }
        // A typed password has just been sent: -1 becomes 0 at the loop's increment, which gives
        // the answer the full wait.
        if (prompt == 0) round = -1;
    }
    return wait_result::failed;
}

}  // namespace

mp_server_target mp_parse_server_address(const std::string& address) {
    mp_server_target t;
    if (address.rfind("SESSION://", 0) == 0) {
        if (!lobby_session_url(address, t.url)) {
            t.url.clear();
            return t;
        }
        const size_t at = t.url.find('@') + 1, colon = t.url.rfind(':');
        t.host = t.url.substr(at, colon - at);
        t.port = std::atoi(t.url.c_str() + colon + 1);
        t.valid = true;
        return t;
    }
    const size_t colon = address.find(':');
    t.host = address.substr(0, colon);
    if (t.host.empty() || t.host.find_first_of(" \t/@{};") != std::string::npos) return t;
    if (colon != std::string::npos) {
        const std::string port = address.substr(colon + 1);
        // The limit of five digits keeps atoi from overflowing. A bare "host:" and "host:1:2" are
        // refused here and "host:70000" below, while port 0 stands for kDefaultServerPort.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return t;
        t.port = std::atoi(port.c_str());
        if (t.port > 65535) return t;
        if (t.port == 0) t.port = kDefaultServerPort;
    }
    t.valid = true;
    return t;
}

void mp_client_bandwidth(int speed_class, uint32_t* outgoing, uint32_t* incoming) {
    // A limit given explicitly is divided by 8 to make bytes, so 64000 gives 8000. Each direction
    // falls back to the speed class on its own.
    const uint32_t bytes = static_cast<uint32_t>(mp_connect_speed_bytes(speed_class));
    *outgoing = upload_limit_given ? static_cast<uint32_t>(upload_limit / 8) : bytes;
    *incoming = download_limit_given ? static_cast<uint32_t>(download_limit / 8) : bytes;
}

bool mp_scenario_name_valid(const char* name) {
    // Counting stops at nine characters, so a longer name measures 9 and is refused without a
    // search for its end.
    const size_t n = strnlen(name, 9);
    if (n < 1 || n > 8) return false;
    for (size_t i = 0; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_') return false;
    return true;
}

bool mp_connect() {
    mp_client_state.awaiting_password_answer = false;
    const char* stored = g_config.GetString("MPLastServerAddress");
    const mp_server_target target = mp_parse_server_address(stored ? stored : "");
    if (!target.valid) {
        // Refused before anything is set up: a malformed address must not
        // lead to whatever host a cut of it names.
        const std::string text = std::string("Server address not valid: ") + (stored ? stored : "");
        connection_fatal(text.substr(0, 200).c_str());
    }

    client_table_reset();
    clients_connected = 0;
    // Each attempt gets a new channel, which must exist before join hands it the session.
    delete mp_channel;
    mp_channel = new SessionChannel;

    uint32_t outgoing = 0, incoming = 0;
    const int speed = g_config.FindValue("MPConnectSpeed") ? g_config.GetInt("MPConnectSpeed") : 0;
    mp_client_bandwidth(speed, &outgoing, &incoming);
    platform::NetSession::set_bandwidth_limits(outgoing, incoming);
    mp_traffic = mp_traffic_t{};

    debug_log_printf("XPSession Version %d,port %d\n", kNetKitVersion, target.port);
    mp_client_state_begin();
    mp_connection.version_accepted = true;
    mp_connection.first_try = true;
    mp_connection.prompt_state = 0;
    // The network transport here is plain UDP: a "NATUDP@" URL has no
    // resolver to go through and fails to join like any unknown form.
    if (!join(target)) connection_fatal("Server Connection Failed");
    server_entry_start();

    // The loop is left once the session has joined; a session error ends the program instead.
    while (!mp_channel->Session()->joined()) {
        pump_messages();
        mp_channel->Poll();
        if (mp_channel->Session()->error() != 0) connection_fatal("Server Connection Failed");
        mp_popup_message("Waiting for server...");
        platform::sleep_ms(10);
    }
    mp_popup_message("Server contacted...");
    platform::sleep_ms(10);
    if (mp_channel->Session()->error() != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "Server Initialize Failed (code %d)", mp_channel->TakeError());
        if (debug_level > 1) debug_log_printf("Removing %d \n", 0);
        mp_channel->Session()->disconnect(0);
        connection_fatal(text);
    }

    if (wait_for_logon() != wait_result::logged_on) {
        remove(client_table[0]);
        return false;
    }
    mp_send_own_logon();
    return true;
}

// The first call only opens the text entry. Later calls read the keys and return 1 while typing
// goes on, 0 once the password is sent and 2 when Escape gives up.
int mp_password_prompt() {
    if (mp_connection.prompt_state == 0) {
        mp_connection.prompt_text.clear();
        text_entry_state = 1;
        mp_connection.prompt_state = 1;
        return 1;
    }
    const int typed = char_get();
    const int key = key_get();
    if (key == kScanEscape) {
        text_entry_state = 0;
        mp_connection.prompt_state = 0;
        return 2;
    }
    if (key == kScanEnter) {
        send_password(mp_connection.prompt_text.c_str());
        mp_connection.prompt_text.clear();
        text_entry_state = 0;
        mp_connection.prompt_state = 0;
        mp_menus_close_all();
        // Makes wait_for_logon hold the prompt back while the answer is due.
        mp_client_state.awaiting_password_answer = true;
        return 0;
    }
    if (key == kScanBackspace) {
        if (!mp_connection.prompt_text.empty()) mp_connection.prompt_text.pop_back();
    } else if (typed >= 32 && typed < 127 && static_cast<int>(mp_connection.prompt_text.size()) < kPromptMax) {
        mp_connection.prompt_text += static_cast<char>(typed);
    }
    // The line shows as many stars as characters typed, and the cursor.
    const std::string line = std::string(mp_connection.prompt_text.size(), '*') + "_";
    mp_popup_prompt(msgtree_lookup("MP_SERVER_PASSWORD"), line.c_str());
    return 1;
}

// Already true while mp_connect is still waiting, since the channel is created before the join.
bool mp_client_session_active() { return mp_client && mp_channel != nullptr; }
