/*
 * Runs a dedicated server from its first log line to its final clean-up. mp_server_main loads the
 * data, picks the scenario, restarts the world and then stays in the session loop until play ends.
 * mp_server_start opens the channel, reads the settings, hosts the session and starts advertising;
 * it prints scenario_name, so the scenario must be chosen first. Closing works through mp_channel,
 * which is null once closed, so mp_shutdown and the end of mp_server_main can both ask for it.
 */
#include "enginemp/session/mp_server_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/mp_lobby_publish.h"
#include "enginemp/lobby/my_advertise.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_remote_admin.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/session/mp_send_budget.h"
#include "enginemp/session/mp_server_settings.h"
#include "enginemp/session/mp_server_setup.h"
#include "enginemp/session/mp_update_sends.h"
#include "enginemp/stats_store.h"
#include "mission/tacops/tacops_state.h"
#include "platform/clock.h"
#include "platform/net/local_address.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/files/vfs.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "world/random.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/restart.h"
#include "world/session/spawning.h"
#include "world/tables/data_tables.h"
#include "world/tables/fp_weapons_table.h"

time_t mp_server_start_time = 0;

namespace {

constexpr const char* kObservedRegion = "EARTHZ";
constexpr int kServerViewSlot = 32;
constexpr int kColourError = 4;
constexpr int kColourStart = 10;
// Peers beyond the client limit: an administration tool can still reach a full server.
constexpr int kSpareConnections = 2;
// The error code of a session that could not be hosted (the port is taken or invalid).
constexpr int kHostFailed = 1;

// Remote administration keeps only a digest of its password; the text goes at once.
void remote_admin_enable(std::string password) {
    if (password.empty()) return;
    if (!remote_admin.Enable(password.c_str())) debug_log_printf("Remote administration could not start\n");
    std::fill(password.begin(), password.end(), '\0');
}

void server_line(const char* text, int colour) { seam_crew_message_post(0, text, nullptr, 250, colour, 4); }

// The game data tables need a player object while they load and free; the
// server plays without one, so a fresh one lives only for that call.
void with_temporary_player(void (*work)()) {
    const shell_seams_t& s = shell_seams;
    if (s.player_state_reset) s.player_state_reset();
    work();
    if (s.player_object_delete) s.player_object_delete();
}

// The operator reads this line where the program stops for want of the
// file, beside the game's own message.
void operator_line(const std::string& line) {
    debug_log_printf("%s\n", line.c_str());
    console_print(line.c_str());
}

void choose_scenario() {
    // A name from the command line wins, and the settings are asked only when there is none. A
    // missing mission file is reported but does not stop the start here.
    const bool given = scenario_name[0] != '\0';  // on the command line
    if (!given) {
        const std::string name = mp_scenario_from_settings();
        std::snprintf(scenario_name, sizeof scenario_name, "%s", name.c_str());
    }
    const std::string mission = std::string(scenario_name) + ".MIS";
    if (vfs_file(mission.c_str()).IsOpen()) return;
    const std::string origin = given ? "+scenario on the command line" : mp_scenario_origin();
    operator_line("Scenario " + std::string(scenario_name) + " (" + origin + ") has no mission file " + mission +
                  " in the data tree");
}

// The first-person gear table read anew for the server.
void reload_gear_table() {
    gear_items_free();
    itemmgr_ini_load("ItemMgr.ini");
}

}  // namespace

// The text lives in one static buffer that the next call overwrites, so two results cannot be held
// at once. ctime_r ends its text with a newline, which is cut off to let the stamp stand inside a
// line.
const char* mp_timestamp() {
    static char text[32];
    const time_t now = std::time(nullptr);
    char buffer[32] = {};
    ctime_r(&now, buffer);
    buffer[std::strcspn(buffer, "\n")] = '\0';
    std::snprintf(text, sizeof text, "%s", buffer);
    return text;
}

// Each unit takes the remainder of the one above: 93784 seconds give 1 day, 2 hours, 3 minutes and
// 4 seconds.
std::string mp_active_time_line(int64_t s) {
    char line[96];
    std::snprintf(line, sizeof line, "Server active for %d Days %d Hours,%d Minutes,%d Seconds\n",
                  static_cast<int>(s / 86400), static_cast<int>(s % 86400 / 3600), static_cast<int>(s % 3600 / 60),
                  static_cast<int>(s % 60));
    return line;
}

void mp_create_session() {
    // A channel left from an earlier session is deleted first; deleting null does nothing. The
    // send budgets are reset with it, so the new session starts without the old queues.
    delete mp_channel;
    mp_channel = new SessionChannel();
    mp_client_sends_reset();
    mp_send_budget_reset();
}

void mp_close_session() {
    if (!mp_channel) return;
    mp_channel->Poll();
    // The caller is held for a full second here before the session is disconnected.
    platform::sleep_ms(1000);
    if (platform::NetSession* session = mp_channel->Session()) {
        session->disconnect(-1);
        session->flush();
    }
    remote_admin.Disable();
    delete mp_channel;
    // Null marks the session closed, so a second call returns at once.
    mp_channel = nullptr;
}

void mp_shutdown() {
    if (mp_advertising) {
        advertise_server_stop();
        mp_advertising = false;
    }
    if (!local_player && debug_log) {
        debug_log_printf("%s: Server closing connections\n", mp_timestamp());
        const int64_t seconds = static_cast<int64_t>(std::time(nullptr) - mp_server_start_time);
        // The start time stays 0 until hosting succeeds, and a clock set back would make the span
        // negative; neither gives a usable uptime, so the line is left out.
        if (mp_server_start_time != 0 && seconds >= 0) debug_log_printf("%s", mp_active_time_line(seconds).c_str());
    }
    if (mp_channel) mp_close_session();
}

void mp_server_start() {
    mp_create_session();
    mp_traffic = {};
    mp_traffic.start = std::time(nullptr);
    if (!mp_channel) {
        server_line("Server Construction Failed", kColourError);
        return;
    }
    // Comes before the bandwidth limit and the hosting, which both take their values from
    // mp_setup.
    mp_read_server_settings();
    const uint32_t bandwidth = mp_bandwidth_bytes(mp_setup.bandwidth_limit);
    platform::NetSession::set_bandwidth_limits(bandwidth, bandwidth);
    const std::string address = platform::ipv4_text(platform::local_ipv4());
    if (mp_setup.type != 0) lobby_settings.master_host = mp_master_server_ip();  // the advertiser tells it
    std::unique_ptr<platform::NetSession> session;
    std::string why;
    // The range is checked before the cast, which would otherwise turn 70000 into port 4464. A
    // port out of range leaves session null and ends in the failure branch, with why still empty.
    if (mp_setup.port >= 0 && mp_setup.port <= 65535)
        session = platform::NetSession::host(static_cast<uint16_t>(mp_setup.port), mp_setup.name,
                                             client_limit + kSpareConnections, &why);
    // Without a session the server cannot go on: the failure is posted, logged and shown to the
    // operator, and the process exits even if fatal_error returns.
    if (!session) {
        char text[96];
        std::snprintf(text, sizeof text, "Server Init Failed %d (code %d, data %d)\n", kHostFailed, 0, 0);
        server_line(text, kColourError);
        debug_log_printf("%s", text);
        operator_line(mp_host_failure_line(mp_setup.port, why));
        fatal_error(text);
        std::exit(-1);
    }
    // Port 0 lets the system choose: the lines and the lobby name the one in use.
    const int32_t port = session->port();
    mp_channel->SetSession(std::move(session));
    // Slot 0 stands for the server itself; clients take the slots from 1 up.
    client_table[0].session_id = mp_channel->Session()->own_id();
    client_table[0].player_number = 0;

    mp_server_start_time = std::time(nullptr);
    char line[160];
    std::snprintf(line, sizeof line, "%s: Server (%s : %d) %s Init Succeeded", mp_timestamp(), address.c_str(), port,
                  scenario_name);
    server_line(line, kColourStart);
    debug_log_printf("%s\n", line);
    if (chat_log)
        std::fprintf(chat_log, "Starting chat server log (%s : %d) on %s\n", address.c_str(), port, mp_timestamp());
    mp_advertise_start(port);
}

void mp_server_main() {
    debug_log_open();
    stats_open();
    client_table_reset();
    with_temporary_player([] { game_data_load(); });
    choose_scenario();
    debug_log_printf("Starting Server Session: %s\n", scenario_name);
    remote_admin_enable(mp_remote_password());
    reload_gear_table();

    screen_id = kScreenInFlight;
    if (shell_seams.restart) shell_seams.restart();
    // Seeded after the restart, so numbers drawn during it do not use up the seed's sequence;
    // without a seed in the settings the generator is left alone.
    if (const std::optional<uint32_t> seed = mp_random_seed_from_settings()) game::srand(*seed);
    seam_view_slot_set(kServerViewSlot);
    // The tactical screen on the observed region keeps it live without players.
    tacops_region = region_by_name(kObservedRegion);
    // A missing region is only logged; the tactical screen opens all the same.
    if (!tacops_region) debug_log_printf("No region %s to watch\n", kObservedRegion);
    tacops_open();

    // Blocks until the session ends; what follows is clean-up.
    const int result = session_loop();

    debug_log_printf("%s: Server Shutting Down (%d,%d)\n", mp_timestamp(), result, 0);
    if (chat_log) std::fprintf(chat_log, "Closing server chat log on %s\n", mp_timestamp());
    with_temporary_player([] {
        if (shell_seams.game_data_free) shell_seams.game_data_free();
    });
    stats_close();
    save_slot_current = -1;
    world_reset();
    // The channel is already gone if mp_shutdown closed it; otherwise it is closed here.
    if (mp_channel) mp_close_session();
}
