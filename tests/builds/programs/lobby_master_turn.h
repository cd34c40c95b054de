// The programs look for the lobby master at one fixed port, so the tests that
// run a master take turns: one that finds the port held by another waits for
// it rather than skipping (ctest runs them side by side).
#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

#include "enginemp/lobby/lobby_master.h"

inline bool start_master_in_turn(lobby_master& master, uint32_t bind_ip, uint16_t port) {
    for (int waited_ms = 0; waited_ms < 240000; waited_ms += 500) {
        if (master.start(bind_ip, port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
}
