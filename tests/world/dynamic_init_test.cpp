/*
 * Checks what dynamic::init makes of a class record, a region, an optional template object and the
 * tags of a model. Most tests call make, which builds an object and keeps it until TearDown; the
 * tests then compare its fields with the class tables that load filled. Init also writes back into
 * objdefs, for example turret counts, gun points and the eye point, so some tests check the shared
 * class record as well as the object. The last test covers projectiles, which carry only the heads
 * of a full object.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tests/world/fake_model.h"
#include "tests/world/world_classes.h"
#include "shell/debug_log.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/random.h"
#include "world/regions/region.h"

using namespace world_classes;

namespace {

class DynamicInit : public ::testing::Test {
protected:
    void SetUp() override {
        load();
        // A nonzero surface makes this the ground region; the other region keeps its default and
        // counts as space.
        surface.surface = 5;
    }
    void TearDown() override {
        // Members go first, while the class tables and the seams of the test still stand. The
        // records themselves are deleted later, with the fixture.
        for (auto& d : made) d->free_members(false);
        unload();
        seams_reset();
    }
    // The vector holds owning pointers, so the returned raw pointer stays valid when the vector
    // grows. With no region given, the object is made in space. The last init argument is 0 here;
    // a test that needs 1 calls init itself.
    dynamic* make(int16_t index, region* r = nullptr, dynamic* tmpl = nullptr, int keep = 0) {
        made.push_back(std::make_unique<dynamic>());
        made.back()->init(r ? r : &space, index, tmpl, keep, 0);
        return made.back().get();
    }

    region space;
    region surface;
    std::vector<std::unique_ptr<dynamic>> made;
};

// The class is the same in both halves, so the region alone decides: order 1 with tactic 7 in
// space, order 28 with tactic 0 on a surface.
TEST_F(DynamicInit, OrdersAndTacticsDependOnTheRegion) {
    const dynamic* in_space = make(kShip, &space);
    EXPECT_EQ(in_space->ai_order, 1);
    EXPECT_EQ(in_space->ai_tactic, 7);
    const dynamic* on_surface = make(kShip, &surface);
    EXPECT_EQ(on_surface->ai_order, 28);
    EXPECT_EQ(on_surface->ai_tactic, 0);
    EXPECT_EQ(on_surface->movement_state, 2);
}

TEST_F(DynamicInit, FirstAiDecisionWaitsByCategory) {
    // The fixed seed makes the 300 rounds repeatable. The lower bound is included and the upper
    // one is not, so a ground unit may draw 15000 but never 30000.
    game::srand(12345);
    for (int i = 0; i < 300; ++i) {
        dynamic* ground = make(kGroundUnit);
        EXPECT_GE(ground->ai_countdown, 15000);
        EXPECT_LT(ground->ai_countdown, 30000);
        // The drawn wait is stored twice, as the running countdown and as the interval.
        EXPECT_EQ(ground->ai_interval, ground->ai_countdown);
        const dynamic* ship = make(kShip);
        EXPECT_GE(ship->ai_countdown, 4000);
        EXPECT_LT(ship->ai_countdown, 10000);
    }
}

TEST_F(DynamicInit, StartsWithTheClassValuesAndTheTableDefaults) {
    const dynamic* d = make(kShip);
    // The mask keeps the top three bits: exactly these two flags may be set among them, and the
    // lower bits are not judged.
    EXPECT_EQ(d->flags & 0xE0000000u, kDynHeadSet | kDynFull);
    EXPECT_EQ(d->class_node, class_by_index(kShip));
    EXPECT_EQ(d->class_record, &objdefs[kShip]);
    EXPECT_EQ(d->class_record_full, &objdefs[kShip]);
    EXPECT_EQ(d->creation_region, &space);
    EXPECT_EQ(d->status, kStatusActive);
    EXPECT_EQ(d->health, 255);
    // The current value, the maximum and the sent value all start from the same class number, here
    // 300, and the hull does likewise with 900.
    EXPECT_EQ(d->shields, 300);
    EXPECT_EQ(d->shields_max, 300);
    EXPECT_EQ(d->shields_sent, 300);
    EXPECT_EQ(d->hull, 900);
    EXPECT_EQ(d->hull_max, 900);
    EXPECT_EQ(d->hull_sent, 900);
    EXPECT_EQ(d->reload, 750);
    EXPECT_FLOAT_EQ(d->shot_speed, 100.0f);
    EXPECT_FLOAT_EQ(d->speed, 2.0f);
    EXPECT_EQ(d->lifetime, 5000);
    EXPECT_EQ(d->damage, 5);  // low 16 bits of 0x10005
    EXPECT_EQ(d->arm_timer, 3000);
    EXPECT_EQ(d->integrity, 100);
    EXPECT_EQ(d->integrity_max, 100);
    EXPECT_FLOAT_EQ(d->floats_a[1], 76.2f);
    EXPECT_EQ(d->radar_contact, -1);
    EXPECT_EQ(d->last_reached_id, -1);
    EXPECT_EQ(d->destination_region, -1);
    EXPECT_FLOAT_EQ(d->jump_wait, -200.0f);
    EXPECT_EQ(d->word_l, 0x7fffffff);
    EXPECT_EQ(d->timer_v, 60000);
    EXPECT_EQ(d->state_bits, 0x40);
    EXPECT_EQ(d->person_bytes[1], 1);
    EXPECT_EQ(d->person_bytes[5], 255);
    EXPECT_DOUBLE_EQ(d->reference_axis.x, 1.0);
    for (uint8_t s : d->system_condition) EXPECT_EQ(s, 100);
    // The debug log is closed here. With it open, init gives 3540000 instead, as the gun hardpoint
    // test shows.
    EXPECT_EQ(d->air_supply, 1800000);
    EXPECT_EQ(d->station, 0);
    EXPECT_EQ(d->max_tracked, 8);
    ASSERT_NE(d->tracked, nullptr);
    EXPECT_EQ(d->snapshots[1].blend_progress, -1.0);
    EXPECT_EQ(d->snapshots[2].orientation.w, 1.0);
    // No id seam is installed and make passes 0 as the last argument, so the object has no network
    // id.
    EXPECT_EQ(d->mp_id, 0);
    EXPECT_EQ(make(kStation)->station, 1);
}

TEST_F(DynamicInit, CallsTheNeighbourSeams) {
    // Static, because the lambdas below capture nothing and could not reach ordinary locals.
    // Statics outlive a run of the test, hence the reset on the next line.
    static int radar_marks, contrails;
    radar_marks = contrails = 0;
    seam_radar_mark_rebuild = [] { ++radar_marks; };
    seam_contrails_on = [](dynamic*) { ++contrails; };
    seam_mp_id_assign = [](dynamic*) { return int16_t{8200}; };
    auto d = std::make_unique<dynamic>();
    // The last argument is 1, unlike in make. The id that the seam returns, 8200, must end up in
    // mp_id.
    d->init(&space, kShip, nullptr, 0, 1);
    EXPECT_EQ(d->mp_id, 8200);
    EXPECT_EQ(radar_marks, 1);
    EXPECT_EQ(contrails, 1);
    d->free_members(false);
}

TEST_F(DynamicInit, KeepSlotsKeepsSlotCrewAndScriptIds) {
    for (int keep : {0, 1}) {
        // The fields are filled before init, because init is what keeps or clears them. Five
        // different numbers would show up a mix-up between fields. Without keep, the slot and crew
        // fall back to -1, since 0 is a valid index, and the script ids to 0.
        auto d = std::make_unique<dynamic>();
        d->craft_slot = 5;
        d->crew_index = 12;
        d->script_id = 7;
        d->default_script_id = 8;
        d->parent_script_id = 9;
        d->init(&space, kShip, nullptr, keep, 0);
        EXPECT_EQ(d->craft_slot, keep ? 5 : -1);
        EXPECT_EQ(d->crew_index, keep ? 12 : -1);
        EXPECT_EQ(d->script_id, keep ? 7 : 0);
        EXPECT_EQ(d->default_script_id, keep ? 8 : 0);
        EXPECT_EQ(d->parent_script_id, keep ? 9 : 0);
        d->free_members(false);
    }
}

TEST_F(DynamicInit, TemplateGivesRaceSpeedScriptIdAndOnlyItsGrudges) {
    dynamic* carrier = make(kShip);
    carrier->race = 3;
    carrier->caste = 4;
    carrier->speed = 10.0f;
    carrier->script_id = 42;
    carrier->template_bits = 0x07;
    dynamic* enemy = make(kShip);
    dynamic* friendly = make(kShip);
    // One hostile and one friendly entry: only the first, added with true, may reach the craft, so
    // its list must end after one node.
    carrier->add_alliance(enemy, true);
    carrier->add_alliance(friendly, false);

    const dynamic* craft = make(kFighterP, &space, carrier);
    EXPECT_EQ(craft->race, 3);
    EXPECT_EQ(craft->caste, 4);
    EXPECT_EQ(craft->launcher, carrier);
    EXPECT_EQ(craft->source, carrier);
    EXPECT_FLOAT_EQ(craft->speed, 10.0f);
    EXPECT_EQ(craft->parent_script_id, 42);
    // Of the three bits set on the carrier, 0x04 is not passed on: 0x07 becomes 0x03.
    EXPECT_EQ(craft->template_bits, 0x03);
    ASSERT_NE(craft->alliances, nullptr);
    EXPECT_EQ(craft->alliances->other, enemy);
    EXPECT_EQ(craft->alliances->grudge, 1);
    EXPECT_EQ(craft->alliances->next, nullptr);
}

TEST_F(DynamicInit, MissileTubesAndLoadoutComeFromTheClass) {
    const dynamic* loaded = make(kLoaded);
    ASSERT_NE(loaded->tubes, nullptr);
    ASSERT_EQ(loaded->n_missiles, 2);
    EXPECT_EQ(loaded->ordnance[0].count, 4);
    EXPECT_EQ(loaded->ordnance[0].class_index, kMissileA);
    EXPECT_EQ(loaded->ordnance[1].count, 3);
    EXPECT_EQ(loaded->ordnance[1].class_index, kMissileB);
    EXPECT_EQ(loaded->missile_reserve, 3);  // 7 halved toward zero
    // Two more than the 8 that a plain kShip gets.
    EXPECT_EQ(loaded->max_tracked, 10);

    // Tubes alone do not bring missiles: without the tag the ordnance list stays null and the
    // missile count 0.
    const dynamic* no_tag = make(kTubesNoTag);
    EXPECT_NE(no_tag->tubes, nullptr);
    EXPECT_EQ(no_tag->ordnance, nullptr);
    EXPECT_EQ(no_tag->n_missiles, 0);

    const dynamic* from_model = make(kTubesFromModel);  // no model: no tags
    // The count is written back to the class record. With no tags found it becomes 0, and the
    // object then gets no tube array.
    EXPECT_EQ(objdefs[kTubesFromModel].tube_count, 0);
    EXPECT_EQ(from_model->tubes, nullptr);
}

TEST_F(DynamicInit, AnAbstractCraftClassFillsAWholeLoadoutEntryWithOnePick) {
    bool seen[2] = {false, false};
    // Thirty-nine seeds give both fighters a chance to be picked. Within one carrier all four bays
    // must agree, because the abstract class is resolved once for the entry and not once for each
    // bay.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        game::srand(seed);
        const dynamic* carrier = make(kCarrier);
        ASSERT_EQ(carrier->bay_count, 4);
        ASSERT_NE(carrier->bay_states, nullptr);
        EXPECT_EQ(carrier->bay_states[0], -1);
        EXPECT_EQ(carrier->bay_states[1], -1);
        const int16_t picked = carrier->bays[0].class_index;
        ASSERT_TRUE(picked == kFighterP || picked == kFighterQ);
        // The comparison serves as the index: false marks slot 0 for kFighterP, true marks slot 1
        // for kFighterQ. The assert above rules out a third class.
        seen[picked == kFighterQ] = true;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(carrier->bays[i].class_index, picked);
            EXPECT_EQ(carrier->bays[i].state, 0);
        }
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

// A negative count must neither lower the total of 4 nor shift the other entries: bay 2 still
// holds kFighterP and bay 3 kFighterQ.
TEST_F(DynamicInit, ANegativeCraftCountCarriesNone) {
    const dynamic* d = make(kMixedBays);
    ASSERT_EQ(d->bay_count, 4);
    EXPECT_EQ(d->bays[2].class_index, kFighterP);
    EXPECT_EQ(d->bays[3].class_index, kFighterQ);
}

TEST_F(DynamicInit, TurretTagsThatDoNotMatchTheClassListDropTheTurrets) {
    FakeModel model;
    for (int i = 0; i < 3; ++i)
        model.tag(model.add("hull", model.root), kTagTurret, kvVector(0, 0, float(i)), kvVector(1, 0, float(i)));
    const dynamic* first = make(kTurrets3);
    EXPECT_EQ(first->turret_slots, nullptr);
    // The mismatch is recorded in the shared class record, so it outlasts this object. The second
    // object starts from a count of 0 and must also end without turrets.
    EXPECT_EQ(objdefs[kTurrets3].turret_count, 0);
    EXPECT_EQ(first->max_tracked, 8);
    const dynamic* second = make(kTurrets3);
    EXPECT_EQ(second->turret_slots, nullptr);
}

TEST_F(DynamicInit, TrackedContactsStopAtTwentyFour) {
    FakeModel model;
    // Twelve tags agree with the class list, so the turrets are kept, unlike in the mismatch test.
    // Each slot then takes its shot class from the class record.
    for (int i = 0; i < 12; ++i) model.tag(model.root, kTagTurret, kvVector(0, 0, 0), kvVector(0, 0, 1));
    const dynamic* big = make(kBig);
    ASSERT_NE(big->turret_slots, nullptr);
    EXPECT_EQ(objdefs[kBig].turret_count, 12);
    EXPECT_EQ(big->turret_slots[11].shot_class, kMissileA);
    ASSERT_NE(big->gun_slots, nullptr);
    EXPECT_EQ(big->gun_slots[1].shot_class, kMissileB);
    EXPECT_EQ(big->max_tracked, kMaxTrackedContacts);
}

TEST_F(DynamicInit, ManyTurretsStillStopAtTwentyFour) {
    FakeModel model;
    // Sixty-four turrets must end at the same limit as twelve.
    for (int i = 0; i < 64; ++i) model.tag(model.root, kTagTurret, kvVector(0, 0, 0), kvVector(0, 0, 1));
    const dynamic* d = make(kManyTurrets);
    ASSERT_NE(d->turret_slots, nullptr);
    EXPECT_EQ(d->max_tracked, kMaxTrackedContacts);
}

TEST_F(DynamicInit, GunHardpointsComeFromTheModelTags) {
    FakeModel model;
    fake_node* arm = model.add("arm", model.root);
    // The arm sits 10 along the model's x axis, so a tag at its own origin shows whether the
    // child's matrix was applied.
    arm->local.SetTranslation(kvVector(10, 0, 0));
    model.tag(model.root, kTagGun, kvVector(0, 0, 1), kvVector(0, 0, 3));
    model.tag(arm, kTagGun, kvVector(0, 0, 0), kvVector(0, 0, 0));  // zero length: still a hardpoint
    // Init writes its messages to this file, which the test reads back. The rewind is needed
    // between writing and reading the same stream.
    debug_log = std::tmpfile();
    debug_level = 4;
    const dynamic* d = make(kGunsFromModel);
    std::rewind(debug_log);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, debug_log);
    std::fclose(debug_log);
    // Both globals must be put back: later tests would otherwise write to a closed file and get
    // the longer air supply.
    debug_log = nullptr;
    debug_level = 0;
    const std::string logged(text, n);
    EXPECT_NE(logged.find("Init dynamic:(GUNS)\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Zero Length Tag Vector in <unkown object>"), std::string::npos) << logged;
    EXPECT_EQ(d->air_supply, 3540000);  // the longer supply while the debug log is open

    const dynamic_class& c = objdefs[kGunsFromModel];
    ASSERT_EQ(c.gun_count, 2);
    ASSERT_NE(d->gun_slots, nullptr);
    // Model (x, y, z) becomes (z, -x, y); guns move 0.002 m toward the second point.
    EXPECT_NEAR(c.guns[0].first.x, 1.0 + 0.002, 1e-6);
    // Model (0, 0, 3) becomes (3, 0, 0). Only the first point is moved along the gun, so this one
    // can be compared exactly.
    EXPECT_DOUBLE_EQ(c.guns[0].second.x, 3.0);
    // The tag's (0, 0, 0) under the arm is (10, 0, 0) in the model, which becomes (0, -10, 0).
    EXPECT_DOUBLE_EQ(c.guns[1].first.y, -10.0);  // through the child's matrix
    EXPECT_DOUBLE_EQ(c.guns[1].second.y, -10.0);
}

TEST_F(DynamicInit, OneCockpitTagSetsTheClassEyePoint) {
    FakeModel model;
    model.tag(model.add("cabin", model.root), kTagCockpit, kvVector(2, 3, 4), kvVector(2, 3, 5));
    // The object itself is not looked at: the eye point goes into the class record, shared by its
    // objects. Only the first point of the tag counts, so (2, 3, 4) becomes (4, -2, 3).
    make(kCockpit);
    EXPECT_DOUBLE_EQ(objdefs[kCockpit].eye_point.x, 4.0);
    EXPECT_DOUBLE_EQ(objdefs[kCockpit].eye_point.y, -2.0);
    EXPECT_DOUBLE_EQ(objdefs[kCockpit].eye_point.z, 3.0);
}

TEST_F(DynamicInit, AProjectileCarriesOnlyTheTwoHeads) {
    dynamic* launcher = make(kShip);
    launcher->speed = 50.0f;
    launcher->inherited_float = 0.5f;
    auto shot = std::make_unique<projectile>();
    shot->init_head(&space, kShip, launcher);
    // An exact comparison: kDynFull must be absent, because a shot has no full part to read.
    EXPECT_EQ(shot->flags, kDynHeadSet | kDynProjectile);
    // The launcher's 50 plus the 2 of the class. A shot adds its launcher's speed to its own.
    EXPECT_FLOAT_EQ(shot->speed, 52.0f);
    EXPECT_FLOAT_EQ(shot->inherited_float, 0.5f);
    EXPECT_EQ(shot->launcher, launcher);
    EXPECT_EQ(shot->race, launcher->race);

    // The heads of a full object copy onto a shot as one block, and back.
    launcher->position = vec3d(1, 2, 3);
    projectile_copy_heads(shot.get(), launcher);
    EXPECT_DOUBLE_EQ(shot->position.y, 2.0);
    EXPECT_EQ(shot->class_record, &objdefs[kShip]);
}

}  // namespace
