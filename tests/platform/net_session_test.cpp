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
