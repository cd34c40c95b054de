// Player record messages: the server takes a report as its sender's and
// passes it on to the others; a client mirrors the server's records.
#include <gtest/gtest.h>

#include "enginemp/messages/mp_player_messages.h"
#include "tests/enginemp/mp_test_fixture.h"

namespace {

using mp_test::RawClient;

// A server with three admitted raw clients, used to follow a record from its sender to the table,
// the statistics store and the other players. clients_[i] is player i + 1 with login 50 + i, so
// clients_[0] fills client_table[1] and its store writes start with "50". Store writes are caught
// as text in writes().
class ServerRecords : public mp_test::ServerFixture {
protected:
    // Three players admitted as 1, 2 and 3.
    void SetUp() override {
        ServerFixture::SetUp();
        for (int i = 0; i < 3; ++i) {
            RawClient& c = add_client();
            ASSERT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
            c.send(mpm_logon_ok(1, 1, ("P" + std::to_string(i)).c_str(), "S", "", 0, 0, 0, 0, 50 + i));
            // Waiting for the second kMpmLogonOk before adding the next client admits them one at
            // a time, which fixes the order of the player numbers.
            ASSERT_TRUE(run_until([&] { return c.count_of(kMpmLogonOk) == 2; }));
        }
        // Logon traffic is thrown away, so the tests can count messages from zero and index the
        // inbox from its first entry.
        for (auto& c : clients_) c->inbox.clear();
        writes().clear();
        mp_stats.write_int = [](int32_t login, const char* name, int32_t value) {
            writes().push_back(std::to_string(login) + " " + name + "=" + std::to_string(value));
        };
    }
    // A function-local static, because the hook above captures nothing and has no fixture to
    // reach. It outlives a test, hence the clear in SetUp.
    static std::vector<std::string>& writes() {
        static std::vector<std::string> w;
        return w;
    }
    // Reads the player number from bytes 4 to 7, lowest first: 01 00 00 00 gives 1. The message
    // must be at least eight bytes long, as the length is not checked.
    int32_t player_of(const std::vector<uint8_t>& b) { return int32_t(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24); }
};

TEST_F(ServerRecords, ARecordIsTheSendersAndGoesToEveryOtherPlayer) {
    mpm_client_experience report(client_table[1]);
    // The session a report arrives on decides whose it is, not this field: entry 1 changes, entry
    // 3 stays at 0, and the relayed copy carries 1.
    report.w.player_number = 3;  // names another player
    report.w.value = 4321;
    clients_[0]->send(report);
    ASSERT_TRUE(run_until([&] { return clients_[1]->count_of(kMpmClientExperience) == 1 &&
                                       clients_[2]->count_of(kMpmClientExperience) == 1; }));
    // Runs on a little longer so that a copy sent back to the sender would have arrived before it
    // is counted.
    run_for(30);
    EXPECT_EQ(client_table[1].experience, 4321);
    EXPECT_EQ(client_table[3].experience, 0);
    EXPECT_EQ(clients_[0]->count_of(kMpmClientExperience), 0) << "never back to its sender";
    EXPECT_EQ(player_of(clients_[1]->inbox.back().second), 1) << "relayed as the sender's";
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0], "50 Experience=4321");
}

TEST_F(ServerRecords, StatisticsOnlyWriteTheStoreAndMedalsWriteAllEight) {
    mp_player_stats stats;
    // Medal i gets i + 1, so a value written under the wrong index would show.
    for (int i = 0; i < 8; ++i) stats.medals[i] = uint16_t(i + 1);
    stats.career = 7;
    clients_[1]->send(mpm_client_medals(client_table[2], stats));
    clients_[1]->send(mpm_client_career(client_table[2], stats));
    // Eight medal writes and one career write. The login is 51 because clients_[1] was admitted
    // with 50 + 1.
    ASSERT_TRUE(run_until([&] { return writes().size() == 9; }));
    EXPECT_EQ(writes()[0], "51 MedalType0=1");
    EXPECT_EQ(writes()[7], "51 MedalType7=8");
    EXPECT_EQ(writes()[8], "51 career=7");
    run_for(30);
    // Unlike experience, these two records are not relayed to the players.
    for (auto& c : clients_) EXPECT_EQ(c->count_of(kMpmClientMedals) + c->count_of(kMpmClientCareer), 0);
}

TEST_F(ServerRecords, ARequestedPlayerComesBackWithTheSelfFlagForOneself) {
    clients_[2]->send(mpm_send_client(1));
    clients_[2]->send(mpm_send_client(3));
    clients_[2]->send(mpm_send_client(30));  // nobody: no answer
    ASSERT_TRUE(run_until([&] { return clients_[2]->count_of(kMpmClientUpdate) == 2; }));
    // Gives a possible answer for player 30 time to arrive; the count must still be two.
    run_for(30);
    EXPECT_EQ(clients_[2]->count_of(kMpmClientUpdate), 2);
    // The answers come in the order of the requests, so the first is about player 1 and the second
    // about the asker, player 3.
    const auto& first = clients_[2]->inbox[0].second;
    const auto& second = clients_[2]->inbox[1].second;
    const mpm_client_update a(first.data(), int(first.size())), b(second.data(), int(second.size()));
    EXPECT_EQ(a.w.player_number, 1);
    EXPECT_EQ(a.w.self, 0);
    EXPECT_STREQ(a.w.player_name, "P0");
    EXPECT_EQ(b.w.player_number, 3);
    EXPECT_EQ(b.w.self, 1);
}

// A client's mirror of the server's records, fed straight to receive.
class ClientRecords : public mp_test::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // Together with server_mode off, this makes receive treat the message as a client does,
        // with entry 0 as the server.
        local_player = true;
        server_mode = false;
        client_table[0].session_id = 0;
    }
    // Wraps the message's payload in a game channel block from session 0 and hands it to receive
    // as if the server had sent it. No session or pumping is involved, so the table can be checked
    // straight after the call.
    bool feed(const mp_message& m) {
        auto block = SessionChannel::Message::Create(0, kChannelGame, m.payload_length(), m.payload());
        return receive(*block, client_table[0]);
    }
};

TEST_F(ClientRecords, AnUpdateAboutOneselfOnlyTakesTheAddress) {
    client_slot about;
    about.player_number = 5;
    about.session_id = 9;
    std::strcpy(about.player_name, "Other");
    about.peer_address.port = 0x1234;
    about.experience = 77;
    std::strcpy(client_table[5].player_name, "Me");
    // The same record is fed twice and the self flag alone differs. With it set, name and
    // experience stay as they were; without it the whole record is taken.
    feed(mpm_client_update(about, true));
    EXPECT_EQ(uint16_t{client_table[5].peer_address.port}, 0x1234);  // a copy: the address is packed
    EXPECT_STREQ(client_table[5].player_name, "Me");
    EXPECT_EQ(client_table[5].experience, 0);
    feed(mpm_client_update(about, false));
    EXPECT_STREQ(client_table[5].player_name, "Other");
    EXPECT_EQ(client_table[5].experience, 77);
    EXPECT_EQ(client_table[5].session_id, 9);
    // The id range follows from the player number, here the base plus 1280; the test sets no range
    // in about.
    EXPECT_EQ(client_table[5].range_start, kClientIdBase + 256 * 5);
}

TEST_F(ClientRecords, PlayerNumbersOutsideTheTableAreIgnored) {
    client_slot about;
    // A negative number, two beyond the table and the smallest 32-bit integer.
    for (int number : {-1, 33, 200, int(0x80000000)}) {
        about.player_number = number;
        about.experience = 5;
        // True means that receive counts the message as handled: a number outside the table is
        // skipped, not reported as a failure.
        EXPECT_TRUE(feed(mpm_client_update(about, false))) << number;
        EXPECT_TRUE(feed(mpm_client_experience(about))) << number;
        EXPECT_TRUE(feed(mpm_client_extra(about))) << number;
    }
    // Looks through the whole table, so a number wrapped or clamped onto another entry would be
    // caught too.
    for (const client_slot& s : client_table) EXPECT_EQ(s.experience, 0);
    // Statistics other than experience change nothing on a client.
    about.player_number = 2;
    mp_player_stats stats;
    stats.rank = 9;
    feed(mpm_client_rank(about, stats));
    EXPECT_EQ(client_table[2].rank, 0);
}

}  // namespace
