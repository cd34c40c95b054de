// The lobby advertiser: one class in two roles. As the server's advertiser
// it publishes the session's URL, values, rules and player rows, re-collected
// on request, answers the browsers and, on the internet, keeps the master
// server told. As the multiplayer screen's browser it queries the master or
// the local network and keeps the table of the servers that answer.
// A service thread of its own receives the datagrams and runs the browser's
// callbacks under the advertiser's lock; the browser's accessors take the
// same lock and hand out copies.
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

struct lobby_settings_t {
    std::string master_host;          // the master server ("master_serverIP"); "localhost" when empty
    uint16_t master_port = 3007;
    uint16_t lan_port = 3008;         // where servers on the local network hear queries
    std::string lan_broadcast = "255.255.255.255";
    int lan_query_ms = 2000;          // how long a local query collects answers
    int internet_query_ms = 4000;     // longest wait for the master's list and the pings
    int ping_timeout_ms = 2000;
};
extern lobby_settings_t lobby_settings;

using lobby_pairs = std::vector<std::pair<std::string, std::string>>;

struct server_row {
    int32_t id = 0;
    std::string hostport;
    std::string address;
    std::string ping;
    std::vector<std::map<std::string, std::string>> players;
    std::map<std::string, std::string> values;
    platform::lobby_address lobby;  // where the server's lobby answers
};

class MyAdvertise {
public:
    MyAdvertise(bool server, bool internet);
    ~MyAdvertise();
    MyAdvertise(const MyAdvertise&) = delete;
    MyAdvertise& operator=(const MyAdvertise&) = delete;

    bool started() const { return socket_.is_open(); }
    bool internet() const { return internet_; }
    std::recursive_mutex& lock() { return mutex_; }
    // Datagrams refused as malformed, from strangers or with bad addresses.
    int dropped() const { return dropped_; }

    // Server role, window thread.
    void publish_session(const std::string& url, const std::string& port_text);
    void request_resend();  // PublishServerValues and PublishPlayers, then tell the master
    void set_value(const std::string& key, const std::string& value);
    void add_player(const std::string& name, const std::string& data);
    bool publishing() const { return building_ != nullptr; }
    void stop();

    // Browser role.
    void query(int max_results, const std::string& filter);
    bool busy() const { return busy_; }
    void SortServers(const char* key);

    // The browser's table, under lock().
    std::map<int32_t, server_row> browser_rows;
    std::vector<int32_t> browser_order;
    const char* sort_key = nullptr;
    int32_t player_cursor_row = -1;
    size_t player_cursor_at = 0;
    int32_t rule_cursor_row = -1;
    size_t rule_cursor_at = 0;

    // The browser's callbacks, run by the service thread under the lock.
    void QueryStarted();
    void ServerFound(int32_t id, const std::string& address, const std::string& port, uint32_t sender);
    void QueryFinished();
    void ServerValuesBegin(int32_t id);
    void ServerValue(int32_t id, const std::string& key, const std::string& value);
    void ServerValuesEnd(int32_t id);
    void PlayersBegin(int32_t id);
    void PlayerRow(int32_t id, const std::string& name, const std::string& data);
    void PlayersEnd(int32_t id);
    void PingResult(int32_t id, float seconds, int loss);

private:
    struct published {
        std::string url;
        std::string port;
        lobby_pairs values;
        lobby_pairs players;
    };
    using clock = std::chrono::steady_clock;

    void PublishServerValues();
    void PublishPlayers();

    void service();
    void serve(const lobby_datagram& d, const platform::lobby_address& from);
    void browse(const lobby_datagram& d, const platform::lobby_address& from);
    void check_timeouts();
    void sort_locked(const char* key);
    server_row* row_at(const platform::lobby_address& from);
    void send(const platform::lobby_address& to, const lobby_datagram& d);

    const bool server_;
    const bool internet_;
    platform::lobby_socket socket_;
    platform::lobby_address master_;
    std::recursive_mutex mutex_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<int> dropped_{0};

    // Server role.
    published live_;                // what the service thread answers with, under the lock
    published* building_ = nullptr;  // while the publish hooks run

    // Browser role, under the lock.
    std::atomic<bool> busy_{false};
    bool list_complete_ = false;
    clock::time_point query_deadline_;
    int32_t next_id_ = 1;
    uint32_t next_token_ = 1;
    struct pending_ping {
        int32_t id;
        uint32_t token;
        clock::time_point sent;
    };
    std::vector<pending_ping> pings_;
};
