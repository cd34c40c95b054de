/*
 * Keeps a table of game servers and answers queries from it. A service thread receives datagrams,
 * decodes them and passes the good ones to the handler, where heartbeats add or refresh an entry,
 * unregisters remove it and queries are answered with the matching entries. The table is keyed by
 * the sender's address and guarded by a mutex, because server_count may be called from another
 * thread. Stopping joins the thread before the socket is closed.
 */
#include "enginemp/lobby/lobby_master.h"

#include "enginemp/lobby/lobby_address.h"

namespace {

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool lobby_filter_matches(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& values) {
    size_t at = 0;
    while (at < filter.size()) {
        size_t end = filter.find('\n', at);
        if (end == std::string::npos) end = filter.size();
        const std::string line = trimmed(filter.substr(at, end - at));
        at = end + 1;
        const size_t equals = line.find('=');
        // The prefix itself holds no equals sign, so the position found is at least 5 and the
        // length below cannot wrap.
        if (line.compare(0, 5, "rule.") != 0 || equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(5, equals - 5));
        const std::string wanted = trimmed(line.substr(equals + 1));
        bool matched = false;
        for (const auto& [k, v] : values)
            if (k == key) {
                // The first pair with the key decides; a later duplicate is not looked at. A key
                // that is absent leaves matched false and fails the filter.
                matched = v == wanted;
                break;
            }
        if (!matched) return false;
    }
    return true;
}

lobby_master::~lobby_master() { stop(); }

bool lobby_master::start(uint32_t bind_ip, uint16_t port) {
    // Ends an earlier run first: assigning to a thread object that is still joinable would
    // terminate the program.
    stop();
    if (!socket_.open(bind_ip, port, false, false)) return false;
    quit_ = false;
    thread_ = std::thread([this] { service(); });
    return true;
}

void lobby_master::stop() {
    // The flag must be set before the join, or the service loop would not end. Calling this
    // without a start, or twice, does no harm.
    quit_ = true;
    if (thread_.joinable()) thread_.join();
    socket_.close();
}

size_t lobby_master::server_count() {
    std::lock_guard<std::mutex> hold(mutex_);
    return servers_.size();
}

void lobby_master::service() {
    std::vector<uint8_t> bytes;
    platform::lobby_address from;
    lobby_datagram d;
    while (!quit_)
        if (socket_.receive(bytes, from, 20, kLobbyDatagramMax) && lobby_decode(bytes.data(), bytes.size(), d))
            handle(d, from);
}

void lobby_master::handle(const lobby_datagram& d, const platform::lobby_address& from) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Old entries are dropped only when a datagram arrives, and before it is handled, so a query
    // is not answered with an expired server.
    std::erase_if(servers_, [&](const auto& s) { return now - s.second.heard > kServerExpiry; });
    switch (d.type) {
        case lobby_type::heartbeat: {
            std::string url;
            uint16_t game_port = 0;
            if (!lobby_session_url(d.url, url) || !lobby_port_text(d.game_port, game_port)) return;
            // The parsed url and port serve only as a check; the entry keeps the texts as sent,
            // description included. A repeated heartbeat from the same address replaces the entry
            // and renews its time.
            servers_[from] = entry{d.url, d.game_port, d.pairs, now};
            return;
        }
        case lobby_type::unregister:
            servers_.erase(from);
            return;
        case lobby_type::query: {
            lobby_datagram answer;
            answer.type = lobby_type::server;
            int sent = 0;
            for (const auto& [address, s] : servers_) {
                // Only matching servers count towards the limit, and a limit of 0 sends none.
                if (sent == d.max_results) break;
                if (!lobby_filter_matches(d.filter, s.values)) continue;
                // The address the heartbeat came from, which is separate from the one inside the
                // URL.
                answer.ip = address.ip;
                answer.port = address.port;
                answer.url = s.url;
                answer.game_port = s.game_port;
                socket_.send_to(from, lobby_encode(answer));
                ++sent;
            }
            // Sent after the answers, and also when nothing matched.
            lobby_datagram end;
            end.type = lobby_type::query_end;
            socket_.send_to(from, lobby_encode(end));
            return;
        }
        default:
            return;
    }
}
