// Remote administration on real sessions over 127.0.0.1: the hello, the
// password before every command, the player list, bans, refusals with their
// back-off, and a tool that never holds a player slot.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "enginemp/mp_remote_admin.h"
#include "enginemp/mp_secure_logon.h"
#include "enginemp/session/mp_ban_file.h"
#include "shell/game_clocks.h"
#include "shell/startup.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using bytes = std::vector<uint8_t>;

// Lays out a block as 32-bit integers followed by the raw bytes of the tail. The integers are
// copied in the machine's own order, so on a little-endian machine 1 becomes 01 00 00 00. The
// tests also build the expected replies with it.
bytes request(std::initializer_list<int32_t> ints, const std::string& tail = "") {
    bytes b;
    for (int32_t v : ints) {
        uint8_t le[4];
        std::memcpy(le, &v, 4);
        b.insert(b.end(), le, le + 4);
    }
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// The length goes before the characters and no closing zero is sent: "s3cret" gives the command, 6
// and six bytes.
bytes password_request(const std::string& password) {
    return request({kRsaPassword, static_cast<int32_t>(password.size())}, password);
}

// The explicit length of 4 is needed because the address contains zero bytes; without it the
// string would end after 7f.
const std::string kLocalhost("\x7f\x00\x00\x01", 4);
const std::string kOtherAddress("\x0a\x00\x00\x07", 4);

// Runs administration tools and players against one server, all from 127.0.0.1. A tool is a raw
// client that talks on kChannelAdmin: greeted_tool joins and says hello, ask sends a request and
// collects its replies, and a password request comes before the commands. Waiting has to go
// through serve_until, because the plain run_until of the base does not serve the administration
// channel here. As all clients share one address, a back-off earned by one tool also meets the
// next.
class RemoteAdmin : public mp_test::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        game_directory_reset_for_tests();  // the ban file goes to the scratch directory
        scenario_name[0] = 0;
        std::strcpy(scenario_name, "MP0001");
        ASSERT_TRUE(remote_admin.Enable("s3cret"));
    }
    void TearDown() override {
        remote_admin.Disable();
        mp_server_settings.banned_addresses.clear();
        ServerFixture::TearDown();
        game_directory_reset_for_tests();
    }
    // Runs server and clients, the administration channel included.
    bool serve_until(const std::function<bool()>& done) {
        // Each pass serves the administration and flushes the answers before the condition is
        // looked at.
        return run_until([&] {
            remote_admin_service();
            channel_->Session()->flush();
            return done();
        });
    }
    test_support::ScratchDir dir_;
    void say(mp_test::RawClient& tool, const bytes& b) {
        tool.channel.SendBlock(platform::kNetHostSessionId, kChannelAdmin, b.data(), static_cast<int>(b.size()), true,
                               false);
        tool.channel.Session()->flush();
    }
    // Picks out the administration blocks, since the inbox also holds game messages such as the
    // logon.
    static std::vector<bytes> replies(const mp_test::RawClient& tool) {
        std::vector<bytes> r;
        for (const auto& [ch, b] : tool.inbox)
            if (ch == kChannelAdmin) r.push_back(b);
        return r;
    }
    // A block shorter than four bytes gives -1, so it is not taken for a reply with a real code.
    static int32_t code(const bytes& b) {
        int32_t c = -1;
        if (b.size() >= 4) std::memcpy(&c, b.data(), 4);
        return c;
    }
    // A tool that joined and said hello; its replies so far are cleared.
    mp_test::RawClient& greeted_tool() {
        mp_test::RawClient& tool = add_client();
        // A session id of 0 or more means the join is complete; the tool waits for it before it
        // sends.
        EXPECT_TRUE(serve_until([&] { return tool.channel.Session()->own_id() >= 0; }));
        say(tool, request({kRsaHello, kRsaProtocol}));
        EXPECT_TRUE(serve_until([&] { return replies(tool).size() == 1; }));
        // Drops the version reply, so that a later count covers what comes after the hello.
        tool.inbox.clear();
        return tool;
    }
    // The tool leaves, and the server has seen it go.
    void leave(mp_test::RawClient& tool) {
        // Read first, because the next line destroys the client. The caller's reference to the
        // tool must not be used afterwards.
        const int id = tool.channel.Session()->own_id();
        std::erase_if(clients_, [&](const auto& c) { return c.get() == &tool; });
        uint32_t ipv4;
        uint16_t port;
        EXPECT_TRUE(serve_until([&] { return !channel_->Session()->peer_address(id, &ipv4, &port); }));
    }
    // Sends the request and waits for n replies (the last reply's code given).
    std::vector<bytes> ask(mp_test::RawClient& tool, const bytes& b, int32_t last_code) {
        // Old replies must go first, or one with the same code would end the wait at once.
        tool.inbox.clear();
        say(tool, b);
        EXPECT_TRUE(serve_until([&] {
            auto r = replies(tool);
            // The wait ends on the code of the newest reply, so a list has to be asked for with
            // the code that closes it, such as kRsaListEnd. Whatever arrived before that is
            // returned with it.
            return !r.empty() && code(r.back()) == last_code;
        }));
        return replies(tool);
    }
};

using mp_test::RawClient;

TEST_F(RemoteAdmin, HelloOneGetsTheVersionAndHelloTwoIsDropped) {
    RawClient& tool = add_client();
    ASSERT_TRUE(serve_until([&] { return tool.channel.Session()->own_id() >= 0; }));
    say(tool, request({kRsaHello, 1}));
    ASSERT_TRUE(serve_until([&] { return !replies(tool).empty(); }));
    // The reply code 2 as four bytes, then the text "2.11.07" with its closing zero.
    const bytes expected = {2, 0, 0, 0, '2', '.', '1', '1', '.', '0', '7', 0};
    EXPECT_EQ(replies(tool)[0], expected);
    // The hello alone gives the tool the role; authorised() stays false until the password has
    // been accepted.
    EXPECT_NE(remote_admin.admin_session(), -1);
    EXPECT_FALSE(remote_admin.authorised());
    EXPECT_EQ(clients_connected, 0) << "the slot it was given at the door is free again";

    RawClient& other = add_client();
    ASSERT_TRUE(serve_until([&] { return other.channel.Session()->own_id() >= 0; }));
    say(other, request({kRsaHello, 2}));
    ASSERT_TRUE(serve_until([&] { return other.lost(); }));
    EXPECT_TRUE(replies(other).empty());
}

TEST_F(RemoteAdmin, EveryCommandIsRefusedBeforeThePassword) {
    for (int32_t command : {kRsaPlayerList, kRsaBan, kRsaUnban, kRsaBanList, kRsaLoopback}) {
        SCOPED_TRACE(command);
        mp_backoff_note_success(0x0100007fu);
        RawClient& tool = greeted_tool();
        // The address makes the ban and unban requests complete, so they are refused for the
        // missing password and not for their form.
        say(tool, request({command}, kLocalhost));
        ASSERT_TRUE(serve_until([&] { return tool.lost(); }));
        EXPECT_TRUE(replies(tool).empty());
        EXPECT_TRUE(mp_server_settings.banned_addresses.empty());
        EXPECT_EQ(remote_admin.admin_session(), -1);
    }
}

TEST_F(RemoteAdmin, AWrongPasswordAnswersFourAndTheNextCommandDisconnects) {
    RawClient& tool = greeted_tool();
    auto r = ask(tool, password_request("guess"), kRsaPasswordWrong);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], request({kRsaPasswordWrong}));
    // A wrong password takes the role away but leaves the connection open, so the answer can be
    // read. The next command then comes from a tool without the role and ends the session.
    EXPECT_EQ(remote_admin.admin_session(), -1);
    say(tool, request({kRsaPlayerList}));
    ASSERT_TRUE(serve_until([&] { return tool.lost(); }));
}

TEST_F(RemoteAdmin, AfterAFailureTheAddressWaitsForTheBackOff) {
    RawClient& tool = greeted_tool();
    ask(tool, password_request("guess"), kRsaPasswordWrong);
    // At once again: the hello is not even looked at.
    say(tool, request({kRsaHello, 1}));
    ASSERT_TRUE(serve_until([&] { return tool.lost(); }));
    // The one reply is still the answer to the wrong password; the second hello got no version.
    EXPECT_EQ(replies(tool).size(), 1u);
    mp_logon_backoff_reset();  // as if the wait were over
    RawClient& again = greeted_tool();
    EXPECT_EQ(ask(again, password_request("s3cret"), kRsaPasswordRight).back(), request({kRsaPasswordRight}));
    EXPECT_TRUE(remote_admin.authorised());
}

TEST_F(RemoteAdmin, ThePasswordIsATextComparedWhole) {
    struct Case {
        std::string given;
        bool right;
    } cases[] = {{"s3cret", true},      {std::string("s3cret\0junk", 11), true}, {"s3cre", false},
                 {"s3cret!", false},    {"S3CRET", false},                         {"", false}};
    RawClient& tool = greeted_tool();
    // The same tool goes through all cases. It says hello again each time because a wrong password
    // has cost it the role, and the back-off is cleared because that failure would block the
    // hello. The case with "\0junk" is right since the comparison ends at the first zero; a
    // missing letter, an extra one or another letter case is wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        mp_logon_backoff_reset();
        ask(tool, request({kRsaHello, kRsaProtocol}), kRsaVersion);
        const int32_t want = c.right ? kRsaPasswordRight : kRsaPasswordWrong;
        EXPECT_EQ(code(ask(tool, password_request(c.given), want).back()), want);
    }
    // A length outside 0-254 is a wrong password, whatever follows.
    mp_logon_backoff_reset();
    ask(tool, request({kRsaHello, kRsaProtocol}), kRsaVersion);
    // All 255 bytes are really sent, so it is the length itself that is turned down. The tool gets
    // an answer here, unlike a request with fewer bytes than it announces, which drops it.
    EXPECT_EQ(code(ask(tool, request({kRsaPassword, 255}, std::string(255, 'x')), kRsaPasswordWrong).back()),
              kRsaPasswordWrong);
}

TEST_F(RemoteAdmin, TheAuthorisedToolListsPlayersBansAndPings) {
    RawClient& player = add_client();
    ASSERT_TRUE(serve_until([&] { return player.last_logon() != nullptr; }));
    player.send(mpm_logon_ok(4, 1, "Ana", "Skiff", "", 0, 0, 0, 0, 0));
    // The player must be fully admitted before the list is asked for, or the row would lack the
    // name and ship.
    ASSERT_TRUE(serve_until([&] { return player.count_of(kMpmLogonOk) == 2; }));
    RawClient& tool = greeted_tool();
    EXPECT_EQ(clients_connected, 1) << "the tool holds no player slot";
    ask(tool, password_request("s3cret"), kRsaPasswordRight);

    auto list = ask(tool, request({kRsaPlayerList}), kRsaListEnd);
    // Header, one row for the single player, and the end mark.
    ASSERT_EQ(list.size(), 3u);
    // The text has 26 characters; the length of 27 takes in its closing zero, as 24 does for the
    // 23 characters of the row.
    EXPECT_EQ(list[0], request({kRsaListHeader}, std::string("ROAM MP0001 : players 1/32", 27)));
    EXPECT_EQ(list[1], request({kRsaListRow}, std::string("Ana (Skiff) : 127.0.0.1", 24)));
    EXPECT_EQ(list[2], request({kRsaListEnd}));

    const bytes ping = request({kRsaLoopback, 99}, "anything");
    // A loopback comes back byte for byte, number and text included.
    EXPECT_EQ(ask(tool, ping, kRsaLoopback).back(), ping);

    // Banning twice keeps one entry; the player at that address is told and let go.
    EXPECT_EQ(ask(tool, request({kRsaBan}, kLocalhost), kRsaDone).back(), request({kRsaDone}));
    ask(tool, request({kRsaBan}, kLocalhost), kRsaDone);
    // The four bytes 7f 00 00 01 read as a little-endian integer give 0x0100007f.
    EXPECT_EQ(mp_server_settings.banned_addresses, std::vector<uint32_t>{0x0100007fu});
    // The tool shares the banned address but keeps its session, and the rest of the test runs
    // through it.
    ASSERT_TRUE(serve_until([&] { return player.count_of(kMpmBanNotice) >= 1 && player.lost(); }));
    EXPECT_EQ(clients_connected, 0);
    EXPECT_EQ(dir_.read(kBanFile), "127.0.0.1\n");
    // Emptying the list in memory first means that the entry found after the load came from the
    // file.
    mp_server_settings.banned_addresses.clear();
    mp_bans_load();
    EXPECT_EQ(mp_server_settings.banned_addresses, std::vector<uint32_t>{0x0100007fu}) << "read back";
    auto bans = ask(tool, request({kRsaBanList}), kRsaDone);
    ASSERT_EQ(bans.size(), 2u);
    EXPECT_EQ(bans[0], request({kRsaBanEntry}, kLocalhost));

    // Unbanning an address that is not banned still answers done.
    ask(tool, request({kRsaUnban}, kOtherAddress), kRsaDone);
    ask(tool, request({kRsaUnban}, kLocalhost), kRsaDone);
    EXPECT_TRUE(mp_server_settings.banned_addresses.empty());
    // Lifting the last ban rewrites the file as empty, so a later load brings nothing back.
    EXPECT_EQ(dir_.read(kBanFile), "");
    // An empty list is just the closing done, where the list with one entry had two replies.
    EXPECT_EQ(ask(tool, request({kRsaBanList}), kRsaDone).size(), 1u);
    EXPECT_FALSE(tool.lost());
}

TEST_F(RemoteAdmin, MalformedRequestsDropTheSender) {
    // The string literal in the ban case ends at its zero byte, so a single byte of the address is
    // sent.
    const bytes cases[] = {
        {1, 0},                                  // a command cut short
        request({kRsaHello}),                    // hello without its protocol number
        request({kRsaBan}, "\x7f\x00"),          // an address cut short
        request({kRsaPassword, 6}, "s3c"),       // fewer password bytes than said
        request({99}),                           // no such command
        bytes(kRsaBufferBytes + 1, 0),           // longer than a request can be
    };
    for (const bytes& b : cases) {
        SCOPED_TRACE(b.size());
        mp_logon_backoff_reset();
        RawClient& tool = greeted_tool();
        // For all but the cut-short hello the tool proves the password first, so the drop is due
        // to the form of the request and not to missing rights.
        if (code(b) != kRsaHello) ask(tool, password_request("s3cret"), kRsaPasswordRight);
        tool.inbox.clear();
        say(tool, b);
        ASSERT_TRUE(serve_until([&] { return tool.lost(); }));
        EXPECT_TRUE(replies(tool).empty());
        EXPECT_TRUE(mp_server_settings.banned_addresses.empty());
    }
}

// The tool that said hello holds the role until it leaves or its time to
// prove the password runs out: a second hello meanwhile takes nothing and
// spoils nothing, and is not charged the back-off.
TEST_F(RemoteAdmin, AToolHoldsTheRoleFromItsHelloUntilItLeavesOrItsTimeRunsOut) {
    RawClient& first = greeted_tool();
    RawClient& second = add_client();
    ASSERT_TRUE(serve_until([&] { return second.channel.Session()->own_id() >= 0; }));
    // The role is already taken by the first tool, so this one is disconnected without a version
    // reply.
    say(second, request({kRsaHello, kRsaProtocol}));
    ASSERT_TRUE(serve_until([&] { return second.lost(); }));
    EXPECT_TRUE(replies(second).empty());
    // The back-off goes by address and both tools share one; charging the second hello would shut
    // out the password the first tool sends next.
    EXPECT_FALSE(mp_backoff_active(0x0100007fu, game_time_ms())) << "the second hello failed at nothing";
    EXPECT_EQ(ask(first, password_request("s3cret"), kRsaPasswordRight).back(), request({kRsaPasswordRight}));

    RawClient& third = add_client();
    ASSERT_TRUE(serve_until([&] { return third.channel.Session()->own_id() >= 0; }));
    say(third, request({kRsaHello, kRsaProtocol}));
    ASSERT_TRUE(serve_until([&] { return third.lost(); }));
    EXPECT_TRUE(replies(third).empty());
    // A hello that comes after the password does not disturb the authorised tool either: its
    // rights stay and the list still works.
    EXPECT_TRUE(remote_admin.authorised());
    EXPECT_EQ(code(ask(first, request({kRsaPlayerList}), kRsaListEnd).back()), kRsaListEnd);

    // The role is freed by the holder's leaving, and the next hello takes it.
    leave(first);
    RawClient& fourth = greeted_tool();
    EXPECT_EQ(remote_admin.admin_session(), fourth.channel.Session()->own_id());
    // A hello never followed by the password: the role is free once its time is over.
    remote_admin.Service(*channel_, game_time_ms() + kRsaPasswordWaitMs);
    ASSERT_TRUE(serve_until([&] { return fourth.lost(); }));
    EXPECT_EQ(remote_admin.admin_session(), -1);
    // Letting the time run out is charged as a failure, in contrast to the hello that met a taken
    // role.
    EXPECT_TRUE(mp_backoff_active(0x0100007fu, game_time_ms())) << "a tool that never proved the password failed";
}

TEST_F(RemoteAdmin, AFullServerCanStillBeAdministered) {
    // One player fills the server, so the tool joins beyond the limit.
    client_limit = 1;
    RawClient& player = add_client();
    ASSERT_TRUE(serve_until([&] { return player.last_logon() != nullptr; }));
    RawClient& tool = add_client();
    // The notice does not end the session at once. The tool still has time to say hello, and that
    // hello is what lets it stay.
    ASSERT_TRUE(serve_until([&] { return tool.got_notice("Too many clients, Please try later"); }));
    say(tool, request({kRsaHello, 1}));
    ASSERT_TRUE(serve_until([&] { return replies(tool).size() == 1; }));
    ask(tool, password_request("s3cret"), kRsaPasswordRight);
    EXPECT_EQ(ask(tool, request({kRsaPlayerList}), kRsaListEnd).size(), 3u);
    // Past the grace time the tool stays; a joiner that never said hello goes.
    RawClient& late = add_client();
    ASSERT_TRUE(serve_until([&] { return late.got_notice("Too many clients, Please try later"); }));
    // This client joined after the tool, so by the time it is let go the tool has been connected
    // for even longer.
    ASSERT_TRUE(serve_until([&] { return late.lost(); }));
    EXPECT_FALSE(tool.lost());
    EXPECT_EQ(clients_connected, 1);
}

TEST_F(RemoteAdmin, DisabledEveryBlockDisconnects) {
    remote_admin.Disable();
    RawClient& tool = add_client();
    ASSERT_TRUE(serve_until([&] { return tool.channel.Session()->own_id() >= 0; }));
    // The same hello that is answered when administration is enabled; here it ends the session
    // without a reply.
    say(tool, request({kRsaHello, 1}));
    ASSERT_TRUE(serve_until([&] { return tool.lost(); }));
    EXPECT_TRUE(replies(tool).empty());
}

TEST(RsaRequestReader, ReadsStayInsideTheBlock) {
    // Seven bytes: the first read takes four and leaves three, too few for another integer.
    const uint8_t block[] = {1, 0, 0, 0, 9, 8, 7};
    rsa_request_reader r;
    r.set(block, sizeof block);
    int32_t v = 0;
    ASSERT_TRUE(r.read_int(&v));
    EXPECT_EQ(v, 1);
    uint8_t three[3];
    EXPECT_FALSE(r.read_int(&v)) << "three bytes left";
    // Three bytes would still fit, but the failed read before has closed the reader until set is
    // called again.
    EXPECT_FALSE(r.read_bytes(three, 3)) << "a failed reader stays failed";
    r.set(block, sizeof block);
    // A negative length is refused even on a freshly set reader.
    EXPECT_FALSE(r.read_bytes(three, -1));
}

TEST(RsaReplyWriter, ATextIsCutToTheStorage) {
    rsa_reply_writer w;
    w.write_int(9);
    // With the four bytes of the integer this is more than the storage holds. The text is cut so
    // that the last byte is still its closing zero.
    const std::string long_text(2000, 'a');
    w.write_text(long_text.c_str());
    EXPECT_EQ(w.length(), kRsaBufferBytes);
    EXPECT_EQ(w.data()[kRsaBufferBytes - 1], 0);
    // With the storage full, a further write leaves the length as it is.
    w.write_int(1);
    EXPECT_EQ(w.length(), kRsaBufferBytes);
}

}  // namespace
