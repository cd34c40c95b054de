/*
 * Speaks the lobby protocol over one socket, as a server or as a browser. The constructor opens
 * the socket and starts a service thread, which decodes each datagram and hands it to serve or
 * browse. A server collects its values in request_resend on the caller's thread and swaps them
 * into live_, from which serve answers. A browser starts with query, which empties the table;
 * browse then adds rows and asks each server for details, and check_timeouts ends the query.
 * mutex_ guards live_, the table and the pending pings, and it is recursive because locked methods
 * call one another.
 */
#include "enginemp/lobby/my_advertise.h"

#include <algorithm>
#include <cstdio>

#include "enginemp/lobby/lobby_address.h"
#include "enginemp/lobby/lobby_advertise.h"
#include "enginemp/lobby/lobby_browser.h"
#include "shell/debug_log.h"

lobby_settings_t lobby_settings;

namespace {

// Bounds how long the service thread waits for a datagram, and so how late it notices quit_ or an
// expired ping.
constexpr int kServiceWaitMs = 20;

// Called once, from the constructor, so later changes to the master settings do not reach an
// existing advertiser. A failed lookup is only logged.
platform::lobby_address master_address() {
    const std::string host = lobby_settings.master_host.empty() ? "localhost" : lobby_settings.master_host;
    platform::lobby_address a;
    if (!platform::resolve_ipv4(host, a.ip)) debug_log_printf("master server %s cannot be resolved\n", host.c_str());
    a.port = lobby_settings.master_port;
    return a;
}

}  // namespace

MyAdvertise::MyAdvertise(bool server, bool internet) : server_(server), internet_(internet) {
    if (internet) master_ = master_address();
    // A server on the local network hears queries on the shared LAN port;
    // everything else talks from a port of its own.
    const bool lan_server = server && !internet;
    // Without a socket no thread is started, and the destructor and stop() allow for that through
    // joinable().
    if (!socket_.open(0, lan_server ? lobby_settings.lan_port : 0, lan_server, !server)) {
        debug_log_printf("lobby socket cannot be opened\n");
        return;
    }
    // Started last because service() uses master_ and socket_ at once. In the initialiser list it
    // would also run before quit_ and the other members declared after thread_ exist.
    thread_ = std::thread([this] { service(); });
}

// The thread uses this object's members, so it must have ended before they are destroyed. Only
// stop() tells the master goodbye; destruction alone does not.
MyAdvertise::~MyAdvertise() {
    quit_ = true;
    if (thread_.joinable()) thread_.join();
}

void MyAdvertise::send(const platform::lobby_address& to, const lobby_datagram& d) {
    socket_.send_to(to, lobby_encode(d));
}

void MyAdvertise::service() {
    std::vector<uint8_t> bytes;
    platform::lobby_address from;
    lobby_datagram d;
    while (!quit_) {
        if (socket_.receive(bytes, from, kServiceWaitMs, kLobbyDatagramMax)) {
            if (!lobby_decode(bytes.data(), bytes.size(), d)) {
                ++dropped_;
            } else if (server_) {
                serve(d, from);
            } else {
                browse(d, from);
            }
        }
        // Runs on every pass, with or without a datagram, so a query ends even when nobody
        // answers.
        if (!server_) check_timeouts();
    }
}

// ---- Server role ----

void MyAdvertise::publish_session(const std::string& url, const std::string& port_text) {
    // Changes only what serve answers with; the master learns of it at the next request_resend.
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    live_.url = url;
    live_.port = port_text;
}

void MyAdvertise::PublishServerValues() {
    // The hook is optional. When set, it is expected to report back through set_value while
    // building_ points at the new set.
    if (advertise_publish_values) advertise_publish_values();
}

void MyAdvertise::PublishPlayers() {
    if (advertise_publish_players) advertise_publish_players();
}

// Builds a complete new set beside the live one, so browsers get either the old set or the new
// one, never a half-filled mix. The lock is free while the hooks run, and the service thread can
// go on answering.
void MyAdvertise::request_resend() {
    published next;
    {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        next.url = live_.url;
        next.port = live_.port;
    }
    // The hooks read the server's settings and client table, which live on
    // this (the window) thread; the service thread only sees the result.
    building_ = &next;
    PublishServerValues();
    PublishPlayers();
    // next is a local, so the pointer must be cleared before it goes away; set_value and
    // add_player then ignore calls.
    building_ = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        // Replaces the URL and port as well, with those read at the start. A publish_session made
        // by a hook in between would be lost here.
        live_ = next;
    }
    // The heartbeat carries the values but no player rows; browsers ask the server itself for
    // those.
    if (internet_) {
        lobby_datagram beat;
        beat.type = lobby_type::heartbeat;
        beat.url = next.url;
        beat.game_port = next.port;
        beat.pairs = next.values;
        send(master_, beat);
    }
}

void MyAdvertise::set_value(const std::string& key, const std::string& value) {
    if (!building_) return;
    // A repeated key keeps its place and takes the newest value: setting "fleet" to "1" and then
    // "2" leaves one pair with "2".
    for (auto& [k, v] : building_->values)
        if (k == key) {
            v = value;
            return;
        }
    building_->values.emplace_back(key, value);
}

void MyAdvertise::add_player(const std::string& name, const std::string& data) {
    // Rows are not compared, so two players with the same name both stay.
    if (building_) building_->players.emplace_back(name, data);
}

void MyAdvertise::stop() {
    // Sent first, while the socket is still open.
    if (server_ && internet_) {
        lobby_datagram bye;
        bye.type = lobby_type::unregister;
        send(master_, bye);
    }
    quit_ = true;
    // The caller must not hold lock(): the service thread may be waiting for it and the join would
    // never return. The socket is closed only after the join, when nothing is receiving on it.
    if (thread_.joinable()) thread_.join();
    socket_.close();
}

void MyAdvertise::serve(const lobby_datagram& d, const platform::lobby_address& from) {
    lobby_datagram reply;
    {
        // The reply is copied out under the lock and sent after it is released, so a send does not
        // hold up request_resend.
        std::lock_guard<std::recursive_mutex> hold(mutex_);
        switch (d.type) {
            case lobby_type::query:
                // On the internet the master answers queries.
                if (internet_ || live_.url.empty()) return;
                // reply.ip stays 0, meaning the sender's own address; a browser on the local
                // network refuses any other value.
                reply.type = lobby_type::server;
                reply.url = live_.url;
                reply.game_port = live_.port;
                break;
            case lobby_type::values_request:
                reply.type = lobby_type::values;
                reply.pairs = live_.values;
                break;
            case lobby_type::players_request:
                reply.type = lobby_type::players;
                reply.pairs = live_.players;
                break;
            case lobby_type::ping:
                reply.type = lobby_type::pong;
                // The token goes back unchanged, since the browser uses it to find the ping it
                // belongs to.
                reply.token = d.token;
                break;
            default:
                ++dropped_;
                return;
        }
    }
    send(from, reply);
}

// ---- Browser role ----

void MyAdvertise::query(int max_results, const std::string& filter) {
    // Held to the end, so the service thread cannot handle an answer before the table, deadline
    // and flags are all reset.
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    QueryStarted();
    lobby_datagram q;
    q.type = lobby_type::query;
    // Only the low 8 bits are sent, so max_results must lie in 0-255; 300 would go out as 44.
    q.max_results = static_cast<uint8_t>(max_results);
    q.filter = filter;
    // Left over from the last query, this flag would let check_timeouts end an internet query at
    // once, as pings_ is empty too.
    list_complete_ = false;
    pings_.clear();
    busy_ = true;
    if (internet_) {
        query_deadline_ = clock::now() + std::chrono::milliseconds(lobby_settings.internet_query_ms);
        send(master_, q);
    } else {
        query_deadline_ = clock::now() + std::chrono::milliseconds(lobby_settings.lan_query_ms);
        platform::lobby_address everyone;
        if (!platform::resolve_ipv4(lobby_settings.lan_broadcast, everyone.ip))
            debug_log_printf("lobby broadcast address %s is not an address\n", lobby_settings.lan_broadcast.c_str());
        everyone.port = lobby_settings.lan_port;
        send(everyone, q);
    }
}

// A server is identified by its lobby address, IP and port together. The pointer leads into
// browser_rows, so the caller must hold the lock while using it.
server_row* MyAdvertise::row_at(const platform::lobby_address& from) {
    for (auto& [id, row] : browser_rows)
        if (row.lobby == from) return &row;
    return nullptr;
}

void MyAdvertise::browse(const lobby_datagram& d, const platform::lobby_address& from) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    switch (d.type) {
        case lobby_type::server: {
            // The master names servers; on the local network a server speaks for itself.
            platform::lobby_address lobby = from;
            if (internet_) {
                if (!(from == master_) || d.ip == 0) return void(++dropped_);
                lobby = {d.ip, d.port};
            } else if (d.ip != 0) {
                return void(++dropped_);
            }
            // A server listed twice or arriving after the query has ended is ignored without
            // counting as dropped.
            if (!busy_ || row_at(lobby)) return;
            // next_id_ is not reset between queries, and an id is used up even when ServerFound
            // refuses the entry, so ids can have gaps.
            const int32_t id = next_id_++;
            ServerFound(id, d.url, d.game_port, lobby.ip);
            // The row is missing when ServerFound refused the URL or port; then the server is not
            // asked for anything.
            if (auto it = browser_rows.find(id); it != browser_rows.end()) {
                // Values, players and pongs are matched to the row by this address, so it must be
                // set before any answer is handled.
                it->second.lobby = lobby;
                lobby_datagram ask;
                ask.type = lobby_type::values_request;
                send(lobby, ask);
                ask.type = lobby_type::players_request;
                send(lobby, ask);
                ask.type = lobby_type::ping;
                ask.token = next_token_++;
                // Noted just before sending, so the measured time covers the round trip.
                pings_.push_back({id, ask.token, clock::now()});
                send(lobby, ask);
            }
            return;
        }
        case lobby_type::query_end:
            // Does not end the query yet; check_timeouts still waits for open pings.
            if (internet_ && from == master_) list_complete_ = true;
            return;
        case lobby_type::values:
        case lobby_type::players: {
            server_row* row = row_at(from);
            // After a new query has emptied the table, late answers from earlier servers end here
            // until the server is listed again.
            if (!row) return void(++dropped_);
            const int32_t id = row->id;
            if (d.type == lobby_type::values) {
                ServerValuesBegin(id);
                for (const auto& [key, value] : d.pairs) ServerValue(id, key, value);
                ServerValuesEnd(id);
            } else {
                PlayersBegin(id);
                for (const auto& [name, data] : d.pairs) PlayerRow(id, name, data);
                PlayersEnd(id);
            }
            return;
        }
        case lobby_type::pong: {
            server_row* row = row_at(from);
            // Both the row and the token must match, so a server cannot answer another's ping, and
            // a pong that comes after its timeout is refused.
            for (auto it = pings_.begin(); row && it != pings_.end(); ++it)
                if (it->id == row->id && it->token == d.token) {
                    const float seconds = std::chrono::duration<float>(clock::now() - it->sent).count();
                    // Copied because the erase invalidates the iterator.
                    const int32_t id = it->id;
                    pings_.erase(it);
                    PingResult(id, seconds, 0);
                    return;
                }
            return void(++dropped_);
        }
        default:
            ++dropped_;
    }
}

void MyAdvertise::check_timeouts() {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    const clock::time_point now = clock::now();
    for (size_t i = 0; i < pings_.size();) {
        if (now - pings_[i].sent > std::chrono::milliseconds(lobby_settings.ping_timeout_ms)) {
            const int32_t id = pings_[i].id;
            // i stays put after the erase, since the next ping has moved into this place.
            pings_.erase(pings_.begin() + static_cast<std::ptrdiff_t>(i));
            PingResult(id, -1.0f, 100);
        } else {
            ++i;
        }
    }
    // A local query runs until its deadline because nothing announces the last answer. An internet
    // query can end sooner: with the list complete after 300 ms and the last pong at 450 ms, it
    // ends on the next pass instead of at the default 4000 ms.
    if (busy_ && (now > query_deadline_ || (internet_ && list_complete_ && pings_.empty()))) {
        busy_ = false;
        QueryFinished();
    }
}

// ---- The browser's callbacks, under the lock ----

void MyAdvertise::QueryStarted() {
    // sort_key is kept, so the new rows fall into the order last chosen.
    browser_rows.clear();
    browser_order.clear();
    browser_server_count = 0;
    browser_status = "Scanning...";
    browser_mark_refresh();
}

void MyAdvertise::ServerFound(int32_t id, const std::string& address, const std::string& port, uint32_t sender) {
    std::string url;
    uint16_t game_port = 0;
    // Both texts come from the network and are checked before any row exists.
    if (!lobby_session_url(address, url) || !lobby_port_text(port, game_port)) {
        ++dropped_;
        return;
    }
    server_row row;
    row.id = id;
    row.hostport = port;
    row.address = url;
    // These repeat the row's fields under their keys because sorting looks only in values.
    row.values["hostport"] = port;
    row.values["address"] = url;
    // Joins the server's IP with its game port, not with the port its lobby answers on.
    row.values["ipaddress"] = platform::lobby_address_text({sender, game_port});
    browser_rows[id] = std::move(row);
    // browser_rows and browser_order must list the same ids; the count is taken from the order.
    browser_order.push_back(id);
    browser_server_count = static_cast<int32_t>(browser_order.size());
    sort_locked(sort_key);
}

void MyAdvertise::QueryFinished() {
    browser_status = "Idle";
    browser_mark_refresh();
}

void MyAdvertise::ServerValuesBegin(int32_t id) {
    auto it = browser_rows.find(id);
    if (it == browser_rows.end()) return;
    server_row& row = it->second;
    // Has to be a copy made before the clear, as the row has no field of its own for it.
    const std::string ipaddress = row.values["ipaddress"];
    row.values.clear();
    row.values["hostport"] = row.hostport;
    row.values["address"] = row.address;
    row.values["ipaddress"] = ipaddress;
    row.values["ping"] = row.ping;
}

void MyAdvertise::ServerValue(int32_t id, const std::string& key, const std::string& value) {
    auto it = browser_rows.find(id);
    // The keys set in ServerValuesBegin are already there, so a server sending its own "ping" or
    // "address" does not replace them.
    if (it != browser_rows.end()) it->second.values.emplace(key, value);  // the first value of a key stays
}

// Sorting waits for the end of the datagram, so it runs once and not for each value.
void MyAdvertise::ServerValuesEnd(int32_t) { sort_locked(sort_key); }
void MyAdvertise::PlayersEnd(int32_t) { sort_locked(sort_key); }

void MyAdvertise::PlayersBegin(int32_t id) {
    auto it = browser_rows.find(id);
    // A repeated answer replaces the old rows instead of adding to them.
    if (it != browser_rows.end()) it->second.players.clear();
}

void MyAdvertise::PlayerRow(int32_t id, const std::string& name, const std::string& data) {
    auto it = browser_rows.find(id);
    if (it == browser_rows.end()) return;
    static const char* const kFields[] = {"team", "skin", "score", "ping", "time"};
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at <= data.size() && tokens.size() < 5) {
        // Without a further ';' find returns npos, and min turns that into the end of the text.
        // "A;;7" gives the tokens "A" and "7", so team is "A", skin is "7" and the other fields
        // are empty.
        const size_t end = std::min(data.find(';', at), data.size());
        if (end > at) tokens.push_back(data.substr(at, end - at));  // empty runs are skipped
        at = end + 1;
    }
    std::map<std::string, std::string> player;
    player["name"] = name;
    for (size_t i = 0; i < 5; ++i) player[kFields[i]] = i < tokens.size() ? tokens[i] : "";
    it->second.players.push_back(std::move(player));
}

void MyAdvertise::PingResult(int32_t id, float seconds, int loss) {
    auto it = browser_rows.find(id);
    if (it == browser_rows.end()) return;
    char text[32] = "No ping";
    // 0.0625 seconds becomes "62.5000", in milliseconds. A timeout comes in as -1 with loss 100
    // and keeps "No ping".
    if (loss < 100 && seconds >= 0.0f) std::snprintf(text, sizeof text, "%4.4f", seconds * 1000.0f);
    // Kept in the row as well, so that ServerValuesBegin can put it back after clearing the
    // values. The table is not sorted again here, even when "ping" is the sort key.
    it->second.ping = text;
    it->second.values["ping"] = text;
    browser_mark_refresh();
}

void MyAdvertise::SortServers(const char* key) {
    std::lock_guard<std::recursive_mutex> hold(mutex_);
    sort_locked(key);
}

// Bubble sort by the key's text, byte-wise and ascending, so numbers sort as
// texts: meant for the few dozen rows a query returns.
void MyAdvertise::sort_locked(const char* key) {
    // The caller holds the lock. A null key leaves the order as it is but is still stored, which
    // turns off sorting for later rows.
    if (key && browser_order.size() >= 2) {
        auto value_of = [&](int32_t id) -> std::string {
            auto row = browser_rows.find(id);
            // A row without the key counts as empty text and so comes first.
            if (row == browser_rows.end()) return {};
            auto v = row->second.values.find(key);
            return v == row->second.values.end() ? std::string() : v->second;
        };
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (size_t i = 0; i + 1 < browser_order.size(); ++i)
                if (value_of(browser_order[i]) > value_of(browser_order[i + 1])) {
                    std::swap(browser_order[i], browser_order[i + 1]);
                    swapped = true;
                }
        }
    }
    // Only the pointer is kept and later sorts read through it, so the key's text must outlive
    // this call.
    sort_key = key;
    browser_mark_refresh();
}
