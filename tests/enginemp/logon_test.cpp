// The logon on real sessions over 127.0.0.1: admission up to the limit, the
// password proof with its back-off, the ban at the door, the logoff, the
// statistics of a login, and blocks that are refused.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/mp_secure_logon.h"
#include "tests/enginemp/mp_test_fixture.h"

namespace {

using Logon = mp_test::ServerFixture;
using mp_test::RawClient;

// The client's logon as its connection loop sends it once the password is settled.
mpm_logon_ok client_logon(const char* name, int32_t login = 0) {
    // Race 4 and the ship name Skiff are relied on below, in the statistics replies and the chat
    // lines. Login 0 stands for a client without stored statistics.
    return mpm_logon_ok(4, 1, name, "Skiff", "face.tga", 0, 0, 0, 0, login);
}

TEST_F(Logon, ThirtyTwoAreAdmittedAndTheThirtyThirdIsToldAndDropped) {
    for (int i = 0; i < 32; ++i) add_client();
    // The server sends a logon reply as soon as a client connects, before the client has sent
    // anything. Waiting for it here keeps the logons below from going out too early.
    ASSERT_TRUE(run_until([&] {
        for (auto& c : clients_)
            if (!c->last_logon()) return false;
        return true;
    }));
    for (int i = 0; i < 32; ++i) clients_[i]->send(client_logon(("P" + std::to_string(i)).c_str()));
    // The second reply is the answer to the client's own logon, so a count of 2 means that this
    // client has been handled.
    ASSERT_TRUE(run_until([&] {
        for (auto& c : clients_)
            if (c->count_of(kMpmLogonOk) < 2) return false;
        return true;
    }));
    EXPECT_EQ(clients_connected, 32);
    EXPECT_EQ(mp_test::crew_lines().back(), "Server is Now FULL");
    std::set<int> numbers;
    // The set swallows duplicates: 32 entries from 32 clients mean that no number was given out
    // twice.
    for (auto& c : clients_) numbers.insert(c->last_logon()->w.player_number);
    EXPECT_EQ(numbers.size(), 32u);
    EXPECT_EQ(*numbers.rbegin(), 32);
    EXPECT_EQ(client_table[32].range_start, 16384);

    RawClient& late = add_client();
    // Both conditions are needed, since the notice has to arrive before the connection goes. No
    // logon reply is sent on this path, and the count of connected clients stays at 32.
    ASSERT_TRUE(run_until([&] { return late.got_notice("Too many clients, Please try later") && late.lost(); }));
    EXPECT_EQ(late.count_of(kMpmLogonOk), 0);
    EXPECT_EQ(clients_connected, 32);
}

TEST_F(Logon, WithoutPasswordTheFirstLogonAdmitsAndAnnounces) {
    mp_server_settings.welcome_text = "Welcome aboard";
    mp_server_settings.max_connection = 3;
    // The limits belong to NetSession as a whole and not to one session, so they are cleared here
    // and again at the end; otherwise values could leak into or out of this test.
    platform::NetSession::set_bandwidth_limits(0, 0);
    RawClient& a = add_client();
    ASSERT_TRUE(run_until([&] { return a.last_logon() != nullptr; }));
    // Challenge 0 tells the client that no password is wanted.
    EXPECT_EQ(a.last_logon()->w.challenge, 0);
    a.send(client_logon("Ana"));
    RawClient& b = add_client();
    // Waiting for Ana's second reply before Bo logs on fixes the order of the chat lines and makes
    // sure that Ana is there to be told about Bo.
    ASSERT_TRUE(run_until([&] { return a.count_of(kMpmLogonOk) == 2 && b.last_logon(); }));
    b.send(client_logon("Bo"));
    // The update about Bo reaching Ana is the sign that the server has worked through Bo's logon,
    // so the chat lines and slot 2 can be read from here on.
    ASSERT_TRUE(run_until([&] { return a.count_of(kMpmClientUpdate) == 1; }));
    const auto& chat = mp_test::chat_lines();
    // Searches all lines instead of the last one, as several are written during the two logons.
    // The recipients are a bit mask: -1 has all bits set, 1 is player 1 and 0 names no player.
    auto said = [&](const std::string& text, int32_t to) {
        for (const auto& l : chat)
            if (l.text == text && l.recipients == to) return true;
        return false;
    };
    EXPECT_TRUE(said("A Client is attempting Login", 0));
    EXPECT_TRUE(said("Ana (Skiff) connected as player no 1", -1));
    EXPECT_TRUE(said("Welcome aboard", 1)) << "bit 0 is player 1";
    EXPECT_TRUE(said("Bo (Skiff) connected as player no 2", -1));
    EXPECT_EQ(std::string(client_table[2].player_name), "Bo");
    // The address as the server sees it, in network byte order, also in the reply.
    EXPECT_EQ(uint32_t{client_table[2].peer_address.ipv4}, 0x0100007fu);  // a copy: the address is packed
    const uint16_t port = client_table[2].peer_address.port;
    // The slot keeps the port in network byte order while the session gives it in host order, so
    // the bytes are swapped before comparing: 0x3412 becomes 0x1234.
    EXPECT_EQ(uint16_t(port >> 8 | port << 8), b.channel.Session()->port());
    EXPECT_EQ(uint32_t{b.last_logon()->w.address.ipv4}, 0x0100007fu);
    EXPECT_EQ(b.count_of(kMpmClientUpdate), 0) << "the newcomer is not told about itself";
    uint32_t out, in;
    platform::NetSession::bandwidth_limits(&out, &in);
    EXPECT_EQ(out, 16000u) << "no speed class of its own: the server's limit 3";
    EXPECT_EQ(in, 16000u);
    platform::NetSession::set_bandwidth_limits(0, 0);
}

class PasswordLogon : public Logon {
protected:
    void SetUp() override {
        Logon::SetUp();
        // Time moves only when a test advances this clock, so the back-off can be stepped over
        // exactly and without waiting. It is set up after the base fixture and removed before the
        // base is torn down.
        clock_ = std::make_unique<platform::ManualClock>(1000000);
        mp_server_settings.password = "hunter2";
    }
    void TearDown() override {
        clock_.reset();
        Logon::TearDown();
    }
    // Sends a proof for the newest challenge and waits for the server's answer.
    int32_t answer(RawClient& c, const char* password) {
        // Counted before sending, so that a reply received earlier is not mistaken for the answer
        // to this proof.
        const int replies = c.count_of(kMpmLogonOk);
        c.send(mpm_password(c.last_logon()->w.challenge, password));
        const bool answered = run_until([&] { return c.count_of(kMpmLogonOk) > replies || c.lost(); });
        EXPECT_TRUE(answered);
        // -1 means the client was dropped, 0 that the password was accepted, and any other value
        // is the new challenge, which the next call picks up by itself through last_logon.
        return c.lost() ? -1 : c.last_logon()->w.challenge;
    }
    std::unique_ptr<platform::ManualClock> clock_;
};

TEST_F(PasswordLogon, TwoWrongThenRightIsAdmittedWithAFreshChallengeEachTime) {
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    const int32_t first = c.last_logon()->w.challenge;
    EXPECT_NE(first, 0);
    const int32_t second = answer(c, "hunter3");
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first) << "every attempt gets a new challenge";
    EXPECT_EQ(client_table[1].password_tries, 2);
    // The test waits kBackoffFirstMs after the first failure and twice that after the second. With
    // less, the next proof could fall inside the back-off and be ignored, whatever its password.
    clock_->advance(kBackoffFirstMs);
    // Differs from the right password in the case of one letter, which is enough to fail.
    const int32_t third = answer(c, "Hunter2");
    EXPECT_NE(third, 0);
    clock_->advance(2 * kBackoffFirstMs);
    EXPECT_EQ(answer(c, "hunter2"), 0);
    EXPECT_EQ(client_table[1].password_tries, 0);
    c.send(client_logon("Ana"));
    // The empty check has to come first, as back() on an empty vector is undefined.
    ASSERT_TRUE(run_until([&] { return !mp_test::chat_lines().empty() &&
                                       mp_test::chat_lines().back().text == "Ana (Skiff) connected as player no 1"; }));
}

TEST_F(PasswordLogon, ThreeWrongAreRejectedAndTheSlotFreed) {
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(answer(c, "guess"), 0);
        EXPECT_FALSE(c.lost());
        // The longest back-off has passed before the next guess, so all three guesses are judged.
        // A guess sent too soon would not spend a try, and the third would then not be the last.
        clock_->advance(kBackoffMaxMs);
    }
    // The result is not used: a reply may still come in before the loss of the connection is seen,
    // so the loss is awaited separately.
    answer(c, "guess");
    ASSERT_TRUE(run_until([&] { return c.lost(); }));
    EXPECT_EQ(mp_test::crew_lines().back(), "Password Rejected");
    EXPECT_FALSE(client_table[1].in_use());
    EXPECT_EQ(clients_connected, 0);
}

TEST_F(PasswordLogon, AProofTooSoonAfterAFailureIsNotLookedAt) {
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    answer(c, "wrong");
    // The clock has not moved since the failure, and answer() uses the newest challenge, so the
    // time is the one thing wrong with this proof. The same password is accepted below once
    // kBackoffFirstMs has passed.
    const int32_t again = answer(c, "hunter2");  // right, but inside the back-off
    EXPECT_NE(again, 0);
    EXPECT_EQ(client_table[1].password_tries, 2) << "no try spent";
    clock_->advance(kBackoffFirstMs);
    EXPECT_EQ(answer(c, "hunter2"), 0);
}

TEST_F(PasswordLogon, AnUnprovenClientIsSentAndHeardOnlyForTheLogon) {
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    client_slot& slot = client_table[1];
    // transmit returns true for both messages, yet the count at the end shows that no client
    // update reached the client. A true result is therefore no proof of delivery for a client that
    // has not proven its password.
    EXPECT_TRUE(transmit(slot, mpm_client_update(slot, false), true, kChannelGame, 0));
    EXPECT_TRUE(transmit(slot, mpm_send_client(1), true, kChannelGame, 0));
    // Its own logon takes nothing of it: it is told the challenge again.
    c.send(client_logon("Sneak", 4242));
    // Sent after the logon on purpose: it would give the slot 99999 experience if the server
    // listened to it.
    mpm_client_experience boast(slot);
    boast.w.value = 99999;
    c.send(boast);
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
    // That something does not happen cannot be waited for with a condition. The second reply shows
    // that the logon was handled, and this extra time lets the experience message arrive too
    // before the slot is checked.
    run_for(50);
    EXPECT_EQ(slot.experience, 0);
    EXPECT_EQ(slot.lobby_login_id, 0);
    EXPECT_STREQ(slot.player_name, "");
    EXPECT_NE(c.last_logon()->w.challenge, 0);
    EXPECT_EQ(c.count_of(kMpmClientUpdate), 0);
}

TEST_F(Logon, ABannedAddressIsRefusedAtTheDoor) {
    // The bytes 7f 00 00 01 in network order, read as a little-endian number, give 0x0100007f.
    // This is the form in which the slots hold an address as well.
    mp_server_settings.banned_addresses = {0x0100007f};  // 127.0.0.1
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmBanNotice) == 1 && c.lost(); }));
    EXPECT_EQ(c.count_of(kMpmLogonOk), 0);
    EXPECT_EQ(clients_connected, 0);
}

TEST_F(Logon, LogoffAnnouncesAndFreesTheSlot) {
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    c.send(client_logon("Ana"));
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
    c.send(mpm_logoff());
    ASSERT_TRUE(run_until([&] { return !client_table[1].in_use(); }));
    const auto& chat = mp_test::chat_lines();
    // Has to be fatal: with fewer than two lines, size() - 2 would wrap around or index nothing.
    // The announcement is looked for second from the end because one more line follows it.
    ASSERT_GE(chat.size(), 2u);
    EXPECT_EQ(chat[chat.size() - 2].text, "Ana (Skiff) disconnected");
    EXPECT_EQ(chat[chat.size() - 2].recipients, -1) << "to every player, the leaver included";
    EXPECT_EQ(clients_connected, 0);
}

TEST_F(Logon, MalformedBlocksAreDroppedAndCountedAndTheServerGoesOn) {
    RawClient& c = add_client();
    ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
    const mpm_logon_ok good = client_logon("Ana");
    // A copy, so that the name can be spoiled while the good message stays intact for the last
    // step.
    std::vector<uint8_t> bad(static_cast<const uint8_t*>(good.payload()),
                             static_cast<const uint8_t*>(good.payload()) + good.payload_length());
    // The name field runs from 22 to 85, 64 bytes. Filling all of it leaves no zero byte to end
    // the text.
    std::fill(bad.begin() + 22, bad.begin() + 86, 'X');  // a name without its end
    c.channel.Send(0, kChannelGame, bad.data(), int(bad.size()), kDeliveryReliable);
    // The first 100 bytes of the same block, too few for a logon.
    c.channel.Send(0, kChannelGame, bad.data(), 100, kDeliveryReliable);
    std::vector<uint8_t> huge(3000, 0);
    // Gives the block the logon's type, 2 in little-endian, so that its size of 3000 is what gets
    // it dropped and not an unknown type.
    huge[0] = 2;
    c.channel.Send(0, kChannelGame, huge.data(), int(huge.size()), kDeliveryReliable);
    c.channel.Session()->flush();
    ASSERT_TRUE(run_until([&] { return mp_traffic.dropped == 3; }));
    // None of the three blocks left a name in the slot. The good logon that follows on the same
    // connection is still answered, so bad blocks do not cost the client its place.
    EXPECT_STREQ(client_table[1].player_name, "");
    c.send(good);
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
    EXPECT_STREQ(client_table[1].player_name, "Ana");
}

// A statistics store in memory that can be taken down.
struct fake_store {
    // Rows are keyed by login and name and hold text, numbers included. All members are static, so
    // the functions given to mp_stats need no object, but the contents outlast a test and SetUp
    // has to clear them.
    static inline std::map<std::pair<int32_t, std::string>, std::string> rows;
    static inline bool down = false;
    static inline int reads = 0;
    static int32_t get(int32_t login, const char* name, int32_t fallback) {
        auto it = rows.find({login, name});
        // A missing row gives the caller's fallback. That is how the race and caste sent by the
        // client survive when the store has none.
        return it == rows.end() ? fallback : std::atoi(it->second.c_str());
    }
    static std::optional<player_statistics> read_player(int32_t login, int32_t race, int32_t caste) {
        // Returns before the counter moves, so reads counts calls with a login other than 0,
        // including those made while the store is down.
        if (login == 0) return std::nullopt;
        ++reads;
        if (down) return std::nullopt;
        player_statistics p;
        p.experience = get(login, "Experience", 0);
        // Without a row the rank is -1 and not 0, which keeps a missing rank apart from a stored
        // rank of 0.
        p.rank = get(login, "Rank", -1);
        p.race = get(login, "Race", race);
        p.caste = get(login, "Caste", caste);
        for (int i = 0; i < 8; ++i) p.medals[i] = get(login, ("MedalType" + std::to_string(i)).c_str(), 0);
        auto it = rows.find({login, "AssetClass"});
        if (it != rows.end()) p.asset_class = it->second;
        return p;
    }
    static void write_int(int32_t login, const char* name, int32_t value) {
        write_text(login, name, std::to_string(value).c_str());
    }
    static void write_text(int32_t login, const char* name, const char* value) { rows[{login, name}] = value; }
};

class StatisticsLogon : public Logon {
protected:
    void SetUp() override {
        Logon::SetUp();
        // The store is shared by all tests of the process, so rows, the down flag and the counter
        // start afresh here before the functions are handed to mp_stats.
        fake_store::rows.clear();
        fake_store::down = false;
        fake_store::reads = 0;
        mp_stats = {fake_store::read_player, fake_store::write_int, fake_store::write_text};
    }
    // Connects and logs on; the server's reply.
    const mpm_logon_ok& log_on(RawClient& c, int32_t login) {
        // The first reply comes with the connection and the second answers the logon. Non-fatal
        // checks are used because the function returns a reference, which a fatal assertion would
        // not allow.
        EXPECT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
        c.send(client_logon("Ana", login));
        EXPECT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
        return *c.last_logon();
    }
};

TEST_F(StatisticsLogon, TheReplyCarriesTheStoredStatistics) {
    fake_store::rows[{77, "Experience"}] = "5000";
    fake_store::rows[{77, "Rank"}] = "3";
    fake_store::rows[{77, "MedalType7"}] = "2";
    // 21 letters for a field of 18: the reply is expected to hold A to R and to lose S, T and U.
    fake_store::rows[{77, "AssetClass"}] = "ABCDEFGHIJKLMNOPQRSTU";
    RawClient& c = add_client();
    const mpm_logon_ok& reply = log_on(c, 77);
    EXPECT_EQ(reply.w.statistics_present, 1);
    // Copies: the statistics sit unaligned in the packed reply.
    EXPECT_EQ(int32_t{reply.w.login_id}, 77);
    EXPECT_EQ(int32_t{reply.w.experience}, 5000);
    EXPECT_EQ(int32_t{reply.w.rank}, 3);
    EXPECT_EQ(int32_t{reply.w.career}, -1);
    EXPECT_EQ(reply.w.medals[7], 2);
    EXPECT_EQ(reply.w.race, 4) << "a missing race is the one the client sent";
    // The length is given because the text fills its field and has no terminating zero; reading it
    // as a C string would run on into the next bytes.
    EXPECT_EQ(std::string(reply.w.asset_class, 18), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(client_table[1].experience, 5000);

    c.send(client_logon("Ana", 77));
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 3; }));
    EXPECT_EQ(c.last_logon()->w.statistics_present, 0) << "statistics go with the first logon only";

    mpm_client_stat rank(kMpmClientRank, client_table[1], mp_player_stats{});
    rank.w.value = 4;
    rank.w.player_number = 9;  // names somebody else: the server takes it as its sender's
    c.send(rank);
    // The row starts as 3, so it can only read 4 once the server has written the new rank. It is
    // written under login 77, the sender's, although the message names player 9.
    ASSERT_TRUE(run_until([&] { return fake_store::rows[{77, "Rank"}] == "4"; }));
}

TEST_F(StatisticsLogon, LoginZeroAndADownStoreGiveNoStatistics) {
    RawClient& a = add_client();
    EXPECT_EQ(log_on(a, 0).w.statistics_present, 0);
    EXPECT_EQ(fake_store::reads, 0) << "login 0 is never looked up";

    fake_store::down = true;
    fake_store::rows[{88, "Experience"}] = "5000";
    RawClient& b = add_client();
    const mpm_logon_ok& reply = log_on(b, 88);
    // The store was asked once and gave nothing, so the 5000 in the row must not show up in the
    // reply or in the slot.
    EXPECT_EQ(fake_store::reads, 1);
    EXPECT_EQ(reply.w.statistics_present, 0);
    EXPECT_EQ(int32_t{reply.w.experience}, 0);
    EXPECT_EQ(reply.w.race, 4) << "the client's own values stand";
    EXPECT_EQ(client_table[2].experience, 0);
}

TEST_F(StatisticsLogon, OneSlotPerLogin) {
    fake_store::rows[{77, "Experience"}] = "5000";
    RawClient& a = add_client();
    EXPECT_EQ(log_on(a, 77).w.statistics_present, 1);
    RawClient& b = add_client();
    // The second client is still answered and keeps its slot, but its login is set to 0 and it
    // gets no statistics, so two players cannot write to the same record.
    const mpm_logon_ok& second = log_on(b, 77);
    EXPECT_EQ(second.w.statistics_present, 0);
    EXPECT_EQ(int32_t{second.w.login_id}, 0);
    EXPECT_EQ(client_table[2].lobby_login_id, 0);
}

}  // namespace
