// A dedicated console server as a process on 127.0.0.1 and peers that speak
// the wire directly, as a hostile client would: connects left unfinished,
// blocks nobody takes, tows of other players' craft, chat floods, bans and a
// second administration tool.
// The server's debug log and its replies tell what it made of them.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_remote_admin.h"
#include "enginemp/session/mp_server_setup.h"
#include "tests/enginemp/line_follower.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

using mp_test::RawClient;

constexpr int kEarth = 3;  // the demo tree's region index of EARTHZ

template <class M, class W>
M from_wire(const W& w) {
    return M(reinterpret_cast<const uint8_t*>(&w), sizeof w);
}

mpm_send_chat chat(const std::string& text) {
    mpm_chat_wire w{};
    w.type = kMpmChat;
    std::snprintf(w.text, sizeof w.text, "%s", text.c_str());
    w.recipients = -1;
    return from_wire<mpm_send_chat>(w);
}

// The chat lines a peer was sent, in order.
std::vector<std::string> chat_heard(const RawClient& c) {
    std::vector<std::string> lines;
    for (const auto& [channel, b] : c.inbox)
        if (channel == kChannelGame && b.size() == sizeof(mpm_chat_wire) && b[0] == kMpmChat)
            lines.emplace_back(reinterpret_cast<const char*>(b.data() + 4));
    return lines;
}

bool heard(const RawClient& c, const std::string& line) {
    for (const std::string& l : chat_heard(c))
        if (l == line) return true;
    return false;
}

// Resident memory of a process in kB.
long resident_kb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// In the checked build the server's freed blocks wait in the address
// checker's quarantine (256 MB) before their memory is used again, so its
// resident size there says nothing of what it holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedMemoryWaits = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedMemoryWaits = true;
#else
constexpr bool kFreedMemoryWaits = false;
#endif
#else
constexpr bool kFreedMemoryWaits = false;
#endif

class ConsoleServer : public testing::Test {
protected:
    void SetUp() override {
        test_support::write_demo_data(dir_.path());
        test_support::write_server_setup(dir_.path(), 0);
    }
    void TearDown() override { unsetenv(kRemotePasswordVariable); }

    // The setup's client limit made smaller, before the start.
    void set_client_limit(int limit) {
        const std::filesystem::path setup = dir_.path() / "game_setupmp.ini";
        std::string text = dir_.read("game_setupmp.ini");
        const std::string key = "server_client_limit=32";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, key.size(), "server_client_limit=" + std::to_string(limit));
        std::ofstream(setup, std::ios::binary) << text;
    }
    // Starts the server (again) and waits for its port.
    void start() {
        peers_.clear();
        server_.reset();
        // A new log of the new run's own.
        std::filesystem::remove(dir_.path() / "server_debug.log");
        server_.emplace(BRELLIS_PATH, std::vector<std::string>{"-console", "-nms", "-l2"}, dir_.path(),
                        "server_out.txt");
        log_.emplace(dir_.path() / "server_debug.log");
        std::smatch started;
        ASSERT_TRUE(log_->wait_for(std::regex("Server \\([0-9.]+ : ([0-9]+)\\) MP0001 Init Succeeded"), 60000, &started))
            << dir_.read("server_out.txt");
        port_ = static_cast<uint16_t>(std::stoi(started[1]));
    }
    RawClient& join() {
        peers_.push_back(std::make_unique<RawClient>(port_));
        return *peers_.back();
    }
    // Pumps every peer and reads the log until the condition holds.
    bool pump_until(const std::function<bool()>& done, int limit_ms = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : peers_) p->pump();
            log_->poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string log_text() const {
        std::string text;
        for (const auto& l : log_->lines()) text += l.text + "\n";
        return text;
    }
    bool logged(const std::string& text) const {
        for (const auto& l : log_->lines())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // A peer that logs on as a player; its slot number.
    int log_on(RawClient& c, const std::string& name) {
        if (!pump_until([&] { return c.last_logon() != nullptr; })) return -1;
        const int slot = c.last_logon()->w.player_number;
        c.send(mpm_logon_ok(1, 2, name.c_str(), (name + "ship").c_str(), "", 0, 0, 0, 0, 0));
        if (!pump_until([&] { return logged(name + " (" + name + "ship) connected as player no"); })) return -1;
        return slot;
    }
    // A chat line of the peer's that comes back to it: everything it sent
    // before on the ordered stream has been dealt with.
    bool round_trip(RawClient& c, const std::string& marker) {
        c.send(chat(marker));
        return pump_until([&] { return heard(c, marker); });
    }

    test_support::ScratchDir dir_;
    std::optional<test_support::RunningProgram> server_;
    std::optional<mp_test::LineFollower> log_;
    uint16_t port_ = 0;
    std::vector<std::unique_ptr<RawClient>> peers_;
};

TEST_F(ConsoleServer, BlocksOnChannelsNobodyTakesAreDroppedAndNoticesFromAClientAreNeverRead) {
    start();
    RawClient& peer = join();
    ASSERT_GT(log_on(peer, "Flood"), 0);
    ASSERT_TRUE(round_trip(peer, "ready"));
    const long before = resident_kb(server_->pid());
    ASSERT_GT(before, 0);

    // Two bursts of 10,000 blocks of 2,000 bytes on a channel of nobody's.
    const std::vector<uint8_t> block(2000, 0xab);
    for (int burst = 0; burst < 2; ++burst) {
        for (int i = 0; i < 10000; ++i) {
            peer.channel.SendBlock(platform::kNetHostSessionId, 7, block.data(), static_cast<int>(block.size()), false,
                                   true);
            if (i % 50 == 0) peer.pump();
        }
        ASSERT_TRUE(round_trip(peer, "burst " + std::to_string(burst))) << "every block has reached the server";
    }
    const long after = resident_kb(server_->pid());
    RecordProperty("resident_kb_before", static_cast<int>(before));
    RecordProperty("resident_kb_after", static_cast<int>(after));
    if (!kFreedMemoryWaits) {
        EXPECT_LT(after - before, 16 * 1024) << "40 MB sent: " << before << " kB before, " << after << " kB after";
    }

    // A chat line on the notice channel is not read as a message.
    const mpm_send_chat notice = chat("on the notice channel");
    peer.channel.SendBlock(platform::kNetHostSessionId, kChannelNotice, notice.payload(), notice.payload_length(),
                           false, true);
    ASSERT_TRUE(round_trip(peer, "after the notice"));
    EXPECT_FALSE(heard(peer, "on the notice channel"));
    EXPECT_FALSE(peer.lost());
}

// Peers that take a slot and never log on lose it, and their connection, in
// bounded time: a player turned away while they held every slot gets in.
TEST_F(ConsoleServer, PeersThatNeverLogOnLoseTheirSlotsAndAPlayerGetsIn) {
    set_client_limit(2);
    start();
    RawClient& first = join();
    RawClient& second = join();
    ASSERT_TRUE(pump_until([&] { return first.last_logon() && second.last_logon(); }));
    RawClient& early = join();
    ASSERT_TRUE(pump_until([&] { return early.got_notice("Too many clients, Please try later"); }));

    EXPECT_TRUE(pump_until([&] { return first.lost() && second.lost(); }, 40000));
    EXPECT_TRUE(logged("did not log on within"));
    RawClient& player = join();
    EXPECT_GT(log_on(player, "Latecomer"), 0);
}

// Connects never completed (each sent, then never read again) take every
// place the transport has, yet a player who keeps trying gets in long
// before the transport's own half-minute timeout would free them (the
// joiner's own resends come 7.5 and 15.5 s after its first).
TEST_F(ConsoleServer, AbandonedConnectsKeepAPlayerOutOnlyBriefly) {
    start();
    const std::string url = "SESSION://UDP@127.0.0.1:" + std::to_string(port_) + "/";
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<platform::NetSession>> abandoned;
    for (int i = 0; i < 100; ++i) {
        abandoned.push_back(platform::NetSession::join(url));
        ASSERT_TRUE(abandoned.back());
    }
    RawClient* player = &join();
    int attempts = 1;
    const bool in = pump_until([&] {
        if (player->lost()) {  // the transport gave up: try again, as a player would
            peers_.pop_back();
            player = &join();
            ++attempts;
        }
        return player->last_logon() != nullptr;
    }, 60000);
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
    ASSERT_TRUE(in) << "still out after 60 s and " << attempts << " attempts";
    EXPECT_LT(waited.count(), 25) << attempts << " attempts";
    EXPECT_GT(log_on(*player, "Latecomer"), 0);
}

TEST_F(ConsoleServer, AClientCannotTowAnotherPlayersCraft) {
    start();
    RawClient& tug = join();
    const int tug_slot = log_on(tug, "Tug");
    RawClient& owner = join();
    const int owner_slot = log_on(owner, "Owner");
    ASSERT_GT(tug_slot, 0);
    ASSERT_GT(owner_slot, 0);
    const auto craft_of = [](RawClient& c, int slot) {
        mpm_create_object_wire w{};
        w.type = kMpmCreateObject;
        w.mp_id = static_cast<int16_t>(kClientIdBase + kClientIdSpan * slot);
        w.region = kEarth;
        w.class_index = 2;  // the fighter
        w.race = w.caste = 1;
        w.axis1[0] = w.axis2[1] = 1.0;
        c.send(from_wire<mpm_create_object>(w));
        return w.mp_id;
    };
    const int16_t tug_craft = craft_of(tug, tug_slot);
    const int16_t owned_craft = craft_of(owner, owner_slot);
    mpm_region_wire watch{kMpmObserveRegion, kEarth};
    owner.send(from_wire<mpm_observe_region>(watch));
    ASSERT_TRUE(round_trip(owner, "owner ready"));
    ASSERT_TRUE(round_trip(tug, "tug ready"));

    mpm_tractor_wire tow{kMpmTractor, tug_craft, owned_craft, static_cast<int8_t>(tug_slot)};
    tug.send(from_wire<mpm_tractor>(tow));
    const std::string refusal = "tractor " + std::to_string(tug_craft) + "," + std::to_string(owned_craft) +
                                " from player " + std::to_string(tug_slot) + " refused";
    EXPECT_TRUE(pump_until([&] { return logged(refusal); }, 15000));
    // Relayed, the tow would reach the owner before this line does.
    tug.send(chat("tow sent"));
    ASSERT_TRUE(pump_until([&] { return heard(owner, "tow sent"); }));
    EXPECT_EQ(owner.count_of(kMpmTractor), 0) << "the owner's craft is nobody's tow";
}

// A class index with no class behind it is refused, not fatal.
TEST_F(ConsoleServer, AnObjectOfAClassIndexWithoutAClassIsRefused) {
    start();
    RawClient& peer = join();
    const int slot = log_on(peer, "Maker");
    ASSERT_GT(slot, 0);
    mpm_create_object_wire w{};
    w.type = kMpmCreateObject;
    w.mp_id = static_cast<int16_t>(kClientIdBase + kClientIdSpan * slot);
    w.region = kEarth;
    w.class_index = 0;  // the demo tree's first object definition has no class
    w.race = w.caste = 1;
    w.axis1[0] = w.axis2[1] = 1.0;
    peer.send(from_wire<mpm_create_object>(w));
    EXPECT_TRUE(round_trip(peer, "still there"));
    EXPECT_TRUE(logged("from player " + std::to_string(slot) + " refused: class"));
}

TEST_F(ConsoleServer, ChatBeyondItsRateIsDroppedWithALogLine) {
    start();
    RawClient& peer = join();
    const int slot = log_on(peer, "Talker");
    ASSERT_GT(slot, 0);
    for (int i = 1; i <= 20; ++i) peer.send(chat("line " + std::to_string(i)));
    // The first refusal is written in full, the rest are summed up in one line.
    EXPECT_TRUE(pump_until([&] { return logged("chat 'line 6' from player " + std::to_string(slot) + " refused"); },
                           15000));
    EXPECT_FALSE(logged("chat 'line 7' from player"));
    // A later line gets through once the allowance has grown again.
    int probes = 0;
    ASSERT_TRUE(pump_until([&] {
        if (heard(peer, "probe")) return true;
        if (++probes % 250 == 0) peer.send(chat("probe"));
        return false;
    }));
    std::vector<std::string> lines;
    for (const std::string& l : chat_heard(peer))
        if (l.rfind("line ", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4", "line 5"}));
    EXPECT_TRUE(pump_until([&] { return logged("player " + std::to_string(slot) + ": "); }, 30000));
    std::smatch m;
    const std::string text = log_text();
    ASSERT_TRUE(std::regex_search(text, m, std::regex("player " + std::to_string(slot) +
                                                      ": ([0-9]+) more messages refused in [0-9]+ s")))
        << text;
    EXPECT_GE(std::stoi(m[1]), 14) << "lines 7 to 20 at least";
}

// 6,000 malformed blocks from one peer (fewer than a peer may have queued,
// so that none is dropped before it is read): the log takes the first of each
// period in full and sums up the rest, every block accounted for, at most two
// lines a period.
TEST_F(ConsoleServer, AFloodOfMalformedBlocksCostsTheLogAFewLines) {
    start();
    RawClient& peer = join();
    const int slot = log_on(peer, "Flooder");
    ASSERT_GT(slot, 0);
    constexpr int kBlocks = 6000;
    static_assert(kBlocks < kQueuedBlocksPerPeerMax);
    const uint8_t block[10] = {kMpmLogonOk, 0, 0, 0, 1, 2, 3, 4, 5, 6};  // a logon is far longer
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlocks; ++i) {
        peer.channel.SendBlock(platform::kNetHostSessionId, kChannelGame, block, sizeof block, true, false);
        if (i % 50 == 0) peer.pump();
    }
    const std::regex full("Malformed message dropped \\(2,10\\) from player " + std::to_string(slot));
    const std::regex summary("player " + std::to_string(slot) + ": ([0-9]+) more malformed blocks dropped");
    int accounted = 0, lines = 0;
    const bool all = pump_until([&] {
        accounted = lines = 0;
        for (const auto& l : log_->lines()) {
            std::smatch m;
            if (std::regex_search(l.text, full)) ++accounted, ++lines;
            if (std::regex_search(l.text, m, summary)) accounted += std::stoi(m[1]), ++lines;
        }
        return accounted == kBlocks;
    }, 90000);
    EXPECT_TRUE(all) << accounted << " of " << kBlocks << " blocks in the log";
    const auto periods = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began)
                             .count() / 10 + 1;
    EXPECT_LE(lines, 2 * periods) << lines << " lines in " << periods << " periods of 10 s";
    EXPECT_FALSE(peer.lost());
}

// The remote administration tool's requests and the replies it was sent.
struct Tool {
    RawClient& c;
    void say(std::initializer_list<int32_t> ints, const std::string& tail = "") {
        std::vector<uint8_t> b;
        for (int32_t v : ints) b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
        b.insert(b.end(), tail.begin(), tail.end());
        c.channel.SendBlock(platform::kNetHostSessionId, kChannelAdmin, b.data(), static_cast<int>(b.size()), true,
                            false);
        c.channel.Session()->flush();
    }
    void ban(int32_t command, const char* dotted) {
        in_addr a{};
        inet_pton(AF_INET, dotted, &a);
        std::vector<uint8_t> b(8);
        std::memcpy(b.data(), &command, 4);
        std::memcpy(b.data() + 4, &a.s_addr, 4);
        c.channel.SendBlock(platform::kNetHostSessionId, kChannelAdmin, b.data(), 8, true, false);
        c.channel.Session()->flush();
    }
    std::vector<int32_t> codes() const {
        std::vector<int32_t> r;
        for (const auto& [ch, b] : c.inbox)
            if (ch == kChannelAdmin && b.size() >= 4) r.push_back(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
        return r;
    }
    int count(int32_t code) const {
        int n = 0;
        for (int32_t v : codes()) n += v == code;
        return n;
    }
};

TEST_F(ConsoleServer, ABannedPlayerIsDisconnectedAndTheBanOutlastsARestart) {
    setenv(kRemotePasswordVariable, "adm1n", 1);
    start();
    RawClient& player = join();
    ASSERT_GT(log_on(player, "Banned"), 0);
    Tool tool{join()};
    ASSERT_TRUE(pump_until([&] { return tool.c.last_logon() != nullptr; }));
    tool.say({kRsaHello, kRsaProtocol});
    tool.say({kRsaPassword, 5}, "adm1n");
    ASSERT_TRUE(pump_until([&] { return tool.count(kRsaPasswordRight) == 1; }));
    tool.ban(kRsaBan, "10.1.2.3");
    tool.ban(kRsaBan, "127.0.0.1");
    ASSERT_TRUE(pump_until([&] { return tool.count(kRsaDone) == 2; }));
    EXPECT_TRUE(pump_until([&] { return player.count_of(kMpmBanNotice) == 1; }));
    EXPECT_TRUE(pump_until([&] { return player.lost(); }, 15000)) << "the banned player is shown the door";
    EXPECT_FALSE(tool.c.lost()) << "the tool holds no player slot";

    EXPECT_EQ(server_->stop(SIGTERM), 0);
    start();
    RawClient& again = join();
    EXPECT_TRUE(pump_until([&] { return again.count_of(kMpmBanNotice) == 1; })) << "still banned";
    EXPECT_EQ(again.last_logon(), nullptr);
}

TEST_F(ConsoleServer, OnceAToolIsAuthorisedAnotherToolsHelloTakesNothing) {
    setenv(kRemotePasswordVariable, "adm1n", 1);
    start();
    Tool first{join()};
    ASSERT_TRUE(pump_until([&] { return first.c.last_logon() != nullptr; }));
    first.say({kRsaHello, kRsaProtocol});
    first.say({kRsaPassword, 5}, "adm1n");
    ASSERT_TRUE(pump_until([&] { return first.count(kRsaPasswordRight) == 1; }));

    Tool second{join()};
    ASSERT_TRUE(pump_until([&] { return second.c.last_logon() != nullptr; }));
    second.say({kRsaHello, kRsaProtocol});
    EXPECT_TRUE(pump_until([&] { return second.c.lost(); }, 15000));
    EXPECT_EQ(second.count(kRsaVersion), 0);

    first.say({kRsaPlayerList});
    EXPECT_TRUE(pump_until([&] { return first.count(kRsaListEnd) == 1; }, 15000)) << "the first tool keeps its role";
    EXPECT_FALSE(first.c.lost());
}

// A stranger's hello between the tool's hello and its password takes nothing:
// the tool's password is right and the tool stays.
TEST_F(ConsoleServer, AHelloBetweenAToolsHelloAndItsPasswordTakesNothing) {
    setenv(kRemotePasswordVariable, "adm1n", 1);
    start();
    Tool tool{join()};
    Tool stranger{join()};
    ASSERT_TRUE(pump_until([&] { return tool.c.last_logon() && stranger.c.last_logon(); }));
    tool.say({kRsaHello, kRsaProtocol});
    ASSERT_TRUE(pump_until([&] { return tool.count(kRsaVersion) == 1; }));
    stranger.say({kRsaHello, kRsaProtocol});
    ASSERT_TRUE(pump_until([&] { return stranger.c.lost(); }, 15000));
    EXPECT_EQ(stranger.count(kRsaVersion), 0);

    tool.say({kRsaPassword, 5}, "adm1n");
    EXPECT_TRUE(pump_until([&] { return tool.count(kRsaPasswordRight) == 1; }, 15000));
    tool.say({kRsaPlayerList});
    EXPECT_TRUE(pump_until([&] { return tool.count(kRsaListEnd) == 1; }, 15000));
    EXPECT_FALSE(tool.c.lost());
}

}  // namespace
