// The lobby's datagrams, our own small protocol: a server advertises itself
// to the master server (internet) or answers broadcast queries (local
// network); browsers ask the master or the network for servers, then ask each
// server for its values, its player rows and a ping.
// Every datagram: "FCLB", version 1, a type byte, then the type's fields,
// little-endian; a text is a length byte and that many bytes, without NUL.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class lobby_type : uint8_t {
    query = 1,            // browser -> master or broadcast: max results, filter text
    server = 2,           // master or server -> browser: the server's lobby address (0: the sender), URL, port text
    query_end = 3,        // master -> browser: the list is complete
    values_request = 4,   // browser -> server
    values = 5,           // server -> browser: its values and rules as key/value pairs
    players_request = 6,  // browser -> server
    players = 7,          // server -> browser: player rows as name/data pairs
    ping = 8,             // browser -> server: token
    pong = 9,             // server -> browser: the token back
    heartbeat = 10,       // server -> master: URL, port text, values and rules
    unregister = 11,      // server -> master: the server stops advertising
};

inline constexpr size_t kLobbyDatagramMax = 8192;
inline constexpr size_t kLobbyTextMax = 255;

struct lobby_datagram {
    lobby_type type = lobby_type::query;
    uint8_t max_results = 0;   // query
    std::string filter;        // query
    uint32_t ip = 0;           // server
    uint16_t port = 0;         // server
    std::string url;           // server, heartbeat
    std::string game_port;     // server, heartbeat
    uint32_t token = 0;        // ping, pong
    std::vector<std::pair<std::string, std::string>> pairs;  // values, players, heartbeat
};

// The wire form; texts longer than kLobbyTextMax are cut, and pairs that would
// pass kLobbyDatagramMax are left out.
std::vector<uint8_t> lobby_encode(const lobby_datagram& d);
// False for anything that is not exactly one well-formed datagram of ours.
bool lobby_decode(const uint8_t* data, size_t size, lobby_datagram& out);
