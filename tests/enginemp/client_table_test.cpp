// Identifier ranges, assignment, lookup with its ask-the-owner rule, and the
// removal of a player.
#include <gtest/gtest.h>

#include <optional>

#include "enginemp/mp_client_table.h"
#include "motion/transit/transit_state.h"
#include "shell/game_clocks.h"
#include "tests/enginemp/mp_test_fixture.h"
#include "tests/support/installed_wiring.h"

namespace {

using ClientTable = mp_test::TableFixture;

// One object fills each slot, so the test is about the table alone: an id counts as taken while
// its entry is not null. The loop runs the server's range out at 8191. The entries freed
// afterwards show that the search goes on from the last id given and wraps, since 2 and 500 both
// lie behind it.
TEST_F(ClientTable, ServerHandsOutItsRangeInOrderWrapsAndRunsOut) {
    static dynamic object;  // the tables only hold the pointer
    EXPECT_EQ(mp_id_assign(&object), 1);
    EXPECT_EQ(mp_id_assign(&object), 2);
    EXPECT_EQ(mp_id_assign(&object), 3);
    for (int id = 4; id < kServerIdEnd; ++id) ASSERT_EQ(mp_id_assign(&object), id);
    EXPECT_EQ(mp_id_assign(&object), 0) << "all 8191 in use";
    mp_object_table[2] = nullptr;
    mp_object_table[500] = nullptr;
    EXPECT_EQ(mp_id_assign(&object), 2) << "wraps to the lowest free id from 1";
    EXPECT_EQ(mp_id_assign(&object), 500);
    EXPECT_EQ(mp_object_table[0], nullptr) << "0 is never handed out";
}

// A client takes ids from the 256-wide block of its own entry. Entry 1 starts at 8192 + 256 = 8448
// and entry 32 at 8192 + 8192 = 16384, so their first ids are 8449 and 16385.
TEST_F(ClientTable, ClientRangesAndTheirFirstIds) {
    local_player = true;  // a client: ids come from its own entry
    for (int n : {1, 32}) {
        client_slot_init_range(client_table[n], n);
        own_slot = n;
        // Assignment begins one past the last id, so the range's start is not the first id given.
        mp_last_id = client_table[n].range_start;  // a client's new life
        static dynamic object;
        const int first = mp_id_assign(&object);
        EXPECT_EQ(first, kClientIdBase + 256 * n + 1) << n;
        EXPECT_EQ(mp_object_table[first], &object);
        EXPECT_TRUE(client_table[n].owns_mp_id(first));
        // The end is exclusive: entry 1 owns 8448 to 8703, and 8704 already belongs to entry 2.
        EXPECT_FALSE(client_table[n].owns_mp_id(client_table[n].range_end));
    }
    EXPECT_EQ(client_table[1].range_start, 8448);
    EXPECT_EQ(client_table[32].range_start, 16384);
    // The last entry's block ends exactly where the table does, so no client id can index past it.
    EXPECT_EQ(client_table[32].range_end, kMpIdCount);
    own_slot = -1;
    static dynamic object;
    EXPECT_EQ(mp_id_assign(&object), 0) << "no range before the first logon reply";
}

TEST_F(ClientTable, AnUnknownIdIsAskedOfItsOwnerOnceInTenSeconds) {
    platform::ManualClock clock(50000);
    // The lambda below captures nothing and reaches the list only because it is static. A static
    // also outlives one run of the test, hence the clear.
    static std::vector<std::pair<int, int>> asked;
    asked.clear();
    mp_seams.send_create_request = [](client_slot& slot, uint16_t id) {
        asked.emplace_back(client_slot_index(slot), id);
    };
    client_table[4].session_id = 8;
    client_slot_init_range(client_table[4], 4);
    const int id = client_table[4].range_start + 3;
    EXPECT_EQ(mp_object_by_id(client_table[4], id), nullptr);
    EXPECT_EQ(mp_object_by_id(client_table[4], id), nullptr);
    clock.advance(9000);
    EXPECT_EQ(mp_object_by_id(client_table[4], id), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(4, id)) << "the server asks the entry it was given";
    // Now 11 seconds have passed since the first request at 50000, so the next lookup asks again.
    // At 9 seconds it was still held back.
    clock.advance(2000);
    mp_object_by_id(client_table[4], id);
    EXPECT_EQ(asked.size(), 2u);
    // kMpIdCount is one past the last index, so these cover both ends of the table as well as the
    // reserved 0.
    for (int bad : {-1, 0, kMpIdCount}) EXPECT_EQ(mp_object_by_id(client_table[4], bad), nullptr) << bad;
    EXPECT_EQ(asked.size(), 2u) << "ids outside the table and 0 are never asked for";
    static dynamic known;
    mp_object_table[id] = &known;
    EXPECT_EQ(mp_object_by_id(client_table[4], id), &known);
}

TEST_F(ClientTable, RemoveFreesTheEntryOnceAndClearOnlyTouchesItsObject) {
    client_slot& s = client_table[3];
    s.session_id = 5;
    s.player_number = 3;
    std::strcpy(s.player_name, "Kes");
    std::strcpy(s.ship_name, "Wren");
    clients_connected = 1;
    static dynamic craft;
    // 9000 lies in entry 3's own block, 8960 to 9215.
    craft.mp_id = 9000;
    mp_object_table[9000] = &craft;
    mp_object_table[77] = &craft;  // a stale second entry
    s.controlled = &craft;
    // Clearing goes by the pointer and not only by the object's id: the entry at 77 does not match
    // mp_id 9000, yet it must go too, as must the slot's controlled pointer. Otherwise they would
    // still point at an object that has given up its id.
    mp_id_clear(&craft);
    EXPECT_EQ(craft.mp_id, 0);
    EXPECT_EQ(mp_object_table[9000], nullptr);
    EXPECT_EQ(mp_object_table[77], nullptr);
    EXPECT_EQ(s.controlled, nullptr);

    remove(s);
    EXPECT_FALSE(s.in_use());
    EXPECT_EQ(clients_connected, 0);
    ASSERT_EQ(mp_test::chat_lines().size(), 1u);
    EXPECT_EQ(mp_test::chat_lines()[0].text, "Disconnecting Kes (Wren)");
    EXPECT_EQ(mp_test::chat_lines()[0].recipients, -1);
    // A second remove of the same entry, as from a failed send inside the first, does nothing.
    s.removing = 1;
    // The entry is put back in use with a count of one, so a remove that ignored the removing mark
    // would show as a count of 0 or a second chat line.
    s.session_id = 6;
    clients_connected = 1;
    remove(s);
    EXPECT_EQ(clients_connected, 1);
    EXPECT_EQ(mp_test::chat_lines().size(), 1u);
}

// A count above the meter shows at once, while a lower one lets the meter fall to a quarter: 100
// sent gives 100, then 10 sent gives 100 / 4 = 25 and not 10.
TEST_F(ClientTable, TrafficMetersShowARiseAndDecayByFour) {
    client_slot& s = client_table[2];
    s.messages_sent = 100;
    s.traffic_second = 1;
    client_slot_traffic_tick(s);
    EXPECT_EQ(s.sent_meter, 100);
    EXPECT_EQ(s.messages_sent, 0);
    // Putting the stored second back makes the next tick see a new second. The last tick below
    // leaves it alone and so changes nothing.
    s.traffic_second = 1;
    s.messages_sent = 10;
    client_slot_traffic_tick(s);
    EXPECT_EQ(s.sent_meter, 25);
    client_slot_traffic_tick(s);
    EXPECT_EQ(s.sent_meter, 25) << "the same second changes nothing";
}

// The docking target belongs to the local player: only the reset of the
// client's own entry lets go of it, not another player's leaving.
TEST_F(ClientTable, OnlyTheLocalEntrysResetDropsTheDockingTarget) {
    std::optional<test_support::installed_wiring> wiring;
    wiring.emplace();
    local_player = true;
    own_slot = 2;
    for (int n : {2, 5}) {
        client_table[n].session_id = 10 + n;
        client_table[n].player_number = n;
    }
    static dynamic station;
    dock_station = &station;
    // The two resets that must keep the target come before the one that drops it. Once the pointer
    // was null, the other checks could no longer tell anything.
    remove(client_table[5]);
    EXPECT_FALSE(client_table[5].in_use());
    EXPECT_EQ(dock_station, &station) << "another player left";
    client_slot_reset(client_table[0]);
    EXPECT_EQ(dock_station, &station) << "the server's entry";
    client_slot_reset(client_table[2]);
    EXPECT_EQ(dock_station, nullptr);
    wiring.reset();
}

}  // namespace
