// The dedicated server's settings file "game_setupmp.ini": the session's
// name, port, limits and passwords ([server]), the game rules it advertises
// ([game]) and the scenarios it may run ([game.scenarios]).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "shell/program_entry.h"  // the version the lobby advertises

inline constexpr const char* kServerSetupFile = "game_setupmp.ini";
inline constexpr const char* kDefaultScenario = "MP0000";
// Passwords may come from the environment instead of the file, so that a
// settings file can be shared or checked in without them.
inline constexpr const char* kServerPasswordVariable = "MP_SERVER_PASSWORD";
inline constexpr const char* kRemotePasswordVariable = "MP_REMOTE_PASSWORD";

struct mp_server_setup_t {
    // [server]
    int32_t client_limit_setting = 32;  // as written in the file (the lobby shows it)
    std::string name = "Game Server";
    std::string ip = "localhost";       // read, used by nothing
    int32_t type = 0;                   // 0 local network, else through the master server
    int32_t dedicated = 1;
    int32_t fleet = 0;
    int32_t port = 2302;
    int32_t bandwidth_limit = 0;        // bits per second; 0 none
    int32_t max_connection = 0;
    bool password_set = false;          // the password itself lives in mp_server_settings
    // [game]
    int32_t spawn_time = 20;
    int32_t start_delay = 20;
    // allow_ag goes to the world's allow_ag, where the AG events read it.
    std::string game_type = "DM";
};

extern mp_server_setup_t mp_setup;

// The settings file under the game's base directory, in whatever case it has on disk.
std::string mp_server_setup_path();
// Reads every setting but the scenarios and the remote password; also fills
// the logon's settings (password, welcome text, speed class, spawn time) and
// the client limit (at most 32). Missing keys take their defaults.
void mp_read_server_settings();
// The master lobby server's address; empty when none is set.
std::string mp_master_server_ip();
// The first non-empty "scenario%04d" of [game.scenarios]; a missing key ends
// the search with "MP0000".
std::string mp_scenario_from_settings();
// Where the scenario that mp_scenario_from_settings chooses comes from, for
// an operator whose tree lacks its mission: the key, or why it is the default.
std::string mp_scenario_origin();
// Why the session could not be hosted on the configured port, naming the
// address, the port, the setting and the system's reason.
std::string mp_host_failure_line(int32_t port, const std::string& why);
// The remote administration password; empty: remote administration is off.
std::string mp_remote_password();
// The "random_seed" of [game]: where the session's draws start once its world
// is built; none when the key is missing (every session then draws alike).
std::optional<uint32_t> mp_random_seed_from_settings();
// The kit's default bandwidth in bytes per second for a limit in bits per second.
inline uint32_t mp_bandwidth_bytes(int32_t bits_per_second) {
    return bits_per_second > 0 ? static_cast<uint32_t>(bits_per_second / 8) : 0u;
}
