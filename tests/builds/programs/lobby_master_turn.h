// The programs look for the lobby master at the fixed port 3007 of the host
// their setup names ("master_serverIP"): a setup cannot name another port.
// The tests' network is this machine's 127.0.0.1 alone, so the tests that
// run a master take turns: ctest never runs two of them at once (they share
// a resource lock, tests/builds/CMakeLists.txt), and one that finds the port
// held all the same (a run of another build tree on the same machine) waits
// for it rather than skipping.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "enginemp/lobby/lobby_master.h"
#include "tests/support/scratch_dir.h"

inline constexpr uint16_t kMasterPort = 3007;

// The master started at 127.0.0.1's master port once it is free; the address
// as a setup names it, empty when the port stayed taken for four minutes.
inline std::string start_master_in_turn(lobby_master& master) {
    for (int waited_ms = 0; waited_ms < 240000; waited_ms += 500) {
        if (master.start(0x7f000001u, kMasterPort)) return "127.0.0.1";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
