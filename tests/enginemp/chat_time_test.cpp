// Chat lines routed by their recipient mask with the true sender, each side's
// chat log, and the clock beat on both sides.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "world/player_ship.h"

namespace {

using mp_test::RawClient;

// Drives the chat and clock messages from both ends. ChatOnServer runs a server with three
// logged-on raw clients and looks at what lands in their inboxes; ClientSide sets up a client's
// tables by hand and feeds encoded blocks straight to receive. Both fixtures install the chat
// sender and a recorder through mp_seams, so logged lines end up in one static list that outlives
// a test and is cleared in each SetUp.
struct logged_line {
    int sender;
    std::string text;
};

std::vector<logged_line>& chat_log() {
    static std::vector<logged_line> lines;
    return lines;
}

void record_chat_log(int64_t, int sender, const char* text) { chat_log().push_back({sender, text}); }

// A line as it comes off the wire, whatever it claims.
mpm_send_chat wire_chat(const char* text, int sender, int32_t mask) {
    mpm_chat_wire w{};
    w.type = kMpmChat;
    mp_text_put(w.text, text);
    w.recipients = mask;
    w.sender = static_cast<uint8_t>(sender);
    return mpm_send_chat(reinterpret_cast<const uint8_t*>(&w), sizeof w);
}

// receive learns the sender from the table entry passed beside the block, so the same block can be
// played as coming from the server or from another slot.
std::unique_ptr<SessionChannel::Message> block_of(const mp_message& m) {
    return SessionChannel::Message::Create(0, kChannelGame, m.payload_length(), m.payload());
}

// The chat blocks a client got, decoded.
std::vector<mpm_send_chat> chats_of(const RawClient& c) {
    // The size is compared before the first byte is read, which keeps empty blocks out.
    std::vector<mpm_send_chat> out;
    for (const auto& [ch, b] : c.inbox)
        if (ch == kChannelGame && b.size() == sizeof(mpm_chat_wire) && b[0] == kMpmChat)
            out.emplace_back(b.data(), static_cast<int>(b.size()));
    return out;
}

class ChatOnServer : public mp_test::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        chat_log().clear();
        mp_seams.chat_send = mp_chat_send_line;
        mp_seams.chat_log_add = record_chat_log;
        for (int i = 0; i < 3; ++i) add_client();
        // A client that is not logged on yet could miss a line, so the tests start when all three
        // have their logon.
        ASSERT_TRUE(run_until([&] {
            for (auto& c : clients_)
                if (!c->last_logon()) return false;
            return true;
        }));
    }
};

TEST_F(ChatOnServer, TheMaskPicksTheRecipients) {
    struct Case {
        int32_t mask;
        std::vector<int> reached;  // player numbers
    } cases[] = {{-1, {1, 2, 3}}, {static_cast<int32_t>(mp_player_bit(2)), {2}}, {0, {}},
                 {static_cast<int32_t>(mp_player_bit(1) | mp_player_bit(3)), {1, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Inboxes and the log pile up, so the counts of 0 and 1 below hold only if each case
        // starts from empty ones.
        for (auto& client : clients_) client->inbox.clear();
        chat_log().clear();
        mp_chat_send(c.mask, "Server going down");
        // A line that should not arrive cannot be waited for, so the case runs for a fixed time
        // and then counts.
        run_for(100);
        for (int n = 1; n <= 3; ++n) {
            const auto got = chats_of(*clients_[n - 1]);
            const bool wanted = std::find(c.reached.begin(), c.reached.end(), n) != c.reached.end();
            ASSERT_EQ(got.size(), wanted ? 1u : 0u) << "player " << n;
            if (wanted) {
                EXPECT_STREQ(got[0].w.text, "Server going down");
                EXPECT_EQ(got[0].w.sender, 0);
                EXPECT_EQ(int32_t{got[0].w.recipients}, c.mask);  // a copy: the wire record is packed
            }
        }
        ASSERT_EQ(chat_log().size(), 1u) << "the server's own log has every line";
        EXPECT_EQ(chat_log()[0].sender, 0);
    }
}

TEST_F(ChatOnServer, ALineClaimingAnotherSenderIsStampedWithTheTrueOne) {
    chat_log().clear();
    // The record claims player 3, but it travels on player 1's session, and the session decides
    // the sender.
    clients_[0]->send(wire_chat("I am player three", 3, -1));  // player 1
    ASSERT_TRUE(run_until([&] { return chats_of(*clients_[1]).size() == 1 && chats_of(*clients_[0]).size() == 1; }));
    EXPECT_EQ(chats_of(*clients_[1])[0].w.sender, 1);
    EXPECT_EQ(chats_of(*clients_[0])[0].w.sender, 1) << "the sender's own slot gets its line back";
    EXPECT_STREQ(chats_of(*clients_[2])[0].w.text, "I am player three");
    ASSERT_EQ(chat_log().size(), 1u);
    EXPECT_EQ(chat_log()[0].sender, 1);
}

TEST_F(ChatOnServer, AnUnterminatedLineIsDropped) {
    mpm_send_chat line = wire_chat("x", 1, -1);
    // Filling the whole field leaves no closing zero, so reading it as a string would run past its
    // end.
    std::memset(line.w.text, 'A', sizeof line.w.text);
    const int dropped = mp_traffic.dropped;
    clients_[0]->send(line);
    ASSERT_TRUE(run_until([&] { return mp_traffic.dropped == dropped + 1; }));
    // The drop has been counted by now; the extra time would let a line forwarded by mistake show
    // up.
    run_for(50);
    EXPECT_TRUE(chats_of(*clients_[1]).empty());
}

TEST_F(ChatOnServer, TheBeatCarriesTheClocksAndThePlayersInUse) {
    sim_clock = 123456;
    game_minute_count = 900;
    minute_left_ms = 4200;
    // Entry 2 belongs to clients_[1], as player numbers start at 1 and the vector at 0.
    mp_send_time(client_table[2]);
    ASSERT_TRUE(run_until([&] { return clients_[1]->count_of(kMpmTime) == 1; }));
    for (const auto& [ch, b] : clients_[1]->inbox) {
        if (b.size() != sizeof(mpm_time_wire) || b[0] != kMpmTime) continue;
        const mpm_time t(b.data(), static_cast<int>(b.size()));
        EXPECT_EQ(t.w.session_clock, 123456);
        EXPECT_EQ(t.w.game_minutes, 900u);
        EXPECT_EQ(t.w.minute_ms, 4200u);
        // Three players are in, with one bit each: 1 + 2 + 4 = 7.
        EXPECT_EQ(t.w.players, 0x7u);
        EXPECT_GE(t.w.weather, 0.0f);
        EXPECT_LE(t.w.weather, 255.0f);
        EXPECT_EQ(t.w.weather, mp_server_weather()) << "one weather for the whole run";
    }
    EXPECT_EQ(clients_[0]->count_of(kMpmTime), 0);
}

TEST_F(ChatOnServer, ATimeRequestIsAnsweredEvenBeforeThePassword) {
    // The requester's entry has three password tries on it, and the request still brings one beat.
    client_table[1].password_tries = 3;
    clients_[0]->send(mpm_get_time());
    ASSERT_TRUE(run_until([&] { return clients_[0]->count_of(kMpmTime) == 1; }));
}

// A client's tables: the server entry, its own entry 2, a record and a craft.
class ClientSide : public mp_test::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        server_mode = false;
        local_player = true;
        chat_log().clear();
        mp_seams.chat_send = mp_chat_send_line;
        mp_seams.chat_log_add = record_chat_log;
        // Entry 0 is the server and entry 2 is this client, in line with own_slot and the number
        // its own lines carry.
        client_table[0].session_id = 0;
        own_slot = 2;
        client_table[2].session_id = 5;
        client_table[2].player_number = 2;
        record_ = std::make_unique<player_state>();
        record_->game_minute = 1000;
        record_->day_minutes_left = 10;
        g_player_state = record_.get();
        player_craft = &player_ships[0];
        // The reset comes first, as it would undo the known clock values set below.
        game_clocks_reset();
        game_minute_count = 1000;
        minute_left_ms = 30000;
        sim_clock = sim_target = 50000;
    }
    void TearDown() override {
        // The global points at record_, which dies with the fixture, so it must not be left for a
        // later test to follow.
        g_player_state = nullptr;
        player_craft = nullptr;
        game_clocks_reset();
        TableFixture::TearDown();
    }
    // A beat from the server with the client's own clocks unless changed.
    mpm_time beat() {
        // Starts from a four-byte block and fills the fields by hand. Left unchanged, the beat
        // agrees with this client's clocks as SetUp leaves them and lists its own player bit.
        mpm_time t(reinterpret_cast<const uint8_t*>("\x04\0\0\0"), 4);
        t.w.session_clock = sim_clock;
        t.w.game_minutes = 1000;
        t.w.minute_ms = 30000;
        t.w.players = mp_player_bit(2);
        t.w.weather = 128.0f;
        return t;
    }
    std::unique_ptr<player_state> record_;
};

TEST_F(ClientSide, OnesOwnLineIsLoggedOnce) {
    mp_chat_send(-1, "hello all");
    ASSERT_EQ(chat_log().size(), 1u);
    EXPECT_EQ(chat_log()[0].sender, 2);
    chat_log().clear();
    // The line was logged when it was sent, so an echo under number 2 adds nothing, while the same
    // record under number 4 counts as someone else's.
    mpm_send_chat echo = wire_chat("hello all", 2, -1);
    receive(*block_of(echo), client_table[0]);
    EXPECT_TRUE(chat_log().empty()) << "the server's echo of our own line";
    echo.w.sender = 4;
    receive(*block_of(echo), client_table[0]);
    ASSERT_EQ(chat_log().size(), 1u);
    EXPECT_EQ(chat_log()[0].sender, 4);
    receive(*block_of(echo), client_table[2]);
    EXPECT_EQ(chat_log().size(), 1u) << "chat comes from the server only";
    receive(*block_of(wire_chat("from nobody", kClientsMax + 1, -1)), client_table[0]);
    EXPECT_EQ(chat_log().size(), 1u) << "a sender outside the player table";
}

// The size of the difference decides, in both directions: a server 1200 behind pulls the clock
// back to 48800, and a difference of exactly 1000 still leaves it alone.
TEST_F(ClientSide, TheSessionClockJumpsOnlyWhenItLagsMoreThanASecond) {
    struct Case {
        int32_t server_ahead;
        bool jumps;
    } cases[] = {{1200, true}, {800, false}, {-1200, true}, {-800, false}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server_ahead);
        sim_clock = sim_target = 50000;
        mpm_time t = beat();
        t.w.session_clock = 50000 + c.server_ahead;
        receive(*block_of(t), client_table[0]);
        EXPECT_EQ(sim_clock, c.jumps ? 50000 + c.server_ahead : 50000);
        EXPECT_EQ(sim_target, sim_clock) << "the frame's pending time moves along";
    }
}

// minute_left_ms counts down, so a smaller value is later in the minute. A client that is ahead
// within the same minute is not set back; its lead, 30300 - 30000 = 300, goes into
// clock_slowdown_ms instead.
TEST_F(ClientSide, TheGameMinuteFollowsTheServer) {
    struct Case {
        uint32_t server_minutes;
        int32_t server_left;
        int32_t minutes, left, slowdown;
    } cases[] = {
        {1001, 50000, 1001, 50000, 0},  // a minute behind: taken at once
        {1000, 29700, 1000, 29700, 0},  // same minute, the server further on: taken
        {1000, 30300, 1000, 30000, 300},  // same minute, the server behind: this side slows down
        {999, 10000, 1000, 30000, 0},   // this side ahead: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server_minutes * 100000 + c.server_left);
        game_minute_count = 1000;
        minute_left_ms = 30000;
        // A starting value that no case expects shows that the slowdown is written each time, even
        // when the minute is kept.
        clock_slowdown_ms = 77;
        mpm_time t = beat();
        t.w.game_minutes = c.server_minutes;
        t.w.minute_ms = static_cast<uint32_t>(c.server_left);
        receive(*block_of(t), client_table[0]);
        EXPECT_EQ(game_minute_count, c.minutes);
        EXPECT_EQ(minute_left_ms, c.left);
        EXPECT_EQ(clock_slowdown_ms, c.slowdown);
    }
}

TEST_F(ClientSide, ThePlayerRecordCatchesUpWholeMinutes) {
    mpm_time t = beat();
    // The beat is 25 minutes ahead, so the record goes from 1000 to 1025. The day's 10 minutes run
    // out at 10 - 25 = -15, and adding a day of 1440 leaves 1425.
    t.w.game_minutes = 1025;
    tick_left_ms = 9000;
    receive(*block_of(t), client_table[0]);
    EXPECT_EQ(record_->game_minute, 1025u);
    EXPECT_EQ(record_->day_minutes_left, 1440 - 15) << "10 minutes left in the day, 25 passed";
    EXPECT_EQ(tick_left_ms, 0) << "the next step runs the game tick";

    // Without the craft nothing of the clocks moves.
    player_craft = nullptr;
    t.w.game_minutes = 1100;
    // A lead of 5000 would make the clock jump if the craft were there.
    t.w.session_clock = sim_clock + 5000;
    const int32_t before = sim_clock;
    receive(*block_of(t), client_table[0]);
    EXPECT_EQ(record_->game_minute, 1025u);
    EXPECT_EQ(sim_clock, before);
}

TEST_F(ClientSide, APlayerMissingFromTheBeatLeavesTheRoster) {
    client_table[5].session_id = 9;
    client_table[5].player_number = 5;
    client_table[5].current_region = 0;
    client_table[7].session_id = 11;
    client_table[7].player_number = 7;
    client_table[7].current_region = 0;
    mpm_time t = beat();
    // Entry 5 has no bit here and has to go; entry 7 has one and stays.
    t.w.players = mp_player_bit(2) | mp_player_bit(7);
    const int32_t sent = client_table[0].total_sent;
    receive(*block_of(t), client_table[0]);
    EXPECT_FALSE(client_table[5].in_use());
    EXPECT_TRUE(client_table[7].in_use());
    EXPECT_TRUE(client_table[2].in_use()) << "our own entry stays";
    EXPECT_EQ(client_table[0].total_sent, sent) << "every player in the beat is known";

    // Player 9 has a bit but no entry in this table, which costs one message to the server.
    t.w.players |= mp_player_bit(9);
    receive(*block_of(t), client_table[0]);
    EXPECT_EQ(client_table[0].total_sent, sent + 1) << "player 9 is asked for";
}

TEST_F(ClientSide, ABeatFromAnotherSlotOrWithABadWeatherChangesNothingUnsafe) {
    mpm_time t = beat();
    t.w.session_clock = sim_clock + 5000;
    receive(*block_of(t), client_table[2]);
    EXPECT_EQ(sim_clock, 50000);
    t.w.weather = std::numeric_limits<float>::quiet_NaN();
    // Read as signed this is -1, and as unsigned it is far more than a minute. Whether the beat is
    // refused or cut down, the time left must not exceed a full minute.
    t.w.minute_ms = 0xffffffffu;
    t.w.session_clock = 50000;
    receive(*block_of(t), client_table[0]);
    EXPECT_LE(minute_left_ms, kGameMinuteMs);
}

}  // namespace
