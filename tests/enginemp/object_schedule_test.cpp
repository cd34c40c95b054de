// The send schedule of networked objects, the routing of their reports and
// the world's event reports, on a clock moved by hand. Sends are told apart
// by the bytes each slot counts (no session: nothing leaves the process).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/session/mp_event_reports.h"
#include "enginemp/session/mp_object_schedule.h"
#include "platform/clock.h"
#include "shell/game_clocks.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"

namespace {

// Time is stepped by hand, and the counters in the client slots show what the networked-object
// code sent, to whom and when. place puts an object into the id table and the watched region with
// a fresh schedule, sends_of runs it and turns jumps of the byte counter into send times, and gaps
// reduces those to the shortest and longest interval. Routing tests skip the clock and call the
// send functions directly. Many of the objects are function statics that outlive their test, so
// TearDown has to detach them from the global tables.
constexpr int kPosBytes = sizeof(mpm_pos_update_wire);
constexpr int kStatusBytes = sizeof(mpm_status_update_wire);
constexpr int kHyperspaceBytes = sizeof(mpm_reposition_hyperspace_wire);
// Region index shared by the placed objects and the slots meant to receive their reports; a slot
// qualifies by being in this region or by observing it.
constexpr int kWatched = 2;

class Schedule : public mp_test::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        game_clocks_reset();  // the game clock starts at the manual clock
        moving_.flags = 0x01;
        area_.index = kWatched;
        // Only slots 1 to 4 get a session, and their regions are left alone so that each test
        // decides who is watching. Slot 0 comes into use when a test plays a client, where it
        // stands for the server.
        for (int i = 1; i <= 4; ++i) {
            client_table[i].session_id = 10 + i;
            client_slot_init_range(client_table[i], i);
        }
    }
    void TearDown() override {
        // Placed objects can be statics or entries of player_ships, so they are cleaned here for
        // reuse. The table entry goes first, while mp_id still names it; an object already
        // reported destroyed has id 0 and is skipped. Nulling last_sent_state after delete[] keeps
        // a reused object from freeing the array twice.
        for (dynamic* d : placed_) {
            if (d->mp_id > 0) mp_object_table[d->mp_id] = nullptr;
            delete[] d->last_sent_state;
            d->last_sent_state = nullptr;
            d->mp_id = 0;
        }
        player_craft = nullptr;
        mp_client = false;
        own_slot = -1;
        game_clocks_reset();
        TableFixture::TearDown();
    }
    // An object of a moving class in the watched region under the id.
    dynamic& place(dynamic& d, int id) {
        d.flags = kDynFull;
        d.class_record = &moving_;
        d.region = &area_;
        d.status = kStatusActive;
        d.mp_id = static_cast<int16_t>(id);
        mp_object_table[id] = &d;
        // With its schedule reset the object counts as new, so its first report is due at once.
        mp_schedule_reset(d);
        placed_.push_back(&d);
        return d;
    }
    // Runs the schedule of d for the time, one millisecond at a time; the
    // times at which the slot got a message of that many bytes.
    std::vector<int32_t> sends_of(dynamic& d, const client_slot& to, int bytes, int ms) {
        std::vector<int32_t> times;
        for (int t = 0; t < ms; ++t) {
            // Steps of one millisecond give each send its exact time; a larger step could merge
            // two sends into one jump of the counter.
            clock_.advance(1);
            const int32_t before = to.bytes_sent;
            mp_object_updates(d);
            // The first frame of an object also sends its status (or position) beside.
            const int32_t other = to.bytes_sent - before - bytes;
            // other is what was sent beyond the wanted message. A step without any send gives
            // minus bytes, which matches none of the three values and is left out; zero means the
            // message went alone.
            if (other == 0 || other == kStatusBytes || other == kPosBytes) times.push_back(game_time_ms());
        }
        return times;
    }
    static std::pair<int32_t, int32_t> gaps(const std::vector<int32_t>& times) {
        // Times of 1, 202 and 500 give 201 and 298. With fewer than two times the result is
        // INT32_MAX and 0, which says nothing about intervals, so callers check the number of
        // sends first.
        int32_t low = INT32_MAX, high = 0;
        for (size_t i = 1; i < times.size(); ++i) {
            low = std::min(low, times[i] - times[i - 1]);
            high = std::max(high, times[i] - times[i - 1]);
        }
        return {low, high};
    }
    // Constructed with the fixture, before SetUp runs, so it is already there when the game clocks
    // are reset.
    platform::ManualClock clock_{5000};
    dynamic_class moving_;
    region area_;
    std::vector<dynamic*> placed_;
};

TEST_F(Schedule, PositionsGoEvery200To349MsAndTheOwnCraftEvery50To199) {
    static dynamic server_object, client_object;
    struct schedule_case {
        const char* what;
        bool client;
        bool own_craft;
        int32_t low, high;
    };
    // The limits are one above the intervals in the test's name: a wait of 200 to 349 ms ends only
    // once more than that has passed, so at 1 ms steps the gaps are 201 to 350, and likewise 51 to
    // 200 for the craft.
    const schedule_case cases[] = {
        {"server object", false, false, 201, 350},
        {"client's own object", true, false, 201, 350},
        {"client's own craft", true, true, 51, 200},
    };
    for (const schedule_case& c : cases) {
        SCOPED_TRACE(c.what);
        local_player = mp_client = c.client;
        client_slot* to = &client_table[1];
        dynamic* d = &place(server_object, 7);
        if (c.client) {
            // On a client the reports go to the server in slot 0. The ids below start at 8192 + 3
            // * 256 = 8960, in slot 3's range. The faster rate belongs to the object player_craft
            // points to, so that is set for the last case alone.
            client_table[0].session_id = 0;
            own_slot = 3;
            to = &client_table[0];
            d = c.own_craft ? &place(player_ships[5], 8192 + 3 * 256) : &place(client_object, 8192 + 3 * 256 + 1);
            if (c.own_craft) player_craft = &player_ships[5];
        } else {
            client_table[1].current_region = kWatched;
        }
        const int32_t start = game_time_ms();
        const std::vector<int32_t> times = sends_of(*d, *to, kPosBytes, 20000);
        // Even with gaps of 350 ms, 20000 ms hold about 57 sends, so this is a loose floor that
        // makes the intervals worth measuring.
        ASSERT_GT(times.size(), 20u);
        EXPECT_EQ(times.front(), start + 1) << "a new object reports at once";
        const auto [low, high] = gaps(times);
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        // A fixed interval could pass both limits with a spread of zero. The full range is 149 ms
        // wide, so more than 100 shows the random part at work without demanding both extremes.
        EXPECT_GT(high - low, 100) << "the random spread is used";
    }
}

TEST_F(Schedule, StatusGoesFirstAndThenOnlyWhenItChanged) {
    static dynamic d;
    place(d, 9);
    d.hull = d.hull_max = 100;
    client_table[1].current_region = kWatched;
    EXPECT_EQ(sends_of(d, client_table[1], kStatusBytes, 5000).size(), 1u);
    d.hull = 50;
    // The window is longer than the longest wait, so one check must fall inside it. Two can fit,
    // for example after 500 and 1000 ms, and the second must stay silent because the hull has not
    // changed again.
    const std::vector<int32_t> after = sends_of(d, client_table[1], kStatusBytes, 1100);
    EXPECT_EQ(after.size(), 1u) << "a change goes at the next status check (500-999 ms)";
}

TEST_F(Schedule, AnObjectInHyperspaceSendsItsTransitEveryTwoToFourSecondsAndNoPosition) {
    static dynamic d;
    place(d, 11);
    hyperspace_node transit;
    transit.state = 2;
    d.hyperspace = &transit;
    client_table[1].current_region = kWatched;
    mp_object_updates(d);
    const std::vector<int32_t> times = sends_of(d, client_table[1], kHyperspaceBytes, 30000);
    // With at most 4000 ms between sends, 30000 ms hold at least seven.
    ASSERT_GE(times.size(), 7u);
    const auto [low, high] = gaps(times);
    EXPECT_GE(low, 2001);
    EXPECT_LE(high, 4000);
    // Clearing the pointer brings the object out of hyperspace. It also has to go because d is
    // static and outlives transit.
    d.hyperspace = nullptr;
    // A jump far beyond the longest position wait makes one due, so the single step that follows
    // must show it.
    clock_.advance(5000);
    EXPECT_EQ(sends_of(d, client_table[1], kPosBytes, 1).size(), 1u) << "out of hyperspace, positions again";
}

TEST_F(Schedule, TheServerSendsToObserversButNeverToTheObjectsOwner) {
    static dynamic d;
    place(d, 8192 + 3 * 256 + 5);  // in client 3's range
    // Slot 3 is in the region just like slot 2 and is left out only because the object's id, 8965,
    // lies in its range.
    client_table[2].current_region = kWatched;
    client_table[3].current_region = kWatched;
    client_table[4].observed_region = kWatched;  // watches it on the tactical screen
    // The message is sent directly, without the schedule, so the counters show the routing alone.
    const mpm_pos_update m(d);
    mp_send_object_message(d, m);
    EXPECT_EQ(client_table[1].messages_sent, 0) << "elsewhere";
    EXPECT_EQ(client_table[2].messages_sent, 1);
    EXPECT_EQ(client_table[3].messages_sent, 0) << "its owner";
    EXPECT_EQ(client_table[4].messages_sent, 1);

    // Forced: everybody but the owner, once; a position update ends it.
    mp_force_send(d);
    mp_send_object_message(d, m);
    EXPECT_EQ(client_table[1].messages_sent, 1);
    EXPECT_EQ(client_table[3].messages_sent, 0);
    mp_send_object_message(d, m);
    EXPECT_EQ(client_table[1].messages_sent, 1);
}

TEST_F(Schedule, AClientSendsOnlyWhatIsNotTheServersToTheServer) {
    static dynamic mine, servers;
    local_player = mp_client = true;
    client_table[0].session_id = 0;
    own_slot = 3;
    // Id 8960 is in slot 3's own range, so this report goes to the server; id 12 is the server's,
    // so the second send leaves the counter at 1.
    mp_send_object_message(place(mine, 8192 + 3 * 256), mpm_pos_update(mine));
    EXPECT_EQ(client_table[0].messages_sent, 1);
    mp_send_object_message(place(servers, 12), mpm_pos_update(servers));
    EXPECT_EQ(client_table[0].messages_sent, 1);
}

TEST_F(Schedule, ADestroyedObjectIsReportedToEveryPlayerOnceAndLosesItsId) {
    static dynamic d, stranger;
    place(d, 21);
    client_table[2].controlled = &d;
    client_table[2].vessel = &d;
    // No slot was put in the object's region, yet all four get a message: a destruction is not
    // limited to those watching. Slot 2 must also drop both pointers, or it would keep a craft
    // that is gone.
    mp_broadcast_destroy(&d, nullptr, 0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(client_table[i].messages_sent, 1) << i;
    EXPECT_EQ(client_table[2].controlled, nullptr);
    EXPECT_EQ(client_table[2].vessel, nullptr);
    EXPECT_EQ(mp_object_table[21], nullptr);
    EXPECT_EQ(d.mp_id, 0);
    mp_broadcast_destroy(&d, nullptr, 0);  // no id any more
    place(stranger, 22);
    mp_object_table[22] = &d;  // the table holds another object under its id
    mp_broadcast_destroy(&stranger, nullptr, 1);
    // Still one, which covers both later calls: an object with id 0, and one whose table entry
    // holds another object, are passed over without a message and without disturbing that entry.
    EXPECT_EQ(client_table[1].messages_sent, 1);
    EXPECT_EQ(mp_object_table[22], &d);
}

TEST_F(Schedule, DamageIsReportedOnlyForObjectsAnotherMachineDrives) {
    static dynamic local, remote;
    place(local, 30);
    // place overwrites the flags, so the remote bit has to be added afterwards, on the object it
    // returns.
    place(remote, 8192 + 256 + 2).flags |= kDynRemote;
    mp_send_damage(&local, 40, nullptr, false, true);
    EXPECT_EQ(client_table[1].messages_sent, 0);
    mp_send_damage(&remote, 40, &local, false, true);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(client_table[i].messages_sent, 1) << i;
}

TEST_F(Schedule, TheRandomPlayerCraftIsAFlyingOneOffTheSurface) {
    static dynamic waiting, landed, flying;
    region surface;
    surface.surface = 1;
    client_table[1].controlled = &waiting;
    waiting.state_bits = kPlayerStateWaiting;
    client_table[2].controlled = &landed;
    landed.region = &surface;
    EXPECT_EQ(mp_pick_random_player_craft(), nullptr);
    client_table[4].controlled = &flying;
    // The choice is random, so one draw could be right by luck; all twenty must pass over the
    // waiting craft, the landed one and the slot without a craft.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(mp_pick_random_player_craft(), &flying);
}

TEST_F(Schedule, PlayersRegionsAndTheRegionsTheyPopulateAreMarkedLive) {
    region regions[5];
    region* const saved_table = region_table;
    const int16_t saved_count = region_count;
    // The global table now points at a local array, so both globals must be restored before the
    // test returns.
    region_table = regions;
    region_count = 5;
    client_table[1].current_region = 1;
    client_table[2].populate_region = 3;
    client_table[4].current_region = 40;  // out of the table: ignored
    client_table[5].current_region = 4;   // free entry
    mp_player_region_marks();
    // Region 1 is live through slot 1's current region and region 3 through slot 2's populate
    // region. Region 4 stays unmarked because slot 5 has no session.
    const bool live[] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ((regions[i].flags & kRegionUpdate) != 0, live[i]) << i;
    region_table = saved_table;
    region_count = saved_count;
}

TEST_F(Schedule, DockingFreezesTheCraftUntilItIsUnfrozen) {
    static dynamic station;
    local_player = mp_client = true;
    client_table[0].session_id = 0;
    own_slot = 3;
    player_craft = &player_ships[6];
    place(station, 40);
    mp_send_docked(&station);
    EXPECT_TRUE(mp_is_waiting(*player_craft));
    // The station's id is noted in the client's own entry, slot 3, while the message goes to the
    // server in slot 0.
    EXPECT_EQ(client_table[3].docked_station, 40);
    EXPECT_EQ(client_table[0].messages_sent, 1);
    // The first call releases the craft and says so; the second finds nothing frozen and returns
    // false.
    EXPECT_TRUE(mp_unfreeze_player_craft());
    EXPECT_FALSE(mp_unfreeze_player_craft());
}

}  // namespace
