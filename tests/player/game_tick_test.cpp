// The game tick: the minutes passed, fighters parked while the player object
// ticks, launches queued in the bays and the carrier's figures.
#include <vector>

#include "tests/player/player_session_fixture.h"
#include "world/regions/region.h"
#include "world/tables/asset_classes.h"

namespace {

using GameTick = PlayerSession;

// The tick count follows 5 * minutes + 1: three pending minutes give 5 * 3 + 1 = 16 player ticks
// and move the clock from 100 to 103. With nothing pending the extra tick still runs. A negative
// backlog such as -2 counts as zero minutes, so the clock does not run backwards, and it is set to
// 0 like the others.
TEST_F(GameTick, PendingMinutesGiveFivePlayerTicksEachPlusOne) {
    struct case_row {
        int16_t pending;
        int ticks;
        int minutes;
    };
    for (const case_row& c : {case_row{0, 1, 0}, case_row{3, 16, 3}, case_row{-2, 1, 0}}) {
        ticks = 0;
        game_minute_count = 100;
        record->pending_minutes = c.pending;
        game_tick();
        EXPECT_EQ(ticks, c.ticks) << c.pending;
        EXPECT_EQ(game_minute_count, 100 + c.minutes) << c.pending;
        EXPECT_EQ(record->pending_minutes, 0);
    }
}

// Two calls, each with one of the two pointers null. The backlog still standing at 3 shows that
// the tick gives up before it consumes any minutes, so they are there for a later tick.
TEST_F(GameTick, NothingRunsWithoutAPlayerCraftOrRecord) {
    record->pending_minutes = 3;
    player_craft = nullptr;
    game_tick();
    g_player_state = nullptr;
    // The craft goes back in place so that the null record alone stops this second call.
    player_craft = &carrier();
    game_tick();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(record->pending_minutes, 3);
}

// A fighter out of the bay reads as parked (9) while the player object
// ticks, unless it stands landed on a planet on its own.
TEST_F(GameTick, FightersOutOfTheBayAreParkedOnlyForTheTicks) {
    static region planet;
    planet.surface = 1;
    static dynamic flying, landed;
    landed.region = &planet;
    landed.landed = 1;
    carrier().launched_fighters[0] = &flying;
    carrier().launched_fighters[1] = &landed;
    record->fc[0].state = record->fc[1].state = kBayOut;
    // The fake tick below captures nothing, so what it touches has static storage. That also
    // outlives the test, which is why the vector is emptied first.
    static std::vector<int16_t> seen;
    seen.clear();
    static player_state* current;
    current = record;
    seam_player_tick = [] {
        // The states are sampled from inside the player tick, the one moment when parking can be
        // seen; afterwards both read kBayOut again.
        seen.push_back(current->fc[0].state);
        seen.push_back(current->fc[1].state);
        return 0;
    };
    game_tick();
    // No minutes are pending, so one tick leaves two samples: the flying fighter parked, the
    // landed one untouched.
    EXPECT_EQ(seen, (std::vector<int16_t>{kBayOffline, kBayOut}));
    EXPECT_EQ(record->fc[0].state, kBayOut);
    EXPECT_EQ(record->fc[1].state, kBayOut);
}

TEST_F(GameTick, ADeadPlayerStartsTheDeathCamera) {
    static int cameras;
    cameras = 0;
    // The fixture's fake returns 0 for a living player; a result of 5 reports the death that
    // game_tick answers with the camera.
    seam_player_tick = [] { return 5; };
    seam_start_death_camera = [] { ++cameras; };
    game_tick();
    EXPECT_EQ(cameras, 1);
}

TEST_F(GameTick, QueuedLaunchesLeaveTheBays) {
    AssetClass carrier_class;
    carrier_class.fighter_classes.resize(2);
    carrier_class.shuttle_classes.resize(1);
    record->asset_cache = &carrier_class;
    // State 16 marks a queued launch. Fighter bay n belongs to player_ships[1 + n] and shuttle bay
    // n to player_ships[17 + n], so bay 1 here means ship 2 and shuttle bay 0 means ship 17.
    record->fc[1].state = 16;
    record->sc[0].state = 16;
    player_ships[17].flight_state = 1;  // that shuttle is already out
    static std::vector<int> fighters, shuttles;
    fighters.clear();
    shuttles.clear();
    seam_transit_launch_fighter = [](int bay) { fighters.push_back(bay); };
    seam_transit_launch_shuttle = [](int bay) { shuttles.push_back(bay); };
    game_tick();
    EXPECT_EQ(fighters, std::vector<int>{1});
    EXPECT_TRUE(shuttles.empty());
    // The faked launch just notes its bay, so this flight state was set by game_tick itself.
    EXPECT_EQ(player_ships[2].flight_state, 4);
    EXPECT_EQ(record->status, 0) << "the commander stays aboard the carrier";
}

TEST_F(GameTick, TheCarrierFiguresFollowItsUpgrades) {
    dynamic_class carrier_class;
    carrier_class.hull = 1000;
    carrier_class.shields = 600;
    carrier().class_record = &carrier_class;
    carrier().hull_max = 1000;
    carrier().shields_max = 600;
    record->systems[63].integrity = 50;
    record->systems[52].integrity = 80;
    record->module_level[0] = 1;  // reactor
    record->module_level[1] = 2;  // engine
    record->module_level[2] = 0;  // armour: maximum unchanged
    record->module_level[3] = 4;  // shields: always 5000
    // With the levels above, the reactor figure is 70 + 1 * 100 = 170 and the engine figure is its
    // system's integrity plus the same step per level, 80 + 2 * 100 = 280. The hull is 50 % of
    // 1000.
    seam_reactor_output = [] { return int16_t{70}; };
    game_tick();
    EXPECT_EQ(carrier().reactor_figure, 170);
    EXPECT_EQ(carrier().engine_figure, 280);
    EXPECT_EQ(carrier().hull_max, 1000);
    EXPECT_EQ(carrier().hull, 500) << "the hull follows its system's integrity";
    EXPECT_EQ(carrier().shields_max, 5000);
    EXPECT_EQ(carrier().shields, 5000);

    // Level 2 doubles the class hull of 1000. Since the maximum changes, system 63 goes from 50 to
    // 100, and the hull is therefore the full 2000 and not half of it.
    record->module_level[2] = 2;  // a new armour maximum repairs the hull system
    game_tick();
    EXPECT_EQ(carrier().hull_max, 2000);
    EXPECT_EQ(carrier().hull, 2000);
    EXPECT_EQ(record->systems[63].integrity, 100);
}

TEST_F(GameTick, AllFourZonesContaminatedLeavesTheIncidentWithoutEffect) {
    carrier().exposure_ms = 400000;
    static int contaminated;
    contaminated = 0;
    seam_zone_contaminated = [](int) { return true; };
    seam_contaminate_zone = [](int) { ++contaminated; };
    // The incident comes by chance, so many ticks are run to give it room to happen.
    for (int i = 0; i < 200; ++i) game_tick();
    EXPECT_EQ(contaminated, 0);
    // With zone 1 clean the incident comes, sooner or later, to zone 1 first.
    static std::vector<int> zones;
    zones.clear();
    seam_zone_contaminated = [](int zone) { return zone != 1; };
    seam_contaminate_zone = [](int zone) { zones.push_back(zone); };
    // The loop stops at the first contamination, which keeps the list to the zone that was hit
    // first.
    for (int i = 0; i < 400 && zones.empty(); ++i) game_tick();
    EXPECT_EQ(zones, std::vector<int>{1});
}

}  // namespace
