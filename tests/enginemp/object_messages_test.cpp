// Object creation, destruction, names, upgrades, contents and the checks on
// who may report what.
#include <cmath>
#include <limits>

#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_object_state.h"
#include "enginemp/mp_player_flags.h"
#include "mp_object_fixture.h"
#include "world/alliance.h"
#include "world/seams.h"

namespace mp_test {
namespace {

// Messages are built from wire structs and handed to receive as if a chosen client slot had sent
// them, after which the tests read the shared object, client and region tables to see what
// changed. from_wire is the step from struct to message: it passes the struct's raw bytes and size
// to the message's constructor. Who sends matters as much as what is sent, so several tests
// deliver from a second slot or switch the process to a client. Slot 3 is already logged on in
// region ALPHA when an ObjectMessages test starts; other clients are added with join.
template <class M, class W>
M from_wire(const W& w) {
    return M(reinterpret_cast<const uint8_t*>(&w), sizeof w);
}

// Zero-initialising the struct leaves the remaining fields, state_bits among them, at zero, so a
// create made here does not claim the object as the sender's craft. The axes get unit values along
// different coordinates, and x can be overridden to pass a bad number such as NaN.
mpm_create_object create_message(int id, int region, int cls, double x = 10.0) {
    mpm_create_object_wire w{};
    w.type = kMpmCreateObject;
    w.mp_id = static_cast<int16_t>(id);
    w.region = static_cast<int16_t>(region);
    w.class_index = static_cast<int16_t>(cls);
    w.position[0] = x;
    w.axis1[0] = 1.0;
    w.axis2[1] = 1.0;
    return from_wire<mpm_create_object>(w);
}

// Lengths are written as plain numbers rather than sizeof, so a struct that changes size cannot
// change the expectation with it. The type goes into the failure text because the loop would not
// otherwise show which pair failed.
TEST(ObjectWire, EveryTypeHasItsLength) {
    const struct {
        int32_t type;
        int length;
    } cases[] = {{6, 102}, {7, 98},  {8, 9},   {9, 6},   {11, 47}, {12, 61}, {13, 91}, {14, 20}, {15, 8},
                 {16, 9},  {17, 140}, {18, 114}, {19, 13}, {24, 6},  {25, 72}, {26, 10}, {27, 96}, {28, 16},
                 {29, 11}, {34, 261}, {35, 6},  {36, 14}, {37, 9},  {38, 6},  {39, 71}};
    for (const auto& c : cases) EXPECT_EQ(mp_wire_length(c.type), c.length) << c.type;
}

TEST(ObjectWire, CreateCarriesItsFieldsAtTheirOffsets) {
    const mpm_create_object m = create_message(8449, 1, 2, 12.5);
    const auto* b = static_cast<const uint8_t*>(m.payload());
    int16_t id, region, cls;
    double x;
    // Fields are copied out with memcpy because the double sits at offset 12, which is not a
    // multiple of eight; reading it through a cast pointer could be misaligned.
    std::memcpy(&id, b + 4, 2);
    std::memcpy(&region, b + 6, 2);
    std::memcpy(&cls, b + 8, 2);
    std::memcpy(&x, b + 12, 8);
    EXPECT_EQ(id, 8449);
    EXPECT_EQ(region, 1);
    EXPECT_EQ(cls, 2);
    EXPECT_EQ(x, 12.5);
}

using ObjectMessages = ObjectWorld;

TEST_F(ObjectMessages, ACreateFromTheOwnerMakesARemoteCopyOnce) {
    client_slot& c3 = client_table[3];
    ASSERT_TRUE(deliver(create_message(c3.range_start + 1, kBeta, 2, 40.0), c3));
    dynamic* d = mp_object_table[c3.range_start + 1];
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->flags & kDynRemote);
    EXPECT_EQ(d->region, &regions_[kBeta]);
    EXPECT_EQ(d->class_index, 2);
    EXPECT_DOUBLE_EQ(d->position.x, 40.0);
    EXPECT_FALSE(d->state_bits & kPlayerStatePlaced);

    // Same id, but another region, class and position. The first object must stay as it was, and
    // the zero count in ALPHA shows that no second object was linked there.
    deliver(create_message(c3.range_start + 1, kAlpha, 1, 99.0), c3);
    EXPECT_EQ(mp_object_table[c3.range_start + 1], d);
    EXPECT_EQ(d->region, &regions_[kBeta]);
    EXPECT_EQ(regions_[kAlpha].object_count, 0);
}

TEST_F(ObjectMessages, TheCreatesStateBitsMakeItTheSendersCraft) {
    client_slot& c3 = client_table[3];
    mpm_create_object m = create_message(c3.range_start + 1, kAlpha, 1);
    // Both bits are given, so one create must fill both controlled and vessel in the sender's
    // slot. They can be set after construction because deliver copies the payload only when it is
    // called.
    m.w.state_bits = kPlayerFlagOwnCraft | kPlayerFlagVessel;
    deliver(m, c3);
    dynamic* d = mp_object_table[c3.range_start + 1];
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(c3.controlled, d);
    EXPECT_EQ(c3.vessel, d);
    EXPECT_EQ(client_table[4].controlled, nullptr);
}

TEST_F(ObjectMessages, BadCreatesAreDroppedAndTheServerGoesOn) {
    client_slot& c3 = client_table[3];
    const int id = c3.range_start + 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each entry breaks one thing and leaves the rest valid, so a single missing check shows up by
    // itself.
    const mpm_create_object bad[] = {
        create_message(id, kAlpha, 9999),                       // no such class
        create_message(id, 7, 1),                               // no such region
        create_message(id, -1, 1),
        create_message(id, kAlpha, 1, nan),                     // not a number
        create_message(client_table[4].range_start + 5 + 8192, kAlpha, 1),  // outside the table
        create_message(8448 + 256 * 4 + 1, kAlpha, 1),          // client 4's id
        create_message(5, kAlpha, 1),                           // the server's id
    };
    for (const mpm_create_object& m : bad) {
        deliver(m, c3);
        // An id past the end of the table cannot be looked up, so for that entry the object count
        // after the loop is the evidence that nothing was made.
        if (m.w.mp_id > 0 && m.w.mp_id < kMpIdCount) {
            EXPECT_EQ(mp_object_table[m.w.mp_id], nullptr) << m.w.mp_id;
        }
    }
    EXPECT_EQ(regions_[kAlpha].object_count, 0);
    // The id of the first four entries now goes through with good fields, so those refusals came
    // from the bad fields and did not use up the id.
    deliver(create_message(id, kAlpha, 1), c3);
    EXPECT_NE(mp_object_table[id], nullptr);
}

TEST_F(ObjectMessages, AClientDoesNotRecreateItsOwnObjects) {
    // The process now plays client 3: slot 0 stands for the server it is connected to, and
    // own_slot tells which id range is its own.
    server_mode = false;
    local_player = true;
    mp_client = true;
    own_slot = 3;
    client_table[0].server_entry = 1;
    client_table[0].session_id = 0;
    const int mine = client_table[3].range_start + 1;
    deliver(create_message(mine, kAlpha, 1), client_table[0]);
    EXPECT_EQ(mp_object_table[mine], nullptr);
    deliver(create_message(17, kAlpha, 1), client_table[0]);  // the server's objects it takes
    EXPECT_NE(mp_object_table[17], nullptr);
    // own_slot is a global, so it goes back to -1 here rather than leaking into the next test.
    own_slot = -1;
}

TEST_F(ObjectMessages, ADestroyWithHowZeroRemovesQuietly) {
    client_slot& c3 = client_table[3];
    const int id = c3.range_start + 1;
    deliver(create_message(id, kAlpha, 1), c3);
    dynamic* d = mp_object_table[id];
    ASSERT_NE(d, nullptr);
    d->status = kStatusActive;
    mpm_destroy_object_wire w{kMpmDestroyObject, static_cast<int16_t>(id), 0, 0};
    deliver(from_wire<mpm_destroy_object>(w), c3);
    EXPECT_EQ(mp_object_table[id], nullptr);
    // d is still read after it has left the table. That relies on the destroy only marking the
    // object kStatusGone and leaving its memory to be freed later.
    EXPECT_EQ(d->mp_id, 0);
    EXPECT_EQ(d->status, kStatusGone);
    EXPECT_TRUE(chat_lines().empty());
}

TEST_F(ObjectMessages, ADestroyIsTakenOnlyFromTheOwner) {
    client_slot& c3 = client_table[3];
    client_slot& c4 = join(4);
    dynamic* mine = server_object(1);
    mine->mp_id = 0;
    deliver(create_message(c3.range_start + 1, kAlpha, 1), c3);
    dynamic* theirs = mp_object_table[c3.range_start + 1];
    theirs->status = kStatusActive;
    const int16_t ids[] = {static_cast<int16_t>(c3.range_start + 1), 1};
    // Both requests come from slot 4, while theirs was created by slot 3, so its table entry and
    // status must survive.
    for (int16_t id : ids) {
        mpm_destroy_object_wire w{kMpmDestroyObject, id, 0, 1};
        deliver(from_wire<mpm_destroy_object>(w), c4);
    }
    EXPECT_EQ(mp_object_table[c3.range_start + 1], theirs);
    EXPECT_EQ(theirs->status, kStatusActive);
}

TEST_F(ObjectMessages, ADestructionWithAKillerIsAnnouncedToAll) {
    client_slot& c3 = client_table[3];
    strcpy(c3.player_name, "Ann");
    strcpy(c3.ship_name, "Lark");
    dynamic* killer = server_object(1);
    deliver(create_message(c3.range_start + 1, kAlpha, 1), c3);
    dynamic* craft = mp_object_table[c3.range_start + 1];
    craft->status = kStatusActive;
    // create_message leaves the state bits at zero, so the create did not make this the player's
    // craft. It is tied to the slot by hand, and the announcement takes its player and ship names
    // from that slot.
    c3.controlled = craft;
    mpm_destroy_object_wire w{kMpmDestroyObject, static_cast<int16_t>(c3.range_start + 1), killer->mp_id, 1};
    deliver(from_wire<mpm_destroy_object>(w), c3);
    ASSERT_EQ(chat_lines().size(), 1u);
    EXPECT_EQ(chat_lines()[0].recipients, -1);
    // rfind with position 0 can only match at the start, which makes this a starts-with test; the
    // killer's description after the prefix is left open.
    EXPECT_EQ(chat_lines()[0].text.rfind("Player Ann (Lark) destroyed by ", 0), 0u) << chat_lines()[0].text;
    EXPECT_EQ(c3.controlled, nullptr);  // the wreck is freed later: no player keeps it
}

TEST_F(ObjectMessages, ServerOnlyTypesFromAClientAreRefused) {
    client_slot& c3 = client_table[3];
    mpm_init_environment_wire env{};
    env.type = kMpmInitEnvironment;
    std::memset(env.alliances, 7, sizeof env.alliances);
    const uint8_t before = race_alliance[1][2];
    deliver(from_wire<mpm_init_environment>(env), c3);
    EXPECT_EQ(race_alliance[1][2], before);

    // On a client the same table from its server is taken.
    server_mode = false;
    local_player = true;
    client_table[0].server_entry = 1;
    client_table[0].session_id = 0;
    // The accepted message overwrites the global alliance table, which the fixture does not save,
    // so the test keeps its own copy and puts it back.
    uint8_t saved[kRaceCount][kRaceCount];
    std::memcpy(saved, race_alliance, sizeof saved);
    deliver(from_wire<mpm_init_environment>(env), client_table[0]);
    EXPECT_EQ(race_alliance[1][2], 7);
    std::memcpy(race_alliance, saved, sizeof saved);
}

TEST_F(ObjectMessages, OwnerOnlyReportsFromOthersChangeNothing) {
    client_slot& c3 = client_table[3];
    client_slot& c4 = join(4);
    const int id = c3.range_start + 1;
    deliver(create_message(id, kAlpha, 1), c3);
    dynamic* d = mp_object_table[id];
    // A known maximum, so that an unwanted 999 from client 4 would show.
    d->hull_max = 100;

    mpm_send_upgrades_wire up{kMpmSendUpgrades, static_cast<int16_t>(id), 999, 999};
    mpm_name_object_wire name{kMpmNameObject, static_cast<int16_t>(id), -1, "Pirate"};
    mpm_send_contents_wire cargo{};
    cargo.type = kMpmSendContents;
    cargo.mp_id = static_cast<int16_t>(id);
    cargo.counts[0] = 5;
    cargo.item_types[0] = 12;
    deliver(from_wire<mpm_send_upgrades>(up), c4);
    deliver(from_wire<mpm_name_object>(name), c4);
    deliver(from_wire<mpm_send_contents>(cargo), c4);
    EXPECT_EQ(d->hull_max, 100);
    EXPECT_STREQ(mp_object_name(id), "");
    EXPECT_EQ(mp_cargo_count(*d, 12), 0);

    // The same three messages again, now from the owner. That they take effect shows the sender
    // decided the outcome above, not a malformed message.
    deliver(from_wire<mpm_send_upgrades>(up), c3);
    deliver(from_wire<mpm_name_object>(name), c3);
    deliver(from_wire<mpm_send_contents>(cargo), c3);
    EXPECT_EQ(d->hull_max, 999);
    EXPECT_EQ(d->hull_sent, 999);
    EXPECT_STREQ(mp_object_name(id), "Pirate");
    EXPECT_EQ(mp_cargo_count(*d, 12), 5);
    // Names are looked up by id rather than through the object, and other tests use the same id,
    // so the name is cleared by hand.
    mp_object_name_set(id, "");
}

TEST_F(ObjectMessages, ContentsSkipTypesOutsideTheTable) {
    client_slot& c3 = client_table[3];
    const int id = c3.range_start + 1;
    deliver(create_message(id, kAlpha, 1), c3);
    mpm_send_contents_wire cargo{};
    cargo.type = kMpmSendContents;
    cargo.mp_id = static_cast<int16_t>(id);
    // 461 is the last type inside the table and 462 the first past it. A bad type costs only its
    // own entry: 461 keeps its count of 2 and the mark is still stored.
    const int16_t types[] = {461, 462, -3, 9999};
    for (int i = 0; i < 4; ++i) {
        cargo.counts[i] = 2;
        cargo.item_types[i] = types[i];
    }
    cargo.mark = 9;
    deliver(from_wire<mpm_send_contents>(cargo), c3);
    dynamic* d = mp_object_table[id];
    EXPECT_EQ(mp_cargo_count(*d, 461), 2);
    EXPECT_EQ(mp_contents_mark(*d), 9);
}

TEST_F(ObjectMessages, RegionNoticesTakeOnlyRegionsOfTheWorld) {
    client_slot& c3 = client_table[3];
    // The cases run in order on one slot, so an expected value can depend on the case before it.
    // With two regions, 1 is stored, -1 clears it, and 2 and -7 leave the -1; then 0 is stored and
    // 300 leaves the 0. A bad index is ignored instead of clearing the observed region.
    const struct {
        int16_t region;
        int16_t observed;
    } cases[] = {{kBeta, kBeta}, {-1, -1}, {2, -1}, {-7, -1}, {kAlpha, kAlpha}, {300, kAlpha}};
    for (const auto& c : cases) {
        mpm_region_wire w{kMpmObserveRegion, c.region};
        deliver(from_wire<mpm_observe_region>(w), c3);
        EXPECT_EQ(c3.observed_region, c.observed) << c.region;
    }
    mpm_region_wire populate{kMpmPopulateRegion, kBeta};
    deliver(from_wire<mpm_populate_region>(populate), c3);
    EXPECT_EQ(c3.populate_region, kBeta);
}

TEST_F(ObjectMessages, BoardersGoToTheClientsInTheirRegionOnly) {
    join(4, kBeta);
    // The seam is a function pointer, so a null one has to stop the test here, before the next
    // line calls it.
    ASSERT_NE(seam_mp_send_intruders, nullptr);
    seam_mp_send_intruders(&regions_[kBeta], 2, 3);
    EXPECT_EQ(client_table[3].messages_sent, 0);
    EXPECT_EQ(client_table[4].messages_sent, 1);
}

TEST_F(ObjectMessages, CreatesFromOneClientAreRateLimited) {
    client_slot& c3 = client_table[3];
    // All 199 ids count up from the start of client 3's range, so ownership is no reason to refuse
    // them. The bounds below check that some get through and fewer than 64 do, without pinning the
    // exact limit.
    for (int i = 1; i < 200; ++i) deliver(create_message(c3.range_start + i, kAlpha, 1), c3);
    EXPECT_GT(regions_[kAlpha].object_count, 0);
    EXPECT_LT(regions_[kAlpha].object_count, 64);
}

}  // namespace
}  // namespace mp_test
