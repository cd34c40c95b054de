// Destruction: the blast of grenades and mines, crediting the killer, what a
// destroyed object launched, the launcher's bay, sinking ships and vanishing.
#include <gtest/gtest.h>

#include <map>

#include "shell/game_clocks.h"
#include "tests/world/combat/damage_fixture.h"

using namespace combat_test;

namespace {

// No model lives at this address. It just makes the pointer non-null, so it must be cleared before
// anything follows or frees it.
kvModel* const kSomeModel = reinterpret_cast<kvModel*>(alignof(std::max_align_t));
object_group* const kSomeGroup = reinterpret_cast<object_group*>(alignof(std::max_align_t));
// Two gear managers known by address alone; the posture seam below compares the pointers and
// doesn't read through them.
kvItemMgr* const kProne = reinterpret_cast<kvItemMgr*>(0x20);
kvItemMgr* const kCrouched = reinterpret_cast<kvItemMgr*>(0x10);

// The seams are given lambdas without captures, so they reach the running test's damage map
// through this pointer. SetUp points it there and TearDown clears it.
std::map<const dynamic*, int32_t>* taken = nullptr;

// Records blast damage per object: remote targets send their damage through a seam, which adds it
// up in damage_ for the test to read.
class Destruction : public testing::Test {
protected:
    void SetUp() override {
        taken = &damage_;
        // Remote targets report the exact damage they were sent.
        seam_mp_send_damage = [](dynamic* d, int32_t damage, dynamic*, bool, bool) { (*taken)[d] += damage; };
        // Posture by gear pointer: 2 for prone, 1 for crouched and 0 for anything else, including
        // no gear.
        seam_gear_action_state = [](kvItemMgr* g) { return g == kProne ? 2 : g == kCrouched ? 1 : 0; };
    }
    void TearDown() override {
        // The rig's destructor runs after TearDown and frees the members of these objects, so the
        // made-up pointers must be gone by then.
        for (auto& d : rig.made) d->model = nullptr, d->group = nullptr, d->item_mgr = nullptr;
        taken = nullptr;
    }
    dynamic* exploding(int16_t cls, const vec3d& at = vec3d()) {
        dynamic* d = rig.make(cls, at);
        d->model = kSomeModel;
        d->group = kSomeGroup;
        return d;
    }
    // The remote flag is what routes the damage to the seam instead of taking it from the object's
    // shields and hull.
    dynamic* target(double x, kvItemMgr* gear = nullptr) {
        dynamic* d = rig.make(kPerson, vec3d(x, 0, 0));
        d->flags |= kDynRemote;
        d->item_mgr = gear;
        return d;
    }
    std::map<const dynamic*, int32_t> damage_;
    combat_rig rig;
};

TEST_F(Destruction, GrenadeBlastFullInsideItsCoreAndBySquareBeyond) {
    // Damage 400, radius 100: the full-damage core is 100 / sqrt(400) = 5 m.
    dynamic* grenade = exploding(kGrenade);
    dynamic* thrower = rig.make(kFighter, vec3d(0, 500, 0));
    refer(grenade, grenade->launcher, thrower);
    dynamic* near_prone = target(3, kProne);
    // Three postures at the same distance of 6 m, one of them on the other side, so posture alone
    // explains the different damage.
    dynamic* standing = target(6);
    dynamic* crouched = target(6, kCrouched);
    dynamic* prone = target(-6, kProne);
    dynamic* far_prone = target(15, kProne);
    dynamic* outside = target(101);
    grenade->destroy(nullptr, 1, "test");
    EXPECT_EQ(damage_[near_prone], 400) << "posture counts only beyond the core";
    // 11 fits 400 / 6² = 11.1 with the fraction dropped, and the crouched 5 fits half of that. At
    // 15 m the square leaves 400 / 225 = 1.8, which lying prone takes below one.
    EXPECT_EQ(damage_[standing], 11);
    EXPECT_EQ(damage_[crouched], 5);
    EXPECT_EQ(damage_[prone], 1);
    // count() shows that no damage was sent at all; reading with [] would insert a zero and hide
    // the difference.
    EXPECT_EQ(damage_.count(far_prone), 0u) << "below one point beyond the core is dropped";
    EXPECT_EQ(damage_.count(outside), 0u);
    // As a signed byte 0x81 is -127, the low end of the count that the explosion steps carry
    // upward.
    EXPECT_EQ(grenade->status, static_cast<int8_t>(0x81));
}

TEST_F(Destruction, BlastNeedsAClearLine) {
    // Both targets are 4 m away, inside the mine's 5 m core, so the answer of this seam is the
    // sole difference between them.
    seam_has_clear_shot = [](dynamic*, dynamic* b) { return b->position.x > 0; };
    dynamic* mine = exploding(kMine);
    dynamic* seen = target(4);
    dynamic* hidden = target(-4);
    mine->destroy(nullptr, 1, "test");
    EXPECT_EQ(damage_[seen], 400);
    EXPECT_EQ(damage_.count(hidden), 0u);
}

TEST_F(Destruction, OnlyActiveObjectsAreDestroyedOnce) {
    // Static so that the lambda can reach it without a capture, and zeroed by hand because it
    // outlives the test.
    static int scored;
    scored = 0;
    seam_script_fire_destroyed = [](dynamic*, dynamic*) { ++scored; };
    dynamic* d = exploding(kFighter);
    d->destroy(nullptr, 1, "test");
    d->destroy(nullptr, 1, "test");
    EXPECT_EQ(scored, 1);
    dynamic* gone = rig.make(kFighter);
    gone->status = kStatusGone;
    gone->destroy(nullptr, 1, "test");
    EXPECT_EQ(scored, 1);
}

TEST_F(Destruction, PlayerFighterKillIsCreditedWithoutACallOnASurface) {
    static std::vector<std::string> calls;
    static int crew_kills, total_kills;
    calls.clear();
    crew_kills = total_kills = 0;
    seam_pilot_radio_message = [](int, const char* key) {
        calls.push_back(key);
        return true;
    };
    seam_fc_pilot_aboard = [](int) { return 7; };
    seam_crew_health = [](int) { return 80; };
    // Counts just crew number 16, so a wrong mapping from pilot 7 would leave the counter at 0.
    seam_crew_add_kill = [](int crew) { crew_kills += crew == 16; };  // pilot slot 7
    seam_player_add_kill = [] { ++total_kills; };
    player_ship& fighter = rig.ship(4, kFighter);
    region surface{};
    surface.surface = 1;
    // The victim stays in space while the killer is on a surface, so silence here follows from the
    // killer's region.
    fighter.region = &surface;
    dynamic* victim = rig.make(kCargo);
    victim->destroy(&fighter, 1, "test");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(crew_kills, 1);
    EXPECT_EQ(total_kills, 1);
    fighter.region = &rig.space;
    // A fresh victim is needed, as the first is no longer active and can't be destroyed again.
    rig.make(kCargo)->destroy(&fighter, 1, "test");
    EXPECT_EQ(calls, std::vector<std::string>{"PILOT_KILL"});
}

TEST_F(Destruction, LauncherBayWaitsAndLaunchedCraftFindANewHome) {
    game_minute_count = 1000;
    dynamic* base = rig.make(kStation);
    dynamic* carrier = rig.make(kFrigate);
    // Builds a chain of homes: the fighter and the marine belong to the carrier, and the carrier
    // to the station.
    refer(carrier, carrier->launcher, base);
    launch_bay base_bays[2];
    refer(base, base_bays[1].craft, carrier);
    base->bays = base_bays;
    base->bay_count = 2;
    dynamic* fighter = rig.make(kFighter);
    dynamic* marine = rig.make(kPerson);
    refer(fighter, fighter->launcher, carrier);
    refer(marine, marine->launcher, carrier);
    launch_bay carrier_bays[2];
    refer(carrier, carrier_bays[0].craft, fighter);
    refer(carrier, carrier_bays[1].craft, marine);
    carrier->bays = carrier_bays;
    carrier->bay_count = 2;
    static int gone_home;
    gone_home = 0;
    seam_send_home = [](dynamic*) { ++gone_home; };

    carrier->destroy(nullptr, 1, "test");
    EXPECT_EQ(base_bays[1].craft, nullptr);
    EXPECT_EQ(base_bays[1].state, 4);
    // The 1000 minutes on the clock plus a wait of 1800.
    EXPECT_EQ(base_bays[1].ready_minute, 2800);
    EXPECT_EQ(fighter->launcher, base) << "re-homed to the carrier's own home";
    EXPECT_EQ(marine->launcher, base) << "the class does not respawn: the home in the same region";
    EXPECT_EQ(gone_home, 0);
    // The bays are local arrays, so they are detached before the rig frees the objects' members.
    base->bays = carrier->bays = nullptr;
    base->bay_count = carrier->bay_count = 0;
}

TEST_F(Destruction, NavalShipListsInsteadOfExploding) {
    dynamic* ship = exploding(kFrigate);
    ship->class_record = ship->class_record_full = &objdefs[kFrigate];
    // A local copy of the record with category 17 leaves the shared table as it was. The ship is
    // pointed back at the table below, before the copy goes out of scope.
    dynamic_class naval = objdefs[kFrigate];
    naval.category = 17;
    ship->class_record = &naval;
    ship->destroy(nullptr, 1, "test");
    EXPECT_EQ(ship->movement_state, 9);
    EXPECT_EQ(ship->sink_timer, 8000);
    EXPECT_EQ(ship->status, kStatusActive) << "the sinking destroys it later";
    ship->class_record = &objdefs[kFrigate];
}

TEST_F(Destruction, FighterWithoutPodsEjectsItsPilot) {
    const bool saved = local_player;
    local_player = true;
    dynamic* fighter = rig.make(kFighter);
    fighter->destroy(nullptr, 1, "test");
    dynamic* pilot = nullptr;
    // The pilot is made by the world and isn't in rig.made, so it is looked up by its class range;
    // the rig's destructor frees it.
    for (dynamic* d = rig.space.objects; d; d = d->next_dynamic())
        if (d->class_index >= kPilot && d->class_index < kFirstFragment) pilot = d;
    ASSERT_NE(pilot, nullptr);
    // From one minute up to just under five, in milliseconds.
    EXPECT_GE(pilot->lifetime, 1000 * 60);
    EXPECT_LT(pilot->lifetime, 5000 * 60);
    EXPECT_EQ(pilot->target, nullptr);

    // Not of the player's side and carrying stock: no pods, and no pilot without flag.
    dynamic* freighter = rig.make(kFrigate);
    freighter->pod_count = 3;
    int16_t stock[4] = {};
    freighter->stock_list = stock;
    int before = 0;
    for (dynamic* d = rig.space.objects; d; d = d->next_dynamic()) ++before;
    freighter->destroy(nullptr, 1, "test");
    int after = 0;
    for (dynamic* d = rig.space.objects; d; d = d->next_dynamic()) ++after;
    // The destroyed freighter itself stays listed, so equal counts mean that nothing was added.
    EXPECT_EQ(after, before);
    freighter->stock_list = nullptr;
    local_player = saved;
}

TEST_F(Destruction, VanishedObjectsAreNeitherScoredNorHeard) {
    static int scored;
    scored = 0;
    // Both seams feed one counter, so a single zero rules out career points and the script event.
    seam_add_career_points = [](int32_t) { ++scored; };
    seam_script_fire_destroyed = [](dynamic*, dynamic*) { ++scored; };
    dynamic* d = exploding(kFighter);
    d->vanish();
    EXPECT_EQ(d->status, kStatusGone);
    EXPECT_EQ(d->lifetime, -1);
    EXPECT_EQ(d->ai_tactic, 14);
    EXPECT_EQ(scored, 0);
}

}  // namespace
