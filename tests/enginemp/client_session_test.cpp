// A client's connection on real sessions over 127.0.0.1, against a scripted
// server on a thread of its own: the logon, the password from the command
// line and the prompt, a version that does not match; and the address,
// bandwidth and scenario name rules.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "enginemp/session/mp_client_lives.h"
#include "enginemp/session/mp_client_session.h"
#include "shell/config/customized_config.h"
#include "shell/input/key_queue.h"
#include "shell/seams.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Tests the client's way to a server: first the plain rules for addresses, bandwidth and scenario
// names, then connections over loopback. ScriptedServer answers from its own thread, while
// ClientConnect turns this process into the client and replaces the update seam, through which
// messages reach receive. A connection test aims the configuration at the server's port, connects,
// and where it counts late sends lets settle push them out first.
TEST(ServerAddress, PortAndUrlFollowTheStoredAddress) {
    struct row {
        const char* address;
        const char* url;
        const char* host;
        int port;
    };
    // A port that is absent or 0 becomes 2302. Only the session addresses fill url, and the part
    // in braces after the last slash is cut off.
    const row rows[] = {
        {"10.0.0.5", "", "10.0.0.5", 2302},
        {"10.0.0.5:0", "", "10.0.0.5", 2302},
        {"10.0.0.5:2400", "", "10.0.0.5", 2400},
        {"SESSION://UDP@10.0.0.5:2500/", "SESSION://UDP@10.0.0.5:2500/", "10.0.0.5", 2500},
        {"SESSION://UDP@10.0.0.5:2500/{ZIZUVOV;DESC=x}", "SESSION://UDP@10.0.0.5:2500/", "10.0.0.5", 2500},
        {"game.example.org:2400", "", "game.example.org", 2400},
    };
    for (const row& r : rows) {
        const mp_server_target t = mp_parse_server_address(r.address);
        EXPECT_TRUE(t.valid) << r.address;
        EXPECT_EQ(t.url, r.url) << r.address;
        EXPECT_EQ(t.host, r.host) << r.address;
        EXPECT_EQ(t.port, r.port) << r.address;
    }
}

// A malformed address is refused whole, never cut at its first ':' into a host.
TEST(ServerAddress, MalformedAddressesAreRefused) {
    // Port 70000 exceeds 65535. A host name passes in a plain address but not in the session
    // address here, and a tail after the last slash is refused when it is not in braces.
    for (const char* address : {"", "::1", "10.0.0.5:abc", "10.0.0.5:2302:9", "10.0.0.5:70000", "10.0.0.5:",
                                "SESSION://UDP@evil.example:2302/", "SESSION://NATUDP@10.0.0.5:2302/",
                                "host/path:2302", "SESSION://UDP@10.0.0.5:2500/x"})
        EXPECT_FALSE(mp_parse_server_address(address).valid) << address;
}

TEST(ServerAddress, BandwidthFollowsTheSpeedClassUnlessTheCommandLineSetsIt) {
    run_mode_reset();
    // Starting at 1 shows that classes 0 and 7 really write 0.
    uint32_t out = 1, in = 1;
    for (const auto& [speed, bytes] : {std::pair{6, 187500u}, {1, 6500u}, {0, 0u}, {7, 0u}}) {
        mp_client_bandwidth(speed, &out, &in);
        EXPECT_EQ(out, bytes) << speed;
        EXPECT_EQ(in, bytes) << speed;
    }
    upload_limit_given = true;
    // The limit is in bits and the result in bytes: 64000 / 8 = 8000. It replaces the outgoing
    // rate alone, so in keeps the 187500 of class 6.
    upload_limit = 64000;
    mp_client_bandwidth(6, &out, &in);
    EXPECT_EQ(out, 8000u);
    EXPECT_EQ(in, 187500u);
    // The limit is global and would otherwise carry over into later tests.
    run_mode_reset();
}

// Letters, digits and underscores pass, while dots, slashes, colons and blanks do not, so a name
// cannot carry a path. Eight characters are accepted and ten are not.
TEST(ServerAddress, OnlyPlainScenarioNamesAreTaken) {
    for (const char* good : {"MP0000", "A", "abc_1234"}) EXPECT_TRUE(mp_scenario_name_valid(good)) << good;
    for (const char* bad : {"", "../etc", "a/b", "MP00001234", "a b", "c:\\x", "..", "a.b"})
        EXPECT_FALSE(mp_scenario_name_valid(bad)) << bad;
}

// A server that speaks the logon from a thread: it greets a joiner with its
// challenge and version, checks a password proof and records what it got.
class ScriptedServer {
public:
    ScriptedServer(int32_t challenge, std::string password, const char* version)
        : challenge_(challenge), password_(std::move(password)) {
        // Port 0 lets the system pick a free port, which port() then reports to the test.
        session_ = platform::NetSession::host(0, "scripted", 4);
        port_ = session_->port();
        hello_ = std::make_unique<mpm_logon_ok>(0, 0, "", "", "", 1, 1, challenge, 0, 0);
        mp_text_put(hello_->w.version, version);
        mp_text_put(hello_->w.scenario, "MP0001");
        // Started last and in the body: run uses hello_, and also stop_, mutex_ and received_,
        // which are declared after thread_ and would not be built yet in the initialiser list.
        thread_ = std::thread([this] { run(); });
    }
    // The thread works on the members, so it has to end before they are destroyed.
    ~ScriptedServer() {
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return port_; }
    // Hands out a copy made under the lock, as the thread may be adding blocks meanwhile.
    std::vector<std::vector<uint8_t>> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int count_of(int32_t type) {
        int n = 0;
        // Byte 0 is the channel and byte 1 the message type; five bytes hold the channel and a
        // four-byte header.
        for (const auto& b : received())
            if (b.size() >= 5 && b[1] == type) ++n;
        return n;
    }

private:
    void send(int to, const mp_message& m) {
        std::vector<uint8_t> block(1, kChannelGame);
        const uint8_t* p = static_cast<const uint8_t*>(m.payload());
        block.insert(block.end(), p, p + m.payload_length());
        session_->send(to, block.data(), int(block.size()), true, true);
    }
    void run() {
        while (!stop_) {
            session_->poll();
            for (int j = session_->next_joiner(); j != -1; j = session_->next_joiner()) send(j, *hello_);
            int source;
            std::vector<uint8_t> block;
            while (session_->fetch(&source, &block)) {
                if (block.size() == 1 + sizeof(mpm_password_wire) && block[1] == kMpmPassword) {
                    uint8_t expected[32];
                    mp_password_proof(challenge_, password_.c_str(), expected);
                    // The proof follows the channel byte and the four-byte header, hence offset 5.
                    // A match sets the challenge to 0, which lets the client log on; after a
                    // mismatch the reply repeats the old challenge. No lock is needed, as hello_
                    // is used by this thread alone once it runs.
                    if (std::memcmp(expected, block.data() + 5, 32) == 0) hello_->w.challenge = 0;
                    send(source, *hello_);
                }
                std::lock_guard lock(mutex_);
                received_.push_back(block);
            }
            session_->flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int32_t challenge_;
    std::string password_;
    std::unique_ptr<platform::NetSession> session_;
    uint16_t port_ = 0;
    std::unique_ptr<mpm_logon_ok> hello_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> received_;
};

// The client's side of this process: a multiplayer client with its
// configuration, the update taking the server's messages.
class ClientConnect : public testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is replaced, so that TearDown can put the process-wide seams back.
        saved_shell_ = shell_seams;
        saved_mp_ = mp_seams;
        run_mode_reset();
        mp_client = true;
        ASSERT_TRUE(g_config.BuildDefaults("game_configMP.ini"));
        g_config.SetMPName("Ana");
        mp_seams.player_identity = [](mp_player_identity* out) {
            out->race = 4;
            out->caste = 2;
            std::strcpy(out->ship_name, "Skiff");
            return true;
        };
        shell_seams.mp_update = [](int) {
            // Messages from another session, or that come when the server entry is not in use, are
            // taken off the queue and dropped.
            while (auto m = mp_channel->Take(-1, -1))
                if (client_table[0].in_use() && m->session == client_table[0].session_id) receive(*m, client_table[0]);
            if (mp_channel && mp_channel->Session()) mp_channel->Session()->flush();
        };
        // Keys left over from another test could answer the password prompt.
        key_flush();
    }
    void TearDown() override {
        delete mp_channel;
        mp_channel = nullptr;
        shell_seams = saved_shell_;
        mp_seams = saved_mp_;
        run_mode_reset();
        key_flush();
    }
    void aim_at(const ScriptedServer& server) {
        g_config.SetMPLastServerAddress(("127.0.0.1:" + std::to_string(server.port())).c_str());
    }
    // Lets the client's last sends go out and the server take them in.
    void settle(ScriptedServer& server, int32_t type, int count) {
        // The client's session is flushed in mp_update, so its last sends need these calls after
        // mp_connect returns. The loop gives up silently after 2000 rounds and leaves the failure
        // to the caller's count.
        for (int i = 0; i < 2000 && server.count_of(type) < count; ++i) {
            shell_seams.mp_update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    test_support::ScratchDir dir_;
    shell_seams_t saved_shell_;
    mp_seams_t saved_mp_;
};

TEST_F(ClientConnect, WithoutAPasswordTheClientLogsOnAsThePlayerTheServerNamed) {
    ScriptedServer server(0, "", "2.11.07");
    aim_at(server);
    ASSERT_TRUE(mp_connect());
    EXPECT_EQ(own_slot, 1);
    EXPECT_STREQ(scenario_name, "MP0001");
    EXPECT_EQ(uint32_t{client_table[0].peer_address.ipv4}, 0x0100007fu);  // a copy: the address is packed
    settle(server, kMpmLogonOk, 1);
    ASSERT_EQ(server.count_of(kMpmLogonOk), 1);
    EXPECT_EQ(server.count_of(kMpmPassword), 0);
    const auto block = server.received().back();
    // The first byte is the channel and not part of the message.
    const mpm_logon_ok logon(block.data() + 1, int(block.size()) - 1);
    EXPECT_STREQ(logon.w.player_name, "Ana");
    EXPECT_STREQ(logon.w.ship_name, "Skiff");
    EXPECT_EQ(logon.w.player_number, 1);
    EXPECT_EQ(logon.w.race, 4);
    EXPECT_EQ(logon.w.caste, 2);
}

TEST_F(ClientConnect, TheCommandLinePasswordIsProvenOnTheFirstReply) {
    ScriptedServer server(4242, "s3cret", "2.11.07");
    aim_at(server);
    std::strcpy(connect_password, "s3cret");
    ASSERT_TRUE(mp_connect());
    settle(server, kMpmLogonOk, 1);
    EXPECT_EQ(server.count_of(kMpmPassword), 1);
    EXPECT_EQ(server.count_of(kMpmLogonOk), 1);
}

TEST_F(ClientConnect, AWrongPasswordBringsThePromptAndEscapeLogsOff) {
    ScriptedServer server(4242, "s3cret", "2.11.07");
    aim_at(server);
    std::strcpy(connect_password, "wrong");
    // The lambda below captures nothing, so the list it fills has to be static, and it is cleared
    // in case the test runs again.
    static std::vector<std::string> prompts;
    prompts.clear();
    mp_seams.popup_prompt = [](const char* title, const char* line) { prompts.push_back(std::string(title) + "|" + line); };
    // mp_connect returns only when the prompt is settled, so the keys are queued beforehand.
    // Backspace on an empty entry leaves just the cursor, seen below as the underscore.
    key_push(0x0E);  // a backspace: the prompt shows
    key_push(0x01);  // then Escape
    EXPECT_FALSE(mp_connect());
    settle(server, kMpmLogoff, 1);
    EXPECT_EQ(server.count_of(kMpmPassword), 1) << "the command line's password, once";
    EXPECT_EQ(server.count_of(kMpmLogoff), 1);
    EXPECT_EQ(server.count_of(kMpmLogonOk), 0);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "MP_SERVER_PASSWORD|_");
    EXPECT_FALSE(client_table[0].in_use()) << "the server entry is removed";
}

TEST_F(ClientConnect, AnotherVersionFailsTheConnectionAndTheProgramEnds) {
    ScriptedServer server(0, "", "2.10.00");
    aim_at(server);
    static std::vector<std::string> shown;
    shown.clear();
    mp_seams.popup_open = [](const char* name) { shown.push_back(name); };
    mp_seams.popup_message = [](const char* text) { shown.push_back(text); };
    EXPECT_EQ(mp_client_main(), 1);
    EXPECT_FALSE(mp_connection.version_accepted);
    EXPECT_FALSE(connect_given);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "MP_CLIENT_CONNECTING");
    EXPECT_EQ(shown.back(), "CLIENT VERSION 2.11.07 INCOMPATIBLE WITH SERVER VERSION 2.10.00|OK");
    EXPECT_EQ(server.count_of(kMpmLogonOk), 0);
}

TEST_F(ClientConnect, ALogonReplyWithABadScenarioNameIsDropped) {
    client_table_reset();
    client_table[0].session_id = 0;
    std::strcpy(scenario_name, "MP0000");
    mpm_logon_ok reply(0, 0, "", "", "", 3, 9, 0, 0, 0);
    mp_text_put(reply.w.scenario, "../x");
    const auto m = SessionChannel::Message::Create(0, kChannelGame, reply.payload_length(), reply.payload());
    receive(*m, client_table[0]);
    EXPECT_EQ(own_slot, -1);
    EXPECT_STREQ(scenario_name, "MP0000");
    // Changing just the scenario makes the same reply pass, so the bad name alone had kept both
    // the slot and the name from being taken.
    mp_text_put(reply.w.scenario, "MP0002");
    const auto good = SessionChannel::Message::Create(0, kChannelGame, reply.payload_length(), reply.payload());
    receive(*good, client_table[0]);
    EXPECT_EQ(own_slot, 3);
    EXPECT_STREQ(scenario_name, "MP0002");
}

}  // namespace
