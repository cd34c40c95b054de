// The item in hand at work: throws and their fuses, scoped weapons, the
// target designator, and a computer-run person's shot decision past its
// leader and friends.
#include <memory>
#include <vector>

#include "tests/ai/on_foot/gear_fixture.h"

#include "ai/on_foot/on_foot_seams.h"
#include "ai/seams.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/model_tags.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

// A global, because the seam lambdas below capture nothing and can only reach objects at namespace
// scope. It is the one object that the stubbed throw hands back, so a test can read what the code
// under test changed on it.
dynamic g_thrown;
int g_shots = 0;
float g_zoom = 1.0f;

class Weapons : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        // Rebuilding the object in place keeps its address and puts its fields back to their
        // constructed state, so a velocity or lifetime from an earlier test cannot be mistaken for
        // a result.
        std::destroy_at(&g_thrown);
        std::construct_at(&g_thrown);
        g_shots = 0;
        g_zoom = 1.0f;
        // The stubbed throw leaves at 10 along x with a lifetime of 0. An expected speed of 10 or
        // a lifetime of 0 therefore means that fp_fire_item left the value as it got it.
        seam_fp_fire_mount = [](dynamic*, int, const char*) {
            g_thrown.velocity = vec3d(10.0, 0.0, 0.0);
            g_thrown.lifetime = 0;
            return &g_thrown;
        };
        // The comma operator counts the shot first and then reports success to the caller.
        seam_fp_fire_shot = [](dynamic*, int, int, dynamic*, const char*, float) { return ++g_shots, true; };
        seam_view_zoom = [] { return g_zoom; };
        seam_model_access = &kMuzzleAhead;
        seam_model_root = [](kvModel* m) { return reinterpret_cast<model_node*>(m); };
        cls_.category = 5;
        cls_.weapon_range = 100;
        cls_.reload_ms = 1000;
        for (dynamic* d : std::initializer_list<dynamic*>{&person_, &leader_, &friend_, &enemy_}) {
            d->class_record = &cls_;
            d->flags = kDynFull;
            d->status = kStatusActive;
            d->region = &surface_;
            d->landed = 1;
            d->radius = 0.5f;
            d->race = 1;
        }
        surface_.surface = 1;
        // Races 1 and 10 are at war; caste 0 defers to the races.
        alliance_init();
        // This has to follow the loop above, which gives all four race 1 and would make the enemy
        // a friend again.
        enemy_.race = 10;
        person_.item_mgr = &load();
        person_.item_mgr->SetPosture(kPostureStand);
    }
    void TearDown() override {
        // The person only borrows the manager that load() returns, so the pointer is dropped
        // before the base fixture tears down.
        person_.item_mgr = nullptr;
        on_foot_seams_reset();
        motion_seams_reset();
        ai_seams_reset();
        seams_reset();
        GearTest::TearDown();
    }
    // Puts an item into the hand ready for use. The gear row and the inventory counts must be
    // filled in before LoadGear is given them. Equip only starts the change, so time is advanced
    // until the slot is in hand and the draw has finished. An ammo_item of -1 means a weapon
    // without ammunition.
    void hold(int slot, int item, int ammo_item = -1) {
        gear_row(slot, item);
        if (ammo_item >= 0) gear_ammo(slot, 0, ammo_item, 10, 10);
        inventory_[item] = 1;
        if (ammo_item >= 0) inventory_[ammo_item] = 5;
        person_.item_mgr->LoadGear(inventory_, false, 0, &person_);
        person_.item_mgr->SetPosture(kPostureStand);
        person_.item_mgr->Equip(slot);
        advance_until([&] { return person_.item_mgr->GetItemInHand() == slot && person_.item_mgr->DrawState() == kDrawReady; });
    }
    // Objects in a line ahead of the person (its forward axis is x).
    void line_up(std::vector<std::pair<dynamic*, double>> at) {
        // Builds the region's object list by hand: the person is the head and the others follow in
        // the order given.
        surface_.objects = &person_;
        dynamic* last = &person_;
        for (auto [d, x] : at) {
            d->position = vec3d(x, 0.0, 1.2);
            last->next = d;
            last = d;
        }
        // Ends the list here, which also cuts a link that the last object may still carry from an
        // earlier call.
        last->next = nullptr;
        // Every model on the line is hit.
        seam_crash_segment_mesh = [](kvModel*, float& t, const kvVector&, const kvVector&, bool, float) {
            // The same hit halfway along the segment is reported whatever the model, so the
            // outcome does not depend on mesh geometry.
            t = 0.5f;
            collision_face = 0;
            return true;
        };
    }

    region surface_{};
    dynamic_class cls_{};
    dynamic person_, leader_, friend_, enemy_;
};

// The fuse starts at 5000 ms, and the throw speed is the share of it already burnt, times the
// stub's 10. With 100 ms left, 4900 / 5000 * 10 gives 9.8; with 2000 left, 3000 / 5000 * 10 gives
// 6. For slot 24 the expected lifetime is the fuse left plus 5000, so 100 becomes 5100.
TEST_F(Weapons, AGrenadeFliesByHowLongItWasHeldAndBurnsTheRestOfItsFuse) {
    const struct {
        int slot;
        int32_t fuse_left;
        double speed;
        int32_t lifetime;
    } cases[] = {
        {24, 5000, 0.0, 10000},   // released at once
        {24, 100, 9.8, 5100},     // held for 4.9 s
        {26, 2000, 6.0, 0},       // the proximity grenade keeps no lifetime
        {28, 3000, 10.0, 0},      // a mine is laid as it comes
    };
    for (const auto& c : cases) {
        // Slots 24, 26 and 28 map to items 335, 337 and 339. The item is its own ammunition, so
        // hold() first sets its count to 1 and then overwrites that with 5.
        hold(c.slot, 335 + c.slot - 24, 335 + c.slot - 24);
        person_.armed_throwable = c.slot;
        person_.fuse_ms = c.fuse_left;
        EXPECT_TRUE(person_.fp_fire_item(false));  // not released yet: nothing thrown
        EXPECT_EQ(person_.armed_throwable, c.slot);
        EXPECT_TRUE(person_.fp_fire_item(true));
        EXPECT_NEAR(g_thrown.velocity.x, c.speed, 1e-3) << c.slot << " " << c.fuse_left;
        EXPECT_EQ(g_thrown.lifetime, c.lifetime) << c.slot;
        EXPECT_EQ(person_.armed_throwable, -1);
        EXPECT_EQ(person_.fuse_ms, 0);
        // The hand is emptied before the next row, so that the second row, which uses slot 24
        // again, also goes through a full draw.
        person_.item_mgr->Equip(-1);
        advance_until([&] { return person_.item_mgr->GetItemInHand() == -1; });
    }
}

TEST_F(Weapons, ThePlayersScopedWeaponsFireOnlyZoomed) {
    hold(12, 340);
    // This slot makes the person the player, to whom the zoom condition applies. At zoom 1 the
    // shot is refused; at zoom 4 it goes off.
    person_.craft_slot = kSlotOnFoot;
    EXPECT_FALSE(person_.fp_fire_item(false));
    EXPECT_EQ(g_shots, 0);
    g_zoom = 4.0f;
    EXPECT_TRUE(person_.fp_fire_item(false));
    EXPECT_EQ(g_shots, 1);
    EXPECT_EQ(person_.throw_frames, 2);
    person_.craft_slot = -1;
}

// fp_fire_item returns false both times, so its result does not tell a mark from a refusal. Only
// the target's marked_timer does: it stays 0 while tdu_busy is 100 and becomes 300000 once that is
// 0.
TEST_F(Weapons, TheDesignatorMarksItsTargetUnlessBusy) {
    hold(32, 316);
    person_.tdu_target = &enemy_;
    person_.tdu_busy = 100;
    EXPECT_FALSE(person_.fp_fire_item(false));
    EXPECT_EQ(enemy_.marked_timer, 0);
    person_.tdu_busy = 0;
    EXPECT_FALSE(person_.fp_fire_item(false));
    EXPECT_EQ(enemy_.marked_timer, 300000);
    EXPECT_EQ(g_shots, 0);
}

TEST_F(Weapons, AnAIPersonNeverShootsThroughItsLeaderAndPastFriendsOnlyAfterIt) {
    hold(5, 305, 306);
    refer(&person_, person_.target, &enemy_);
    seam_client_gear_state2 = [](const dynamic*) { return false; };
    // In the second row the leader has fired and the shot is still refused, so its firing excuses
    // only a friend in the line, as the last two rows show.
    const struct {
        bool leader_in_line, friend_in_line, leader_fired, shoots;
    } cases[] = {
        {false, false, false, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, true, true, true},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<dynamic*, double>> at;
        if (c.leader_in_line) at.push_back({&leader_, 3.0});
        if (c.friend_in_line) at.push_back({&friend_, 3.0});
        at.push_back({&enemy_, 20.0});
        line_up(at);
        refer(&person_, person_.leader, &leader_);
        // A nonzero throw_frames is how the person sees that its leader has fired; the
        // scoped-weapon test above finds it set to 2 after a shot.
        leader_.throw_frames = c.leader_fired ? 1 : 0;
        // The second row leaves the leader at x 3. Being out of the region's list does not change
        // its position, so it is moved well behind the person.
        if (!c.leader_in_line) leader_.position = vec3d(-50, 0, 0);
        // A refused row leaves a wait of at least 1500 behind, which would hold back the next
        // row's shot.
        person_.reload = 0;
        const int before = g_shots;
        person_.fp_weapon_ai();
        EXPECT_EQ(g_shots - before, c.shoots ? 1 : 0)
            << c.leader_in_line << c.friend_in_line << c.leader_fired << " reload " << person_.reload
            << " draw " << person_.item_mgr->DrawState();
        if (!c.shoots) {
            EXPECT_GE(person_.reload, 1500);
        }
        person_.item_mgr->Trigger(false);  // the trigger lets go between passes
        advance_until([&] { return person_.item_mgr->DrawState() == kDrawReady; });
    }
}

TEST_F(Weapons, ATargetWithinBothRadiiIsNotShotAt) {
    hold(5, 305, 306);
    refer(&person_, person_.target, &enemy_);
    // Both radii are 0.5, so at 0.5 ahead the target is nearer than their sum of 1.0. Unlike a
    // blocked line of fire, this sets no reload wait.
    line_up({{&enemy_, 0.5}});
    person_.fp_weapon_ai();
    EXPECT_EQ(g_shots, 0);
    EXPECT_EQ(person_.reload, 0);
}

}  // namespace
