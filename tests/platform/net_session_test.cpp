// Game sessions: the bandwidth limits are set from whichever thread decides
// them while the sessions poll on theirs (run under -DGAME_SANITIZE=thread to
// see a race).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "platform/net/net_session.h"

namespace {

TEST(NetSession, BandwidthLimitsSetOnOneThreadReachAPollOnAnotherWhole) {
    auto host = platform::NetSession::host(0, "limits", 4);
    ASSERT_TRUE(host);
    std::atomic<bool> torn{false};
    std::thread setter([&] {
        for (uint32_t i = 1; i <= 2000; ++i) {
            platform::NetSession::set_bandwidth_limits(i * 8, i * 8);
            uint32_t out = 0, in = 0;
            platform::NetSession::bandwidth_limits(&out, &in);
            if (out != in) torn = true;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        host->poll();
        uint32_t out = 0, in = 0;
        platform::NetSession::bandwidth_limits(&out, &in);
        if (out != in) torn = true;
    }
    setter.join();
    EXPECT_FALSE(torn) << "both figures are read as one pair";
    uint32_t out = 0, in = 0;
    platform::NetSession::bandwidth_limits(&out, &in);
    EXPECT_EQ(out, 16000u);
    EXPECT_EQ(in, 16000u);
    platform::NetSession::set_bandwidth_limits(0, 0);
}

}  // namespace

namespace {

// Connects that are never completed (the joiner sends its connect, then never
// reads again) hold the host's places only briefly: a joiner that keeps
// trying gets in long before the transport's half-minute timeout.
TEST(NetSession, AbandonedConnectsFreeTheirPlacesForTheNextJoiner) {
    auto host = platform::NetSession::host(0, "abandoned", 2);
    ASSERT_TRUE(host);
    const std::string url = "SESSION://UDP@127.0.0.1:" + std::to_string(host->port()) + "/";
    std::vector<std::unique_ptr<platform::NetSession>> abandoned;
    for (int i = 0; i < 2; ++i) abandoned.push_back(platform::NetSession::join(url));
    // Both connects are queued at the host before the real joiner's.
    for (const auto& a : abandoned) ASSERT_TRUE(a);

    const auto start = std::chrono::steady_clock::now();
    const auto limit = start + std::chrono::seconds(20);
    std::unique_ptr<platform::NetSession> joiner = platform::NetSession::join(url);
    int attempts = 1;
    while (!joiner->joined() && std::chrono::steady_clock::now() < limit) {
        host->wait(10);
        host->poll();
        joiner->poll();
        if (joiner->error() != 0) {  // the transport gave up: try again, as a player would
            joiner = platform::NetSession::join(url);
            ++attempts;
        }
    }
    EXPECT_TRUE(joiner->joined()) << "still out after 20 s and " << attempts << " attempts";
}

}  // namespace

namespace {

using clock_type = std::chrono::steady_clock;

// A host and a joiner that has joined it, with its id at the host.
struct joined_pair {
    std::unique_ptr<platform::NetSession> host, joiner;
    int id = -1;
};

joined_pair join_a_host(const char* name) {
    joined_pair p;
    p.host = platform::NetSession::host(0, name, 2);
    if (!p.host) return p;
    p.joiner = platform::NetSession::join("SESSION://UDP@127.0.0.1:" + std::to_string(p.host->port()) + "/");
    if (!p.joiner) return p;
    const auto limit = clock_type::now() + std::chrono::seconds(20);
    while ((p.id < 0 || !p.joiner->joined()) && clock_type::now() < limit) {
        p.host->wait(10);
        p.host->poll();
        p.joiner->poll();
        if (p.id < 0) p.id = p.host->next_joiner();
    }
    return p;
}

void drain(platform::NetSession& s) {
    int source = 0;
    std::vector<uint8_t> bytes;
    while (s.fetch(&source, &bytes)) {
    }
}

// Polls the host until the peer has left it; false when the time ran out first.
bool seen_leaving(platform::NetSession& host, int id, std::chrono::seconds limit) {
    const auto end = clock_type::now() + limit;
    while (clock_type::now() < end) {
        host.wait(10);
        host.poll();
        drain(host);
        for (int gone = host.next_leaver(); gone != -1; gone = host.next_leaver())
            if (gone == id) return true;
    }
    return false;
}

// A joiner that closes its session is seen gone by the host at once, however
// it closed: never only when the host's patience with a silent peer runs out.
TEST(NetSession, AJoinerThatClosesIsSeenGoneAtOnceHoweverItClosed) {
    const uint8_t block[] = {1, 2, 3, 4};
    const struct {
        const char* way;
        bool disconnect_first;  // the owner asked for the disconnect before closing (the game's channel does)
        bool block_unsent;      // a reliable block still waits to go out
    } ways[] = {
        {"closed", false, false},
        {"disconnect asked, then closed", true, false},
        {"disconnect asked with a block unsent, then closed", true, true},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        joined_pair p = join_a_host("leave");
        ASSERT_TRUE(p.joiner && p.joiner->joined());
        ASSERT_GE(p.id, 0);
        if (w.block_unsent) p.joiner->send(platform::kNetHostSessionId, block, sizeof block, true, true);
        if (w.disconnect_first) p.joiner->disconnect(-1);
        p.joiner.reset();
        // Well inside the host's patience with a silent peer (20 s at the least).
        EXPECT_TRUE(seen_leaving(*p.host, p.id, std::chrono::seconds(10))) << "the host did not see the joiner go";
    }
}

// A joiner stops reading (a player's machine stalled on slow frames) while
// the host keeps sending it reliable blocks, after two seconds of a game
// under way, in which the transport has measured the loopback's short round
// trip (its retries then come quickly, and only its patience keeps the peer).
// True when the host gave the joiner up within the stall.
bool play_then_stall(joined_pair& p, int* sent, int* received, std::chrono::seconds stall) {
    const uint8_t block[] = {1, 2, 3, 4};
    const auto playing_ends = clock_type::now() + std::chrono::seconds(2);
    while (clock_type::now() < playing_ends) {
        p.host->send(p.id, block, sizeof block, true, true);
        p.joiner->send(platform::kNetHostSessionId, block, sizeof block, true, true);
        ++*sent;
        p.host->flush();
        p.joiner->flush();
        p.host->wait(5);
        p.host->poll();
        p.joiner->wait(5);
        p.joiner->poll();
        drain(*p.host);
    }
    int source = 0;
    std::vector<uint8_t> bytes;
    while (p.joiner->fetch(&source, &bytes)) ++*received;
    const auto stall_ends = clock_type::now() + stall;
    while (clock_type::now() < stall_ends) {
        p.host->send(p.id, block, sizeof block, true, true);
        ++*sent;
        p.host->flush();
        p.host->wait(100);
        p.host->poll();
        drain(*p.host);
        if (p.host->next_leaver() == p.id) return true;
    }
    return false;
}

// Twelve seconds without reading: the joiner is still in the session when it
// reads again, and gets every block.
TEST(NetSession, AJoinerThatStallsSomeSecondsStaysInTheSession) {
    joined_pair p = join_a_host("stall");
    ASSERT_TRUE(p.joiner && p.joiner->joined());
    int sent = 0, received = 0;
    EXPECT_FALSE(play_then_stall(p, &sent, &received, std::chrono::seconds(12)))
        << "the host gave the stalled joiner up";
    const auto limit = clock_type::now() + std::chrono::seconds(10);
    while (received < sent && p.joiner->error() == 0 && clock_type::now() < limit) {
        p.joiner->wait(10);
        p.joiner->poll();
        p.host->poll();
        int source = 0;
        std::vector<uint8_t> bytes;
        while (p.joiner->fetch(&source, &bytes)) ++received;
    }
    EXPECT_EQ(p.joiner->error(), 0);
    EXPECT_EQ(received, sent);
}

// Silent for half a minute and more: the host gives the joiner up, and its
// place is free for the next one.
TEST(NetSession, AJoinerSilentForHalfAMinuteIsGivenUp) {
    joined_pair p = join_a_host("silent");
    ASSERT_TRUE(p.joiner && p.joiner->joined());
    int sent = 0, received = 0;
    EXPECT_TRUE(play_then_stall(p, &sent, &received, std::chrono::seconds(40)))
        << "the host still keeps the silent joiner";
}

}  // namespace
