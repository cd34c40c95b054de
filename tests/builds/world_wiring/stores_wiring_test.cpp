// The player's craft launches its stores through the combat seam the
// programs install: a gun burst paid from the gun's charge, the missile of
// its launch record, a mine set down behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player/seams.h"
#include "player/session/launch_stores.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/seams.h"

namespace {

// Fires the player craft's gun, missile tube and mine rack in a small combat world and checks what
// appears in the region's lists, what charge is spent and which voice files are called. The
// fixture borrows a global player ship, lends it guns, launch records and class data it owns
// itself, and takes them back after each test. Each test then swaps in seams that answer for
// charge, power and hardpoints, and goes through the launch seam to see which conditions let a
// store leave.
enum : int { kFighter = 1, kBolt, kMissile, kMine, kTarget };

class Stores : public combat_test::CombatWorld {
protected:
    // The base set-up runs first because the class records and region filled in here belong to it.
    // The gun and the tube share one hardpoint, 10 ahead along x.
    void SetUp() override {
        CombatWorld::SetUp();
        cls(kFighter).gun_count = 1;
        cls(kFighter).guns = &gun_point_;
        cls(kFighter).tube_count = 1;
        cls(kFighter).tubes = &gun_point_;
        cls(kFighter).reload_ms = 100;
        cls(kFighter).weapon_range = 2000;
        cls(kBolt).top_speed = 1000;
        cls(kBolt).lifetime = 3000;
        cls(kBolt).damage = 120;
        cls(kMissile).flags = 0x4000;
        cls(kMissile).launch_speed = 50;
        mine_model_ = "MINE.3D";
        // The class table gets a raw pointer into this string, so it is a member that lasts as
        // long as the test and is filled before names_mine() runs.
        names_mine();
        gun_point_ = {{10, 0, 0}, {11, 0, 0}};
        guns_[0].shot_class = kBolt;

        craft = &player_ships[1];
        craft->craft_slot = 1;  // as the start-up gives the fighters
        craft->flags = kDynHeadSet | kDynFull;
        craft->class_index = kFighter;
        craft->class_record = craft->class_record_full = &cls(kFighter);
        craft->status = kStatusActive;
        craft->gun_slots = guns_;
        craft->region = &space;
        craft->hyperspace = nullptr;
        craft->placement.axes = mat3{};  // facing along x, whatever an earlier flight left
        region_add_dynamic(&space, craft, space.objects_tail);
        // The ship's own record pointer is kept so that TearDown can restore it; the tests write
        // only to the fixture's buffer.
        saved_records_ = craft->launch_records;
        craft->launch_records = records_;
        launch_record_clear(records_);
        said().clear();
        spent = 0;
        seam_crew_message_post = [](int, const char*, const char* voice, int, int, int) {
            said().push_back(voice ? voice : "");
        };
    }
    // The ship outlives the fixture, so each pointer to fixture memory is cleared or restored
    // here; one left behind would dangle in the next test. The ship leaves the region's list
    // before its region pointer is cleared.
    void TearDown() override {
        region_remove_dynamic(&space, craft, 0);
        craft->gun_slots = nullptr;
        craft->class_record = craft->class_record_full = nullptr;
        craft->region = nullptr;
        craft->target = nullptr;
        craft->radius = 0.0f;
        craft->launch_records = saved_records_;
        player_seams_reset();
        CombatWorld::TearDown();
    }
    void names_mine();
    int shots() const {
        int n = 0;
        for (object_head* p = space.projectiles; p; p = p->next) ++n;
        return n;
    }
    int objects() const {
        int n = 0;
        for (dynamic* d = space.objects; d; d = d->next_dynamic()) ++n;
        return n;
    }
    // The first launch record: selected mount, state and target.
    void select(int8_t mount, uint8_t state, dynamic* target) {
        uint8_t* r = craft->launch_records;
        r[0] = static_cast<uint8_t>(mount);
        r[1] = state;
        std::memcpy(r + 2, &target, sizeof target);
    }
    // Static, like spent, because the seams are plain function pointers and their lambdas can
    // capture nothing. The list outlives a test, so SetUp empties it.
    static std::vector<std::string>& said() {
        static std::vector<std::string> list;
        return list;
    }
    static inline int32_t spent = 0;

    player_ship* craft = nullptr;
    gun_mount guns_[1];
    hardpoint gun_point_;
    std::string mine_model_;
    uint8_t records_[kLaunchRecordSize] = {};
    uint8_t* saved_records_ = nullptr;
};

void Stores::names_mine() {
    objdef_names[kMine].model_file = mine_model_.data();
}

TEST_F(Stores, AGunBurstFiresOnlyWithTheChargeAndScalesItsDamage) {
    ASSERT_NE(seam_launch_stores, nullptr);
    seam_launch_stores(craft, kStoresGuns);
    EXPECT_EQ(shots(), 0) << "the gun has no charge";

    seam_craft_gun_ready = [](player_ship*) { return int32_t{22500}; };
    seam_craft_gun_spend = [](player_ship*, int32_t charge) { spent += charge; };
    seam_craft_damage_factor = [](player_ship*) { return 10; };
    seam_launch_stores(craft, kStoresGuns);
    ASSERT_EQ(shots(), 1);
    // Bolt damage 120 with factor 10 gives 120 x 10 / 5 = 240.
    EXPECT_EQ(static_cast<projectile*>(space.projectiles)->damage, 240) << "damage x factor / 5";
    EXPECT_EQ(spent, 22500);

    hyperspace_node node;
    craft->hyperspace = &node;
    // With the reload wait cleared, only hyperspace can be what refuses this shot.
    craft->reload = 0;
    EXPECT_EQ(launch_stores(craft, kStoresGuns), nullptr) << "nothing leaves a craft in hyperspace";
    craft->hyperspace = nullptr;
}

TEST_F(Stores, TheLaunchRecordsMissileNeedsPowerAndALockedTarget) {
    dynamic* target = object(kTarget, {5000, 0, 0});
    seam_hardpoint_slot_kind = [](player_ship*, int) { return 4; };
    seam_hardpoint_class = [](player_ship*, int) { return int{kMissile}; };
    select(0, 2, target);
    // Counted after the target joined the region, so a rise of one can only be the missile.
    const int before = objects();
    seam_launch_stores(craft, kStoresMissile);
    EXPECT_EQ(objects(), before);
    EXPECT_EQ(said(), std::vector<std::string>{"BCV87NTO.WAV"}) << "no power for the launcher";

    // From here power is granted, and each launch spoils one condition, first the mount and then
    // the lock, before the last meets them all.
    seam_craft_need_power = [](player_ship*, int channel, int amount) { return channel == 7 && amount == 5; };
    select(-1, 2, target);
    seam_launch_stores(craft, kStoresMissile);
    EXPECT_EQ(objects(), before) << "no mount selected";

    select(0, 0, target);
    seam_launch_stores(craft, kStoresMissile);
    EXPECT_EQ(objects(), before) << "no lock";

    select(0, 2, target);
    seam_launch_stores(craft, kStoresMissile);
    EXPECT_EQ(objects(), before + 1);
}

TEST_F(Stores, AMineIsSetDownBehindTheCraftWithItsCallOut) {
    seam_hardpoint_slot_kind = [](player_ship*, int) { return 8; };
    seam_hardpoint_class = [](player_ship*, int) { return int{kMine}; };
    seam_craft_need_power = [](player_ship*, int, int) { return true; };
    seam_craft_loadout_empty = [](player_ship*, int weapons, int aux) { return weapons == 0 && aux == 1; };
    // State 0 and no target: unlike the missile, the mine needs no lock.
    select(20, 0, nullptr);
    craft->radius = 10.0f;
    const int before = objects();
    seam_launch_stores(craft, kStoresMine);
    ASSERT_EQ(objects(), before + 1);
    // SetUp put the craft at the list's tail, so the new mine is the entry right after it.
    dynamic* mine = craft->next_dynamic();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->class_index, kMine);
    EXPECT_LT(mine->position.x, craft->position.x) << "set down behind";
    EXPECT_EQ(said(), (std::vector<std::string>{"BCV86ZTO.WAV", "BCV87BTO.WAV"})) << "the last mine is gone";
}

}  // namespace
