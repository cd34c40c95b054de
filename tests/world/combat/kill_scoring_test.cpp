// Kill, tow and capture scoring of the player's career.
#include <gtest/gtest.h>

#include "shell/run_mode.h"
#include "tests/world/combat/damage_fixture.h"
#include "world/alliance.h"
#include "world/combat/kill_scoring.h"

using namespace combat_test;

namespace {

// Stands in for the player's career: points and credits add up, awards are kept in order, and
// level is what the scoring reads back as the current career.
struct career {
    int32_t points = 0;
    int64_t credits = 0;
    std::vector<int> awards;
    int level = 0;
};
// Gives the captureless seam lambdas access to the running test's career.
career* book = nullptr;

// The scoring reads global state: the player's craft, the local-player flag, the caste relations
// and the count of captured stations. SetUp puts each in a known state, with the carrier as the
// player's craft.
class KillScoring : public testing::Test {
protected:
    void SetUp() override {
        book = &career_;
        seam_add_career_points = [](int32_t p) { book->points += p; };
        seam_add_credits = [](int64_t c) { book->credits += c; };
        seam_add_award = [](int a) { book->awards.push_back(a); };
        seam_player_career = [] { return book->level; };
        saved_local_ = local_player;
        local_player = true;
        // Built before any kill is scored, since the columns depend on who is hostile or friendly
        // to whom.
        caste_relation_build();
        // The count carries over between captures and decides the milestones, so each test starts
        // it at 0.
        stations_captured = 0;
        player_ship& carrier = rig.ship(kSlotCarrier, kFrigate);
        carrier.caste = 0;
        carrier.race = 1;
        player_craft = &carrier;
    }
    void TearDown() override {
        local_player = saved_local_;
        book = nullptr;
        // The patrol zone list may point at a test's local array, which is gone by now; the global
        // ship record must not keep that address.
        player_ships[kSlotCarrier].pz_list = nullptr;
        player_ships[kSlotCarrier].pz_count = 0;
    }
    // Race 2 by default; with caste 2 it is neither hostile nor friendly to the carrier, which is
    // caste 0 and race 1.
    dynamic* victim(int16_t cls, uint8_t caste, uint8_t race = 2) {
        dynamic* d = rig.make(cls);
        d->caste = caste;
        d->race = race;
        return d;
    }
    career career_;
    combat_rig rig;
    bool saved_local_ = false;
};

TEST_F(KillScoring, ColumnsByRelation) {
    dynamic* killer = &player_ships[kSlotCarrier];
    struct {
        int16_t cls;
        uint8_t caste, race;
        bool grudge;
        int32_t points;
    } cases[] = {
        {kFighter, 3, 10, false, 50},   // race 10 against a military player: column A
        {kStation, 7, 2, false, 5500},  // an insurgent station: column B
        {kFighter, 2, 2, true, 50},     // hostile to the carrier: column B
        {kFrigate, 0, 1, false, -1000}, // friendly to the carrier: column C
        {kAsteroid, 7, 2, false, 0},    // category 6 scores nothing
        {kCargo, 7, 2, false, 0},       // category 4 neither
        {kFighter, 2, 2, false, 0},     // neither hostile nor friendly, outside the zones
    };
    for (const auto& c : cases) {
        // Assigned in place, so the global pointer stays valid and each row starts from nothing.
        career_ = {};
        dynamic* v = victim(c.cls, c.caste, c.race);
        v->region = nullptr;  // away from the player's region
        // The grudge alone separates the third row, worth 50, from the last, worth 0: class, caste
        // and race are the same.
        if (c.grudge) v->add_alliance(killer, true);
        score_kill(v, killer);
        EXPECT_EQ(career_.points, c.points) << "class " << c.cls << " caste " << int(c.caste);
    }
}

TEST_F(KillScoring, DiplomatInThePlayersRegionCostsWhoeverKilledIt) {
    dynamic* v = victim(kFighter, 9);
    // No killer is given, yet the 5000 points are still lost.
    score_kill(v, nullptr);
    EXPECT_EQ(career_.points, -5000);
}

TEST_F(KillScoring, FriendlyLossesInThePatrolZonesCostColumnD) {
    // The zone list holds region indices; with the rig's region in it, the victim's loss falls
    // inside the carrier's zones.
    int16_t zones[] = {rig.space.index};
    player_ships[kSlotCarrier].pz_list = zones;
    player_ships[kSlotCarrier].pz_count = 1;
    // Moving the player to a person without a region leaves the carrier's zones as the only reason
    // to score. The cost is then 250, not the 1000 for killing a friendly frigate oneself.
    player_craft = &rig.ship(kSlotOnFoot, kPerson);  // the player is not in that region
    player_craft->caste = 0;
    player_craft->race = 1;
    player_craft->region = nullptr;
    score_kill(victim(kFrigate, 0, 1), nullptr);
    EXPECT_EQ(career_.points, -250);
    EXPECT_TRUE(pz_list_has_region(rig.space.index, &player_ships[kSlotCarrier]));
}

TEST_F(KillScoring, TowDeliveries) {
    dynamic* plain = victim(kFighter, 2);
    score_tow_delivery(plain);
    EXPECT_EQ(career_.points, 0) << "not hostile, never badly damaged";
    // The accessor returns a reference, so the recorded low can be set directly; at 10 the same
    // craft now counts as badly damaged and pays.
    plain->lowest_integrity() = 10;
    score_tow_delivery(plain);
    EXPECT_EQ(career_.points, 250);
    EXPECT_EQ(career_.credits, 500);
    score_tow_delivery(victim(kCargo, 7));
    // The career is not cleared between deliveries, so an unchanged 250 means the cargo added
    // nothing.
    EXPECT_EQ(career_.points, 250) << "only categories 21-24";
}

TEST_F(KillScoring, StationCaptureMilestones) {
    dynamic* station = victim(kStation, 7);
    for (int i = 0; i < 10; ++i) score_station_capture(station);
    // Ten captures at 5000 make 50000, and the four milestone bonuses add 110000, for 160000 in
    // all.
    EXPECT_EQ(career_.points, 10 * 5000 + 10000 + 20000 + 30000 + 50000);
    // Award 6 comes with each capture, while 5, 3, 1 and 0 come once each along the way.
    EXPECT_EQ(std::count(career_.awards.begin(), career_.awards.end(), 6), 10);
    for (int award : {5, 3, 1, 0}) EXPECT_EQ(std::count(career_.awards.begin(), career_.awards.end(), award), 1);

    career_ = {};
    career_.level = 1;
    // The next capture is the tenth, worth its own 5000 and the last bonus of 50000.
    stations_captured = 9;
    score_station_capture(station);
    EXPECT_EQ(career_.points, 55000);
    EXPECT_EQ(std::count(career_.awards.begin(), career_.awards.end(), 0), 0) << "award 0 only on career 0";

    career_ = {};
    player_craft->caste = 1;  // a trader earns points, no awards
    station->caste = 0;
    station->race = 1;
    player_craft->race = 10;
    // The arguments are caste and race of one side, then of the other. The trader's capture is
    // scored only where the relations make both sides hostile to each other.
    if (codes_hostile(0, 1, 1, 10) && codes_hostile(1, 10, 0, 1)) {
        score_station_capture(station);
        EXPECT_GT(career_.points, 0);
        EXPECT_TRUE(career_.awards.empty());
    }
}

}  // namespace
