// The server's settings that the message layer and the logon read; the
// server session fills them from its settings file when it starts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct mp_server_settings_t {
    std::string password;          // empty: no password
    std::string welcome_text;      // empty: none
    int32_t max_connection = 0;    // connection speed limit class "server_maxconnection" (0 none)
    int32_t spawn_time = 0;        // respawn delay in seconds
    std::vector<uint32_t> banned_addresses;  // IPv4, network order
};

extern mp_server_settings_t mp_server_settings;

bool mp_address_banned(uint32_t ipv4);
