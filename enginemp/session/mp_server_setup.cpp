/*
 * Turns the settings file into the values a server session runs with. mp_read_server_settings
 * copies most of them into mp_setup, mp_server_settings and the world's globals, where they stay
 * until it runs again. The scenario, the seed, the lobby address and the remote password are
 * instead read from disk on every call, so an edit to the file shows in the next one. The scenario
 * choice and the text explaining it share one key search, which keeps the two in agreement.
 */
#include "enginemp/session/mp_server_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "enginemp/mp_client_table.h"
#include "enginemp/session/mp_server_settings.h"
#include "platform/ini_profile.h"
#include "enginemp/session/mp_ban_file.h"
#include "platform/paths.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/startup.h"
#include "world/session/spawning.h"

mp_server_setup_t mp_setup;

namespace {

constexpr const char* kServer = "server";
constexpr const char* kGame = "game";
constexpr const char* kScenarios = "game.scenarios";
constexpr int kScenarioKeys = 10000;
constexpr size_t kScenarioChars = 8;
constexpr const char* kMissingValue = "\x01";  // no value in a file reads like this

// An integer setting read as the profile functions read one: the leading
// decimal number of the value, 0 when it has none, the default when missing.
int32_t read_int(const platform::IniProfile& ini, const char* section, const char* key, int32_t fallback) {
    const std::string text = ini.get(section, key, kMissingValue);
    if (text == kMissingValue) return fallback;
    const char* p = text.c_str();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    // Capping at every digit keeps the 64-bit product from overflowing however long the number is;
    // 3000000000 ends as 2147483647, and with a minus sign as -2147483647.
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

platform::IniProfile load_setup() {
    platform::IniProfile ini;
    ini.load(mp_server_setup_path());  // missing or unreadable: every key takes its default
    return ini;
}

// A password from its environment variable, else from the file. A password
// kept in a file that other users can read is reported (never the password).
std::string read_password(const platform::IniProfile& ini, const char* key, const char* variable) {
    // A variable that is set but empty counts as unset. A password found here returns before the
    // permission check, since the file did not supply it.
    if (const char* from_env = std::getenv(variable); from_env && *from_env) return from_env;
    std::string value = ini.get(kServer, key, "");
    if (value.empty()) return value;
    std::error_code ec;
    // The variable hides the enum type of the same name, but a name before :: is looked up as a
    // type or namespace only, so perms::group_read still resolves. When the status fails, the
    // permissions are perms::unknown, which has these bits set too; testing ec first avoids a
    // false warning.
    const auto perms = std::filesystem::status(mp_server_setup_path(), ec).permissions();
    using std::filesystem::perms;
    if (!ec && (perms & (perms::group_read | perms::others_read)) != perms::none) {
        char line[160];
        std::snprintf(line, sizeof line, "Warning: %s holds %s and other users can read it (use %s or chmod 600)",
                      kServerSetupFile, key, variable);
        debug_log_printf("%s\n", line);
        console_print(line);
    }
    return value;
}

}  // namespace

std::string mp_server_setup_path() {
    std::string dir = game_directory();
    // An empty directory gets no separator, which would otherwise turn the name into a path from
    // the root.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return platform::path_resolve(dir + kServerSetupFile);
}

void mp_read_server_settings() {
    const platform::IniProfile ini = load_setup();
    mp_server_setup_t& s = mp_setup;
    s.client_limit_setting = read_int(ini, kServer, "server_client_limit", 32);
    // The raw setting is kept apart from the enforced limit: -5 in the file gives a client_limit
    // of 0, and a number above kClientsMax gives kClientsMax.
    client_limit = std::clamp(s.client_limit_setting, 0, kClientsMax);
    s.name = ini.get(kServer, "server_name", "Game Server");
    s.ip = ini.get(kServer, "server_ip", "localhost");
    s.type = read_int(ini, kServer, "server_type", 0);
    s.dedicated = read_int(ini, kServer, "server_dedicated", 1);
    s.fleet = read_int(ini, kServer, "server_fleet", 0);
    s.port = read_int(ini, kServer, "server_port", 2302);
    s.bandwidth_limit = read_int(ini, kServer, "server_bandwidth_limit", 0);
    s.max_connection = read_int(ini, kServer, "server_maxconnection", 0);
    s.spawn_time = read_int(ini, kGame, "spawn_time", 20);
    s.start_delay = read_int(ini, kGame, "start_delay", 20);
    allow_ag = read_int(ini, kGame, "allow_ag", 0);
    s.game_type = ini.get(kGame, "game_type", "DM");

    mp_server_settings.password = read_password(ini, "server_password", kServerPasswordVariable);
    s.password_set = !mp_server_settings.password.empty();
    mp_server_settings.welcome_text = ini.get(kServer, "server_welcome_message", "");
    mp_server_settings.max_connection = s.max_connection;
    mp_server_settings.spawn_time = s.spawn_time;
    mp_bans_load();
}

std::string mp_master_server_ip() { return load_setup().get(kServer, "master_serverIP", ""); }

namespace {

// The key that names the scenario; empty when the default is taken.
std::string scenario_key(const platform::IniProfile& ini) {
    for (int i = 0; i < kScenarioKeys; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "scenario%04d", i);
        const std::string name = ini.get(kScenarios, key, kMissingValue);
        if (name == kMissingValue) return "";  // a missing key ends the search; an empty one is skipped
        if (!name.empty()) return key;
    }
    return "";
}

}  // namespace

std::string mp_scenario_from_settings() {
    const platform::IniProfile ini = load_setup();
    const std::string key = scenario_key(ini);
    // Names are cut to eight characters, so "MP0012_night" becomes "MP0012_n".
    return key.empty() ? kDefaultScenario : ini.get(kScenarios, key, "").substr(0, kScenarioChars);
}

// Tests the causes from the outside in: no such file, not a regular file, unreadable, no scenario
// named. load_setup would hide the first three, as it ignores a failed load, so the file is loaded
// directly here.
std::string mp_scenario_origin() {
    const std::string path = mp_server_setup_path();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        const char* reason = std::filesystem::exists(path, ec) ? "is not a file" : "is missing";
        return path + " " + reason + ", so the default scenario " + kDefaultScenario + " is run";
    }
    platform::IniProfile ini;
    if (!ini.load(path)) return path + " cannot be read, so the default scenario " + kDefaultScenario + " is run";
    const std::string key = scenario_key(ini);
    if (key.empty())
        return std::string("[") + kScenarios + "] of " + path + " names no scenario (scenario0000=NAME), so the default " +
               kDefaultScenario + " is run";
    return key + " of [" + kScenarios + "] in " + path;
}

std::string mp_host_failure_line(int32_t port, const std::string& why) {
    char line[512];
    // A port outside the range, such as 70000, gets its own message and why is left out. Either
    // text is cut to fit the buffer, at 511 characters.
    if (port < 0 || port > 65535)
        std::snprintf(line, sizeof line, "server_port=%d in %s is not a UDP port (0-65535)", port,
                      mp_server_setup_path().c_str());
    else
        std::snprintf(line, sizeof line, "Cannot host on UDP port %d of every local address (0.0.0.0), server_port in %s: %s",
                      port, mp_server_setup_path().c_str(), why.c_str());
    return line;
}

std::optional<uint32_t> mp_random_seed_from_settings() {
    const platform::IniProfile ini = load_setup();
    // An empty value counts as no seed, but a non-numeric one gives seed 0. Negative numbers wrap,
    // so -1 becomes 4294967295.
    if (ini.get(kGame, "random_seed", "").empty()) return std::nullopt;
    return static_cast<uint32_t>(read_int(ini, kGame, "random_seed", 0));
}

std::string mp_remote_password() {
    return read_password(load_setup(), "remote_password", kRemotePasswordVariable);
}
