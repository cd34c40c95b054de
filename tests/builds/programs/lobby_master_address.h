// The programs look for the lobby master at the fixed port 3007 of the host
// their setup names ("master_serverIP"). Each test runs its master on a
// loopback address of its own (127.0.0.2 and up: the whole block reaches
// this machine), so tests beside each other never wait for the port.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>

#include "enginemp/lobby/lobby_master.h"
#include "tests/support/scratch_dir.h"

inline constexpr uint16_t kMasterPort = 3007;

// The master started on a free loopback address at the master's port; the
// address as a setup names it, empty when none was free.
inline std::string start_master_on_own_loopback(lobby_master& master) {
    // Start at a place of this process's own, so tests started together
    // seldom try the same addresses.
    const uint32_t first = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() % 250);
    for (uint32_t i = 0; i < 250; ++i) {
        const uint32_t host = 2 + (first + i) % 250;
        if (master.start(0x7f000000u | host, kMasterPort)) return "127.0.0." + std::to_string(host);
    }
    return {};
}

// The tree's setup names the master at that address, as a player's does;
// an internet server's also registers with it (server type 1).
inline void setup_names_master(const std::filesystem::path& dir, const std::string& address, bool internet_server) {
    const std::filesystem::path file = dir / "game_setupmp.ini";
    const std::string type = internet_server ? "server_type=1" : "server_type=0";
    test_support::write_file(file, std::regex_replace(test_support::read_file(file), std::regex("server_type=0"),
                                                      type + "\r\nmaster_serverIP=" + address));
}
