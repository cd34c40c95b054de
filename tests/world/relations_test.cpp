/*
 * Checks how two objects regard each other, and how race and caste codes are drawn and matched.
 * Before each test the fixture seeds the generator and then sets up the alliance tables, so a test
 * may overwrite table cells. The pair test builds two new objects for each case, applies one
 * change, and asks for hostility and friendliness separately because a pair can be neither.
 */
#include <gtest/gtest.h>

#include <functional>

#include "world/alliance.h"
#include "world/dynamic.h"
#include "world/random.h"

namespace {

void full(dynamic& d, uint8_t race, uint8_t caste) {
    d.flags = kDynHeadSet | kDynFull;
    d.race = race;
    d.caste = caste;
}

class RelationsFixture : public testing::Test {
protected:
    void SetUp() override {
        game::srand(0);
        alliance_init();
    }
};

}  // namespace

TEST_F(RelationsFixture, HostilityBetweenObjectsFollowsTheTablesAndTheirState) {
    struct Case {
        const char* what;
        uint8_t race_a, caste_a, race_b, caste_b;
        std::function<void(dynamic&, dynamic&)> change;
        bool hostile, friendly;
    };
    auto nothing = [](dynamic&, dynamic&) {};
    // Writes both directions of the pair 2 and 3. The cells keep their value for later cases, so
    // each case using these two races sets them itself.
    auto races = [](int value) {
        return [value](dynamic&, dynamic&) { race_alliance[2][3] = race_alliance[3][2] = static_cast<uint8_t>(value); };
    };
    // The SOS, ignore and timer cases start from the pair of the first case, which is hostile, so
    // a false there comes from the change alone. The tractor beam case likewise starts from a
    // friendly pair.
    const Case cases[] = {
        {"caste relation 5", 1, 0, 1, 6, nothing, true, false},
        {"caste relation 2", 1, 1, 5, 1, nothing, false, true},
        {"same caste, races at war", 1, 0, 10, 0, nothing, true, false},
        {"relation 1, races neutral", 2, 7, 3, 1, races(100), false, false},
        {"relation 1, races friendly", 2, 7, 3, 1, races(150), false, true},
        {"relation 1, races hostile", 2, 7, 3, 1, races(50), true, false},
        {"caste 7 against a caste-0 object of race 1", 4, 7, 1, 0, nothing, true, false},
        {"a grudge", 1, 1, 5, 1, [](dynamic& a, dynamic& b) { a.add_alliance(&b, true); }, true, false},
        {"own SOS bit", 1, 0, 1, 6, [](dynamic& a, dynamic&) { a.sos = 1; }, false, false},
        {"other's SOS bit", 1, 0, 1, 6, [](dynamic&, dynamic& b) { b.sos = 1; }, false, false},
        {"other ignored", 1, 0, 1, 6, [](dynamic&, dynamic& b) { b.ignore = 1; }, false, false},
        {"other ignored, but the player's craft looks",
         1, 0, 1, 6, [](dynamic& a, dynamic& b) { b.ignore = 1; a.craft_slot = 3; }, true, false},
        {"own respawn timer runs", 1, 0, 1, 6, [](dynamic& a, dynamic&) { a.respawn_timer = 500; }, false, false},
        {"other held in a tractor beam", 1, 1, 5, 1, [](dynamic& a, dynamic& b) { refer(&b, b.held_by, &a); }, false, false},
    };
    for (const Case& k : cases) {
        dynamic a;
        full(a, k.race_a, k.caste_a);
        dynamic b;
        full(b, k.race_b, k.caste_b);
        k.change(a, b);
        EXPECT_EQ(a.is_hostile_to(&b, false), k.hostile) << k.what;
        EXPECT_EQ(a.is_friendly_to(&b), k.friendly) << k.what;
        // A case may have linked one object to the other, so both are cleared while both still
        // exist.
        a.free_members(false);
        b.free_members(false);
    }
    dynamic a;
    full(a, 1, 0);
    EXPECT_FALSE(a.is_hostile_to(nullptr, false));
    dynamic b;
    full(b, 1, 6);
    // The same pair and bit gave false in the table above, where the flag was false.
    b.sos = 1;
    EXPECT_TRUE(a.is_hostile_to(&b, true));  // ignore-SOS looks past the other's SOS bit
}

TEST_F(RelationsFixture, PickCodesAndMatches) {
    dynamic d;
    // Race 0 leaves the race open, so it is only bounded here, but a drawn caste of 4 must bring
    // race 1 with it.
    for (int i = 0; i < 50; ++i) {
        race_caste_pick(&d, 0, 22);
        if (d.caste == 4) {
            EXPECT_EQ(d.race, 1);
        }
        EXPECT_GE(d.race, 1);
        EXPECT_LE(d.race, 12);
    }
    race_caste_pick(&d, 0, 4);
    EXPECT_EQ(d.race, 1);
    EXPECT_EQ(d.caste, 4);
    EXPECT_TRUE(d.race_matches(18));
    EXPECT_TRUE(d.race_matches(1));
    EXPECT_FALSE(d.race_matches(2));
    // Codes 20 to 22 stand for groups of castes, not single ones; 22 is also the code drawn from
    // above.
    EXPECT_TRUE(d.caste_matches(21));  // 4 is of the aggressive group
    EXPECT_FALSE(d.caste_matches(20));
    EXPECT_TRUE(d.caste_matches(22));
    EXPECT_FALSE(d.is_player());
}
