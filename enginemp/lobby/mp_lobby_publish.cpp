/*
 * Turns the server's settings and client table into the texts the lobby shows. mp_advertise_start
 * and mp_advertise_refresh join the session URL and the description into one string for the
 * advertiser, while the info, rules and players functions pass on separate values. They all depend
 * on mp_advertising, which only a successful start sets here. The texts are built anew on each
 * call, so a change in the settings or the table shows at the next one.
 */
#include "enginemp/lobby/mp_lobby_publish.h"

#include <cstdio>
#include <cstdlib>

#include "enginemp/lobby/lobby_address.h"
#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/my_advertise.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_server_settings.h"
#include "enginemp/session/mp_server_setup.h"
#include "platform/clock.h"
#include "platform/net/lobby_socket.h"
#include "platform/net/local_address.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "shell/startup.h"
#include "world/alliance.h"
#include "world/session/spawning.h"

bool mp_advertising = false;

namespace {

constexpr size_t kDescriptionMax = 1023;
constexpr int kRaceCodes = 15;  // races with a three-letter code

// Both the PLYR count and the player rows use this test, so they agree on who counts as a player.
bool race_and_caste_known(const client_slot& slot) { return slot.race < 128 && slot.caste < 128; }

// The player subsystem names the castes; until it does a row shows none.
const char* caste_code(int caste) {
    // A seam that is not installed and one that returns null both end as "---".
    const char* code = mp_seams.caste_code_text ? mp_seams.caste_code_text(caste) : nullptr;
    return code ? code : "---";
}

// The longest int32_t, -2147483648, takes 11 characters and a NUL, so 16 bytes are enough.
std::string decimal(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

[[noreturn]] void advertiser_failed(const char* line) {
    debug_log_printf("%s", line);
    game_shutdown();
    std::exit(1);
}

}  // namespace

std::string mp_lobby_description() {
    int players = 0;
    for (const client_slot& slot : client_table)
        if (slot.in_use() && race_and_caste_known(slot)) ++players;
    const std::string welcome = lobby_description_escape(mp_server_settings.welcome_text);
    char text[kDescriptionMax + 1];
    // With 3 counted players and a limit of 16 the text starts "{ZIZUVOV;PLYR=3/16/0;". snprintf
    // cuts at kDescriptionMax characters and still ends the text with a NUL.
    std::snprintf(text, sizeof text, "{ZIZUVOV;PLYR=%d/%d/%d;DESC=%s;ROOM=%d;RPASS=%d;JOINGAME=%d;DEDICATED=%d}",
                  players, mp_setup.client_limit_setting, 0, welcome.c_str(), 0, 0, 1, mp_setup.dedicated);
    return text;
}

std::string mp_session_url() {
    if (!mp_channel || !mp_channel->Session()) return {};
    const uint16_t port = mp_channel->Session()->port();
    // A server on the local network is found by broadcast at its interface's
    // address; one registered with a master, where the master reaches it.
    uint32_t address = platform::local_ipv4();
    // A type other than 0 means internet, as in mp_advertise_start. If the master cannot be
    // resolved, the plain local address stays in use.
    uint32_t master = 0;
    if (mp_setup.type != 0 &&
        platform::resolve_ipv4(lobby_settings.master_host.empty() ? "localhost" : lobby_settings.master_host, master))
        address = platform::local_ipv4_toward(master);
    return "SESSION://" + platform::session_peer_text(address, port) + "/";
}

void mp_advertise_start(int32_t port) {
    platform::sleep_ms(100);
    // Returning here leaves mp_advertising false, so refresh and the callbacks stay idle too.
    if (no_lobby_advertising) return;
    const std::string url = mp_session_url() + mp_lobby_description();
    if (!advertise_server_start(port, mp_setup.type != 0, url.c_str())) {
        char line[64];
        std::snprintf(line, sizeof line, "Game Server init failed %d\n", port);
        advertiser_failed(line);
    }
    mp_advertising = true;
}

void mp_advertise_refresh() {
    if (!mp_advertising) return;
    if (!CAdvertiseClient_check()) {
        fatal_error("The lobby advertiser failed");
        advertiser_failed("CAdvertiseClient_check failed\n");
    }
    // Rebuilt in full because the player count inside the description may have changed.
    const std::string url = mp_session_url() + mp_lobby_description();
    advertise_set_url(url.c_str());
}

void mp_advertise_info() {
    if (!mp_advertising) return;
    advertise_server_info(mp_setup.name.c_str(), mp_setup.game_type.c_str(), scenario_name, kGameVersion, 0,
                          clients_connected, client_limit);
}

void mp_advertise_rules() {
    if (!mp_advertising) return;
    const mp_server_setup_t& s = mp_setup;
    advertise_rule("dedicated", decimal(s.dedicated).c_str());
    advertise_rule("spawntime", decimal(s.spawn_time).c_str());
    advertise_rule("startdelay", decimal(s.start_delay).c_str());
    // Tells browsers only that a password is set; the password itself is not published.
    advertise_rule("private", s.password_set ? "1" : "0");
    advertise_rule("version", kGameVersion);
    advertise_rule("fleet", decimal(s.fleet).c_str());
    advertise_rule("allowag", decimal(allow_ag).c_str());
    advertise_rule("serverbandwidthlimit", decimal(s.bandwidth_limit).c_str());
    advertise_rule("servermaxconnection", decimal(s.max_connection).c_str());
}

void mp_advertise_players() {
    if (!mp_advertising) return;
    for (const client_slot& slot : client_table) {
        if (!slot.in_use() || !race_and_caste_known(slot)) continue;
        // The 4 extra bytes hold " (", ")" and the NUL.
        char name[2 * kNameChars + 4];
        std::snprintf(name, sizeof name, "%s (%s)", slot.player_name, slot.ship_name);
        char codes[32];
        // Races from kRaceCodes up to 127 still get a row, with "---" in place of the race code.
        std::snprintf(codes, sizeof codes, "%s/%s", slot.race < kRaceCodes ? seam_race_code(slot.race) : "---",
                      caste_code(slot.caste));
        advertise_player(name, codes, decimal(slot.experience).c_str(), "", "", "");
    }
}
