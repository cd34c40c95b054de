// Game sessions: the bandwidth limits are set from whichever thread decides
// them while the sessions poll on theirs (run under -DGAME_SANITIZE=thread to
// see a race).
#include <gtest/gtest.h>

#include <atomic>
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
