// Fixtures of the multiplayer tests: a dedicated server's tables from a clean
// start, with chat and crew lines recorded, and real sessions on 127.0.0.1.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_server_service.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_stats.h"
#include "enginemp/mp_transmit.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_client_state.h"
#include "enginemp/session/mp_server_settings.h"
#include "platform/clock.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/seams.h"

namespace mp_test {

struct chat_line {
    int32_t recipients;
    std::string text;
};

inline std::vector<chat_line>& chat_lines() {
    static std::vector<chat_line> lines;
    return lines;
}

inline std::vector<std::string>& crew_lines() {
    static std::vector<std::string> lines;
    return lines;
}

// A dedicated server's tables, fresh; chat and crew lines recorded.
class TableFixture : public testing::Test {
protected:
    void SetUp() override {
        saved_seams_ = mp_seams;
        saved_stats_ = mp_stats;
        saved_crew_ = seam_crew_message_post;
        run_mode_reset();
        server_mode = true;
        local_player = false;
        client_table_reset();
        mp_server_settings = {};
        mp_client_state = {};
        mp_traffic = {};
        mp_stats = {};
        chat_lines().clear();
        crew_lines().clear();
        mp_seams.chat_send = [](int32_t to, const char* text) { chat_lines().push_back({to, text}); };
        seam_crew_message_post = [](int, const char* text, const char*, int, int, int) {
            crew_lines().push_back(text);
        };
    }
    void TearDown() override {
        mp_seams = saved_seams_;
        seam_crew_message_post = saved_crew_;
        mp_stats = saved_stats_;
        run_mode_reset();
    }
    mp_seams_t saved_seams_;
    mp_stats_interface saved_stats_;
    decltype(seam_crew_message_post) saved_crew_ = nullptr;
};

// A client of the tests: its own session to the server, speaking the wire
// directly (the client side of the game keeps one player per process).
struct RawClient {
    SessionChannel channel;
    std::vector<std::pair<int, std::vector<uint8_t>>> inbox;  // (channel, bytes) from the server

    explicit RawClient(uint16_t port) {
        channel.SetSession(platform::NetSession::join("SESSION://UDP@127.0.0.1:" + std::to_string(port) + "/"));
    }
    void pump() {
        while (auto m = channel.Take(-1, -1))
            inbox.emplace_back(m->channel, std::vector<uint8_t>(m->data.get(), m->data.get() + m->length));
        if (channel.Session()) channel.Session()->flush();
    }
    void send(const mp_message& m) {
        channel.Send(platform::kNetHostSessionId, kChannelGame, m.payload(), m.payload_length(),
                     kDeliveryReliable | kDeliverySequenced);
        channel.Session()->flush();
    }
    // The newest logon message from the server, if any.
    const mpm_logon_ok* last_logon() {
        for (auto it = inbox.rbegin(); it != inbox.rend(); ++it)
            if (it->first == kChannelGame && it->second.size() == 296 && it->second[0] == 2) {
                latest_ = std::make_unique<mpm_logon_ok>(it->second.data(), 296);
                return latest_.get();
            }
        return nullptr;
    }
    int count_of(int32_t type) const {
        int n = 0;
        for (const auto& [ch, b] : inbox)
            if (ch == kChannelGame && b.size() >= 4 && b[0] == type) ++n;
        return n;
    }
    bool got_notice(const std::string& text) const {
        for (const auto& [ch, b] : inbox)
            if (ch == kChannelNotice && std::string(reinterpret_cast<const char*>(b.data()), b.size()) == text + '\0')
                return true;
        return false;
    }
    bool lost() const { return channel.Session()->error() != 0; }
    std::unique_ptr<mpm_logon_ok> latest_;
};

// The server side of a session on a port the system picks.
class ServerFixture : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        auto session = platform::NetSession::host(0, "test", 64);
        ASSERT_TRUE(session);
        port_ = session->port();
        channel_ = std::make_unique<SessionChannel>();
        channel_->SetSession(std::move(session));
        mp_channel = channel_.get();
    }
    void TearDown() override {
        clients_.clear();
        mp_channel = nullptr;
        channel_.reset();
        TableFixture::TearDown();
    }
    RawClient& add_client() {
        clients_.push_back(std::make_unique<RawClient>(port_));
        return *clients_.back();
    }
    // Runs server and clients until the condition holds (false after 10 s).
    bool run_until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            mp_server_service();
            for (auto& c : clients_) c->pump();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Lets traffic settle for a while (nothing more is expected).
    void run_for(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        run_until([&] { return std::chrono::steady_clock::now() >= end; });
    }
    uint16_t port_ = 0;
    std::unique_ptr<SessionChannel> channel_;
    std::vector<std::unique_ptr<RawClient>> clients_;
};

}  // namespace mp_test
