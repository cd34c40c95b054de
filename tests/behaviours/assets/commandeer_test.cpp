// Craft taken over on foot: the career decides what the player may fly; the
// craft goes into the last slot of its kind; a craft that held the slot is
// left in the world with its bay record, and taking it back restores that
// record byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "shell/run_mode.h"
#include "tests/behaviours/assets/assets_fixture.h"
#include "behaviours/assets/commandeer.h"

using namespace assets_test;

namespace {

// The seams are lambdas without captures, so what they return and what they record is kept in
// globals, which SetUp resets for each test.
int g_career = 0;
std::array<std::array<uint8_t, 40>, 4> g_records{};  // by kind
// One request for a new bay record. A takeover that brings back a saved record makes no such call,
// so the number of entries tells the two cases apart.
struct fresh_call {
    int kind;
    bool on_surface;
    const AssetClass* asset;
};
std::vector<fresh_call> g_fresh;
std::vector<std::pair<std::string, std::string>> g_texts;

// Stands in for the player object: the career, the bay records and the career texts come from the
// globals above, while the slots and regions are the rig's.
struct Commandeer : testing::Test {
    rig r;
    player_ship* self = nullptr;

    void SetUp() override {
        g_career = 0;
        for (auto& rec : g_records) rec.fill(0);
        g_fresh.clear();
        g_texts.clear();
        seam_player_career = [] { return g_career; };
        // Hands out the bytes of g_records themselves and not a copy, so what a takeover writes
        // can be read back by the test. The kind is used as the index and has to be 0 to 3.
        seam_takeover_bay_record = [](int kind) {
            return bay_record_bytes{g_records[static_cast<size_t>(kind)].data(), g_records[0].size()};
        };
        seam_takeover_bay_fresh = [](int kind, bool on_surface, const AssetClass* a) {
            g_fresh.push_back({kind, on_surface, a});
        };
        seam_career_craft_texts = [](const char* name, const char* name3) { g_texts.emplace_back(name, name3); };
        // A class flies only if there is an asset class of its name, so one is made for each class
        // from kDrone on. It is found at the class number less one.
        for (int16_t c = kDrone; c < kClassCount; ++c) rig::asset(c);
        self = r.craft(kSlotOnFoot, kPerson, r.ground);
        player_craft = self;
    }
    // The debug keys are a global switch; left on, they would let later tests fly nearly
    // everything.
    void TearDown() override { debug_keys = false; }
};

TEST_F(Commandeer, TheCareerDecidesWhichCategoriesThePlayerMayFly) {
    // The order here is the order of the letters in each row's string. In "NNYNNNN" for career 9
    // the third letter is the shuttle.
    const int16_t kinds[] = {kDrone, kCloseAir, kShuttle, kFighter, kVehicle, kOddCraft, kHeavy};
    struct case_t {
        int career;
        bool debug;
        const char* flies;  // one letter per kind above
    };
    const case_t cases[] = {
        {0, false, "YYYYNNN"}, {1, false, "YYYNNNN"}, {2, false, "YYYYNNN"}, {5, false, "YYNNNNN"},
        {9, false, "NNYNNNN"}, {10, false, "NNNNNNN"}, {9, true, "YYYYYYN"},
    };
    for (const case_t& c : cases) {
        g_career = c.career;
        debug_keys = c.debug;
        std::string got;
        // The answers are joined into one string, so a failure shows the whole row and not just
        // the first wrong kind.
        for (int16_t k : kinds) got += dynamic_player_can_fly(r.add(k, r.ground)) ? 'Y' : 'N';
        EXPECT_EQ(got, c.flies) << "career " << c.career << (c.debug ? " with the debug keys" : "");
    }
    // A class without an asset class of its name never flies.
    debug_keys = false;
    g_career = 0;
    dynamic* fighter = r.add(kFighter, r.ground);
    // Career 0 may fly a fighter, so the renamed asset class is the only reason left for the
    // refusal.
    std::snprintf(asset_manager.classes[kFighter - 1]->name, 8, "OTHER");
    EXPECT_FALSE(dynamic_player_can_fly(fighter));
}

TEST_F(Commandeer, AFreshFighterGoesIntoSlot16AndThePlayerBoardsIt) {
    // A career other than 0, since a commander's texts stay as they are, while this test expects
    // one pair to be handed over.
    g_career = 3;
    dynamic* o = r.add(kCloseAir, r.ground, {100, 50, 0});
    o->landed = 1;
    dynamic_commandeer(o);

    player_ship& q = player_ships[16];
    EXPECT_EQ(q.class_index, kCloseAir);
    EXPECT_EQ(q.craft_slot, 16);
    EXPECT_EQ(q.flight_state, 1);
    EXPECT_EQ(q.listed_in, &r.ground);
    EXPECT_TRUE(same(q.position, vec3d(100, 50, 0)));
    EXPECT_EQ(q.landed, 1);
    EXPECT_EQ(q.own_asset_class, asset_manager.classes[kCloseAir - 1]);
    // The slot number belongs to the record alone. The object taken over has none and is no longer
    // active, so the craft is not in the world twice.
    EXPECT_EQ(o->craft_slot, -1);
    EXPECT_NE(o->status, kStatusActive) << "the taken object left play";
    EXPECT_EQ(self->launcher, &q) << "the player's home is the craft he took";
    ASSERT_EQ(g_fresh.size(), 1u);
    EXPECT_EQ(g_fresh[0].kind, kTakeoverFighter);
    EXPECT_TRUE(g_fresh[0].on_surface);
    ASSERT_EQ(g_texts.size(), 1u);
    EXPECT_EQ(g_texts[0], std::make_pair(std::string("CAS.3D"), std::string("CRAFT 5")));
}

TEST_F(Commandeer, TheCraftThatHeldTheSlotStaysInTheWorldWithItsRecord) {
    dynamic* first = r.add(kShuttle, r.ground, {10, 0, 0});
    dynamic_commandeer(first);
    // A reference to the storage the seam hands out, so filling it changes the bay record that the
    // next takeover saves.
    auto& record = g_records[kTakeoverShuttle];
    record.fill(0xAB);  // the first shuttle's life in the bay

    dynamic* second = r.add(kShuttle, r.ground, {20, 0, 0});
    dynamic_commandeer(second);
    dynamic* left = nullptr;
    // The craft left behind is looked for in the region, because the object first went out of play
    // when it was taken. Slot records are skipped, as the second shuttle is of the same class and
    // in the same region.
    for (dynamic* d = r.ground.objects; d; d = d->next_dynamic())
        if (!rig::is_record(d) && d->status == kStatusActive && d->class_index == kShuttle) left = d;
    ASSERT_NE(left, nullptr) << "the first shuttle is an ordinary object again";
    EXPECT_EQ(left->craft_slot, -1);
    EXPECT_TRUE(same(left->position, vec3d(10, 0, 0)));
    EXPECT_EQ(left->saved_bay_kind, kTakeoverShuttle);
    ASSERT_NE(left->saved_bay_record, nullptr);
    EXPECT_EQ(left->saved_bay_record[0], 0xAB);
    EXPECT_EQ(g_fresh.size(), 2u) << "the second shuttle was never the player's";
    EXPECT_TRUE(same(player_ships[32].position, vec3d(20, 0, 0)));

    record.fill(0xCD);  // the second shuttle's
    // The slot's 0xCD bytes give way to the 0xAB bytes saved with the first shuttle. No fresh
    // record is asked for, and the object lets go of its saved copy once it is back in the bay.
    dynamic_commandeer(left);
    EXPECT_EQ(g_fresh.size(), 2u);
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0xAB; }))
        << "the first shuttle's record is back";
    EXPECT_EQ(left->saved_bay_record, nullptr);
    EXPECT_TRUE(same(player_ships[32].position, vec3d(10, 0, 0)));
}

TEST_F(Commandeer, EachKindGoesIntoTheLastSlotOfItsKind) {
    debug_keys = true;  // every kind flies
    struct case_t {
        int16_t cls;
        int slot;
        int kind;
    };
    // Slots 16, 32 and 48 end the fighter, shuttle and vehicle ranges. A drone has no range of its
    // own here and shares slot 48 with the vehicles.
    const case_t cases[] = {{kCloseAir, 16, kTakeoverFighter}, {kFighter, 16, kTakeoverFighter},
                            {kShuttle, 32, kTakeoverShuttle}, {kVehicle, 48, kTakeoverVehicle},
                            {kDrone, 48, kTakeoverVehicle}};
    for (const case_t& c : cases) {
        // Cleared for each row, so a size of 1 counts this takeover only, also where the slot was
        // filled by the row before.
        g_fresh.clear();
        dynamic_commandeer(r.add(c.cls, r.ground));
        EXPECT_EQ(player_ships[c.slot].class_index, c.cls) << "class " << c.cls;
        EXPECT_EQ(player_ships[c.slot].craft_slot, c.slot);
        ASSERT_EQ(g_fresh.size(), 1u);
        EXPECT_EQ(g_fresh[0].kind, c.kind);
    }
}

TEST_F(Commandeer, NothingHappensWithoutASlotOrOffFoot) {
    debug_keys = true;
    dynamic* odd = r.add(kOddCraft, r.ground);  // flies under the debug keys, has no slot
    dynamic_commandeer(odd);
    debug_keys = false;
    dynamic* fighter = r.add(kFighter, r.ground);
    // Career 0 could fly this fighter; it is refused because the player's craft is the carrier and
    // not the on-foot slot.
    player_craft = &player_ships[kSlotCarrier];
    dynamic_commandeer(fighter);
    EXPECT_TRUE(g_fresh.empty());
    EXPECT_EQ(odd->status, kStatusActive);
    EXPECT_EQ(fighter->status, kStatusActive);
    for (int slot : {16, 32, 48}) EXPECT_EQ(player_ships[slot].flight_state, 0);
}

}  // namespace
