/*
 * Loads and saves the server's ban list as text, turning each IPv4 address between its dotted form
 * and the network-order number held in mp_server_settings.
 */
#include "enginemp/session/mp_ban_file.h"

#include <arpa/inet.h>

#include <filesystem>
#include <sstream>

#include "enginemp/session/mp_server_settings.h"
#include "enginemp/session/mp_server_setup.h"
#include "platform/file_ops.h"

std::string mp_ban_file_path() {
    return (std::filesystem::path(mp_server_setup_path()).parent_path() / kBanFile).string();
}

void mp_bans_load() {
    auto& list = mp_server_settings.banned_addresses;
    // Cleared before the read, so a file that cannot be read leaves an empty list.
    list.clear();
    const auto bytes = platform::file_read_all(mp_ban_file_path());
    if (!bytes) return;
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    for (std::string line; std::getline(lines, line);) {
        // inet_pton refuses trailing characters, so a line ending in CR LF would otherwise be
        // skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        in_addr address{};
        if (inet_pton(AF_INET, line.c_str(), &address) == 1 && !mp_address_banned(address.s_addr))
            list.push_back(address.s_addr);
    }
}

bool mp_bans_save() {
    std::string text;
    for (uint32_t ipv4 : mp_server_settings.banned_addresses) {
        char dotted[INET_ADDRSTRLEN];
        in_addr address{};
        address.s_addr = ipv4;
        if (inet_ntop(AF_INET, &address, dotted, sizeof dotted)) text += std::string(dotted) + "\n";
    }
    // An empty list still replaces the file, with an empty one.
    return platform::file_replace_atomic(mp_ban_file_path(), text);
}
