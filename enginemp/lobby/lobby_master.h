// A master server of the lobby protocol: servers on the internet tell it
// their URL and values every few seconds; browsers' queries get the servers
// whose values match the filter. Ours serves tests and small installations.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "enginemp/lobby/lobby_wire.h"
#include "platform/net/lobby_socket.h"

// A filter of lines "rule.<key> = <value>": every line must name a value or
// rule the server has with exactly that text; lines of another form are ignored.
bool lobby_filter_matches(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& values);

class lobby_master {
public:
    // A server not heard from for this long is dropped.
    static constexpr std::chrono::seconds kServerExpiry{30};

    lobby_master() = default;
    ~lobby_master();
    lobby_master(const lobby_master&) = delete;
    lobby_master& operator=(const lobby_master&) = delete;

    bool start(uint32_t bind_ip, uint16_t port);
    void stop();
    uint16_t port() const { return socket_.local_port(); }
    size_t server_count();

private:
    struct entry {
        std::string url;
        std::string game_port;
        std::vector<std::pair<std::string, std::string>> values;
        std::chrono::steady_clock::time_point heard;
    };
    void service();
    void handle(const lobby_datagram& d, const platform::lobby_address& from);

    platform::lobby_socket socket_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::map<platform::lobby_address, entry> servers_;
};
