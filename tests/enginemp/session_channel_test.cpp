// The session channel on real sessions over 127.0.0.1: blocks to oneself,
// blocks by source and channel, a peer that leaves, session URLs and the
// connection speed classes.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"
#include "platform/net/net_session.h"

namespace {

using platform::NetSession;

std::string url_of(uint16_t port) { return "SESSION://UDP@127.0.0.1:" + std::to_string(port) + "/"; }

// Calls done about once a millisecond until it returns true, and gives up after ten seconds. It
// runs on the test's own thread and pumps nothing itself, so a condition that waits for traffic
// has to poll the channels inside done.
template <class F>
bool spin_until(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(SessionUrls, OnlyTheSessionFormIsTaken) {
    struct row {
        const char* url;
        bool ok;
    };
    // The accepted rows reach the edges: octets 255 and 0, and port 1. The refused ones each break
    // one thing, such as the closing slash, text after it, an octet of 256, a port of 0 or 65536,
    // a leading zero, a space, a missing octet, the scheme's case or a sign.
    const row rows[] = {
        {"SESSION://UDP@127.0.0.1:2302/", true},   {"SESSION://UDP@10.1.255.0:1/", true},
        {"SESSION://UDP@127.0.0.1:2302", false},   {"SESSION://UDP@127.0.0.1:2302/x", false},
        {"SESSION://UDP@256.0.0.1:2302/", false},  {"SESSION://UDP@127.0.0.1:65536/", false},
        {"SESSION://UDP@127.0.0.1:0/", false},     {"SESSION://UDP@127.0.0.01:2302/", false},
        {"SESSION://UDP@ 127.0.0.1:2302/", false}, {"SESSION://UDP@127.0.0:2302/", false},
        {"session://UDP@127.0.0.1:2302/", false},  {"SESSION://UDP@-1.0.0.1:2302/", false},
    };
    for (const row& r : rows) {
        uint32_t ip = 0;
        uint16_t port = 0;
        EXPECT_EQ(platform::parse_session_url(r.url, &ip, &port), r.ok) << r.url;
    }
    uint32_t ip;
    uint16_t port;
    // An ASSERT, because ip and port have no initial value: the text below may be built only once
    // the parse has filled them.
    ASSERT_TRUE(platform::parse_session_url("SESSION://UDP@10.1.255.7:2302/", &ip, &port));
    EXPECT_EQ(platform::session_peer_text(ip, port), "UDP@10.1.255.7:2302");
    // Without a port the URL is refused before there is a session, and join returns null.
    EXPECT_EQ(NetSession::join("SESSION://UDP@127.0.0.1/"), nullptr);
}

// A host on a free port and a client that has joined it.
bool joined_on_loopback(SessionChannel& host, SessionChannel& client) {
    host.SetSession(NetSession::host(0, "test", 8));
    // The host was opened with port 0, so its real port is known only from the session. That is
    // why the host has to be set up before the client's URL can be built.
    client.SetSession(NetSession::join(url_of(host.Session()->port())));
    return spin_until([&] {
        host.Poll();
        client.Poll();
        return client.Session()->joined();
    });
}

TEST(SessionChannelLoopback, BlocksFindTheirWayBySourceAndChannel) {
    SessionChannel host, client;
    ASSERT_TRUE(joined_on_loopback(host, client));
    const int me = client.Session()->own_id();
    EXPECT_GT(me, 0);
    EXPECT_EQ(host.Session()->next_joiner(), me);
    // rfind with position 0 tests for a prefix. The client's own port is not known beforehand, so
    // only the part before it is compared.
    EXPECT_EQ(host.Session()->peer_text(me).rfind("UDP@127.0.0.1:", 0), 0u);

    // To oneself: back through the next Take, with oneself as source.
    ASSERT_TRUE(host.Send(0, kChannelGame, "self", 5, 0));
    // The length of 5 counts the terminating zero of "self", so the data that comes back can be
    // read as a C string. The other texts here are sent the same way.
    auto own = host.Take(0, kChannelGame);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->session, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(own->data.get()), "self");

    // Sent first but taken last: the Takes on the game channel must pass over this block and leave
    // it waiting.
    ASSERT_TRUE(client.Send(0, kChannelAdmin, "admin", 6, kDeliveryReliable));
    ASSERT_TRUE(client.Send(0, kChannelGame, "one", 4, kDeliverySequenced | kDeliveryReliable));
    ASSERT_TRUE(client.Send(0, kChannelGame, "two", 4, kDeliveryReliable));
    client.Session()->flush();
    ASSERT_TRUE(spin_until([&] { host.Poll(); return host.queued() == 3; }));
    // The first Take names the source and the second takes from anyone with -1. Both must follow
    // the order of sending, "one" before "two".
    auto first = host.Take(me, kChannelGame);
    auto second = host.Take(-1, kChannelGame);
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(reinterpret_cast<const char*>(first->data.get()), "one");
    EXPECT_STREQ(reinterpret_cast<const char*>(second->data.get()), "two");
    // The administration block still waits here and -1 accepts every channel, so null can only
    // come from the source not matching.
    EXPECT_EQ(host.Take(me + 1, -1), nullptr);
    auto admin = host.Take(-1, kChannelAdmin);
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin->length, 6);

    platform::NetPeerStats stats;
    EXPECT_TRUE(host.Session()->peer_stats(me, &stats));
    EXPECT_LE(stats.packet_loss, 1.0f);
}

TEST(SessionChannelLoopback, APeerThatLeftIsReportedOnceAndItsBlocksGo) {
    SessionChannel host;
    host.SetSession(NetSession::host(0, "test", 8));
    // Held by pointer so that the client can be destroyed in the middle of the test while the host
    // lives on.
    auto client = std::make_unique<SessionChannel>();
    client->SetSession(NetSession::join(url_of(host.Session()->port())));
    ASSERT_TRUE(spin_until([&] {
        host.Poll();
        client->Poll();
        return client->Session()->joined();
    }));
    const int id = client->Session()->own_id();
    client->Send(0, kChannelGame, "late", 5, kDeliveryReliable);
    client->Session()->flush();
    ASSERT_TRUE(spin_until([&] { host.Poll(); return host.queued() == 1; }));
    // Nobody takes the block before the peer goes.
    client.reset();
    ASSERT_TRUE(spin_until([&] { host.Poll(); return host.queued() == 0; }));
    // The loss shows once: Send fails, and the error reads 1 and then 0, because taking it clears
    // it. Only after that does Send to the same id return true again, though the peer is still
    // gone.
    EXPECT_FALSE(host.Send(id, kChannelGame, "x", 2, kDeliveryReliable));
    EXPECT_EQ(host.TakeError(), 1);
    EXPECT_EQ(host.TakeError(), 0);
    EXPECT_TRUE(host.Send(id, kChannelGame, "x", 2, kDeliveryReliable)) << "handed to the session again";
}

TEST(SessionChannelLoopback, AJoinerKeepsItsHostsLastBlocksAfterTheHostHasDroppedIt) {
    SessionChannel host, client;
    ASSERT_TRUE(joined_on_loopback(host, client));
    const int id = client.Session()->own_id();
    // The parting notice, then the door: the client reads nothing until it has lost its host.
    host.Send(id, kChannelGame, "bye", 4, kDeliveryReliable);
    host.Session()->disconnect(id);
    host.Session()->flush();
    // The client's own Send is the probe: it succeeds while the host is there and fails once the
    // host is lost.
    ASSERT_TRUE(spin_until([&] {
        host.Poll();
        client.Poll();
        return !client.Send(0, kChannelGame, "?", 2, kDeliveryReliable);
    }));
    // A host drops the waiting blocks of a peer that left, as the test above shows; a joiner must
    // still find those of its host.
    const auto last = client.Take(0, kChannelGame);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(last->data.get()), "bye");
}

TEST(ConnectionSpeed, ClassesInBytesPerSecond) {
    // Classes 1 to 6 have a rate, for example 16000 for class 3. The numbers on either side, 0 and
    // 7, give 0, and so does -1.
    const int want[] = {0, 6500, 8000, 16000, 32000, 48000, 187500, 0};
    for (int c = 0; c <= 7; ++c) EXPECT_EQ(mp_connect_speed_bytes(c), want[c]) << c;
    EXPECT_EQ(mp_connect_speed_bytes(-1), 0);
}

}  // namespace

// What nobody would take never waits: channels other than the three, notices
// arriving at a host, and a source's blocks beyond its allowance.
TEST(SessionChannelLoopback, OnlyBlocksSomebodyTakesWaitAndEachSourceWithinItsAllowance) {
    SessionChannel host;
    host.SetSession(NetSession::host(0, "test", 8));
    // The host sends to itself, id 0, so each block comes back to its own queue, where none of
    // these six may stay.
    for (int channel : {0, 7, 124, 128, 255, kChannelNotice}) host.SendBlock(0, channel, "x", 2, false, false);
    host.SendBlock(0, kChannelAdmin, "a", 2, false, false);
    host.SendBlock(0, kChannelGame, "g", 2, false, false);
    host.Poll();
    EXPECT_EQ(host.queued(), 2u) << "the administration and game channels only";
    host.Clear();

    // Ten more than the allowance are sent; the surplus is dropped and the count stops at the
    // limit.
    for (int i = 0; i < kQueuedBlocksPerPeerMax + 10; ++i) host.SendBlock(0, kChannelGame, "g", 2, false, false);
    host.Poll();
    EXPECT_EQ(host.queued(), size_t(kQueuedBlocksPerPeerMax));
    ASSERT_TRUE(host.Take(0, kChannelGame));
    // One Take has freed one place, so of these two blocks only the first fits.
    host.SendBlock(0, kChannelGame, "g", 2, false, false);
    host.SendBlock(0, kChannelGame, "g", 2, false, false);
    host.Poll();
    EXPECT_EQ(host.queued(), size_t(kQueuedBlocksPerPeerMax)) << "room for one taken";
    host.Clear();

    const std::vector<char> big(8000, 'b');
    // Here the bytes are the limit. The expected count is the quotient rounded down, which holds
    // only while it is no more than the 200 blocks sent and the allowance in blocks.
    for (int i = 0; i < 200; ++i) host.SendBlock(0, kChannelGame, big.data(), 8000, false, false);
    host.Poll();
    EXPECT_EQ(host.queued(), size_t(kQueuedBytesPerPeerMax / 8000));
    host.Clear();

    // A joiner hears its host's notices.
    SessionChannel client;
    client.SetSession(NetSession::join(url_of(host.Session()->port())));
    ASSERT_TRUE(spin_until([&] {
        host.Poll();
        client.Poll();
        return client.Session()->joined();
    }));
    const int me = client.Session()->own_id();
    ASSERT_EQ(host.Session()->next_joiner(), me);
    host.SendBlock(me, kChannelNotice, "full", 5, false, true);
    host.SendBlock(me, 9, "odd", 4, false, true);
    host.Session()->flush();
    std::unique_ptr<SessionChannel::Message> notice;
    // The loop has no Poll: Take itself brings in what has arrived.
    ASSERT_TRUE(spin_until([&] { return (notice = client.Take(-1, kChannelNotice)) != nullptr; }));
    EXPECT_STREQ(reinterpret_cast<const char*>(notice->data.get()), "full");
    EXPECT_EQ(client.queued(), 0u);
}
