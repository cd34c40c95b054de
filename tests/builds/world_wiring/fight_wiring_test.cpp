#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/object_grid.h"
#include "world/regions/object_group.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Two hostile wings and a pair of crossing craft in one live region, run
// through the programs' own wiring with the debug log open.
struct fight_rig {
    test_support::installed_wiring wiring;
    region space{};
    dynamic_class fighter{};
    std::vector<std::unique_ptr<dynamic>> objects;
    test_support::ScratchDir dir;
    std::string log_path = (dir.path() / "server_debug.log").string();
    std::vector<std::string> labels;

    fight_rig() {
        local_player = true;
        engage_table_build();
        fighter.category = 22;
        fighter.flags = 0x28;
        fighter.gun_count = 1;
        fighter.top_speed = 400;
        fighter.cruise_speed = 300;
        fighter.max_yaw_rate = fighter.max_roll_rate = fighter.max_pitch_rate = 90.0f;
        loaded_regions = &space;
        debug_log = std::fopen(log_path.c_str(), "w");
        debug_level = 2;
        seam_object_label = [](const dynamic* d) { return d->mission_buffers[0] ? (const char*)d->mission_buffers[0] : ""; };
    }
    ~fight_rig() {
        std::fclose(debug_log);
        debug_log = nullptr;
        debug_level = 0;
        for (auto& o : objects) o->mission_buffers[0] = nullptr;
        loaded_regions = nullptr;
    }
    dynamic* add(const char* label, bool side_a, const vec3d& at, float radius) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->mission_buffers[0] = reinterpret_cast<uint8_t*>(const_cast<char*>(label));
        d->class_record = &fighter;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->region = &space;
        d->radius = radius;
        d->position = d->placement.origin = d->old_position = d->new_position = at;
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;  // the two sides are at war by the fixed caste rule
        d->destination_region = -1;
        d->integrity = d->hull = d->hull_max = 100;
        d->ai_order = kOrderPatrol;
        d->ai_tactic = kTacticTargetSearch;
        for (uint8_t& c : d->system_condition) c = 100;
        if (objects.size() == 1) space.objects = d;
        else objects[objects.size() - 2]->next = d;
        space.objects_tail = d;
        return d;
    }
    std::string log() {
        std::fflush(debug_log);
        std::ifstream in(log_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Each craft picks a hostile of the other wing as its target, pursues it, and
// the debug log shows the targets picked and the manoeuvres chosen.
TEST(FightWiring, TwoWingsPickTargetsAndManoeuvre) {
    fight_rig rig;
    dynamic* a1 = rig.add("Red 1", true, {0, 0, 0}, 10.0f);
    dynamic* a2 = rig.add("Red 2", true, {0, 200, 0}, 10.0f);
    dynamic* b1 = rig.add("Blue 1", false, {3000, 0, 0}, 10.0f);
    dynamic* b2 = rig.add("Blue 2", false, {3000, 200, 0}, 10.0f);
    for (int step = 0; step < 20; ++step) shell_seams.world_regions_step(100);
    for (dynamic* red : std::initializer_list<dynamic*>{a1, a2}) EXPECT_TRUE(red->target == b1 || red->target == b2) << "a blue is the target";
    for (dynamic* blue : std::initializer_list<dynamic*>{b1, b2}) EXPECT_TRUE(blue->target == a1 || blue->target == a2);
    EXPECT_EQ(a1->ai_order, kOrderPatrol) << "the order stands";
    const std::string text = rig.log();
    EXPECT_NE(text.find("Red 1 targetting Blue"), std::string::npos) << text;
    EXPECT_NE(text.find("Blue 2 targetting Red"), std::string::npos) << text;
    EXPECT_NE(text.find("Red 1 tactic PURSUE"), std::string::npos) << text;
}

// Two craft whose paths cross within one step collide through the region
// pass: their velocities change and the contact is logged with its damage.
TEST(FightWiring, CrossingCraftCollideInTheRegionPass) {
    fight_rig rig;
    dynamic* a = rig.add("Left", true, {-150, 0, 0}, 0.5f);
    dynamic* b = rig.add("Right", true, {0, -150, 0}, 0.5f);
    a->ai_tactic = b->ai_tactic = kTacticDrift;
    a->velocity = {3000, 0, 0};
    b->velocity = {0, 3000, 0};
    a->shields = b->shields = 0;
    shell_seams.world_regions_step(100);
    EXPECT_LT(a->velocity.x, 3000.0) << "the impact took speed from the one";
    EXPECT_NE(b->velocity.x, 0.0) << "and gave it to the other";
    EXPECT_NE(rig.log().find("Left and Right collided (dmg:"), std::string::npos) << rig.log();
}

// The searches by place (the grid of the region's objects for the hostile
// search and the contact lists, the grids of the collision pairs and of the
// shots' candidates) change nothing in a battle run through the region step:
// every craft ends with the same target at the same place as with the walks
// of the whole list.
TEST(FightWiring, SearchGridsChangeNoOutcome) {
    std::vector<int> targets[2];
    std::vector<vec3d> places[2];
    for (int mode = 0; mode < 2; ++mode) {
        fight_rig rig;
        object_grid_enabled = crash_shots_use_grid = crash_use_grid = mode == 1;
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> step(-15, 15);
        static const char* const kNoLabel = "";
        for (int i = 0; i < 300; ++i) {
            dynamic* d = rig.add(kNoLabel, i % 2 == 0, vec3d(step(rng) * 300.0, step(rng) * 300.0, step(rng) * 100.0), 10.0f);
            d->ai_countdown = 1 + i * 37 % 3000;
            d->velocity = vec3d(step(rng) * 10.0, step(rng) * 10.0, 0.0);
        }
        game::srand(3);
        for (int k = 0; k < 40; ++k) shell_seams.world_regions_step(100);
        for (auto& o : rig.objects) {
            int index = -1;
            for (size_t j = 0; j < rig.objects.size(); ++j)
                if (rig.objects[j].get() == o->target) index = static_cast<int>(j);
            targets[mode].push_back(index);
            places[mode].push_back(o->position);
        }
        object_grid_enabled = crash_shots_use_grid = crash_use_grid = true;
    }
    EXPECT_GT(std::count_if(targets[0].begin(), targets[0].end(), [](int t) { return t >= 0; }), 250)
        << "the craft picked their targets";
    EXPECT_EQ(targets[0], targets[1]);
    for (size_t i = 0; i < places[0].size(); ++i)
        EXPECT_EQ(std::memcmp(&places[0][i], &places[1][i], sizeof(vec3d)), 0) << "craft " << i;
}

// Craft meeting head on bounce back the way they came, whether they touch
// gently or pass through each other within one step.
TEST(FightWiring, HeadOnCraftBounceApart) {
    for (const double speed : {5.0, 300.0, 1500.0}) {
        SCOPED_TRACE(speed);
        fight_rig rig;
        const double start = 1.0 + 0.05 * speed;  // they meet within the first step
        dynamic* a = rig.add("Left", true, {-start, 0, 0}, 0.5f);
        dynamic* b = rig.add("Right", true, {start, 0, 0}, 0.5f);
        for (dynamic* d : std::initializer_list<dynamic*>{a, b}) {
            d->ai_tactic = kTacticDrift;
            d->hull = d->hull_max = 100000;  // the impact damage leaves them flying
        }
        a->velocity = {speed, 0, 0};
        b->velocity = {-speed, 0, 0};
        for (int step = 0; step < 3; ++step) shell_seams.world_regions_step(100);
        EXPECT_LT(a->velocity.x, 0.0) << "the left one heads back left";
        EXPECT_GT(b->velocity.x, 0.0) << "the right one heads back right";
        EXPECT_LT(a->position.x, b->position.x) << "each on its own side";
    }
}

// A missile that strikes a craft with full shields spends itself on the
// shields first, and the craft knows who attacked it.
TEST(FightWiring, AMissileHitTakesTheShieldsFirst) {
    fight_rig rig;
    dynamic_class missile_class{};
    missile_class.flags = 0x4000;  // a weapon
    missile_class.top_speed = missile_class.cruise_speed = 2000;
    dynamic* shooter = rig.add("Red 1", true, {-3000, 0, 0}, 10.0f);
    dynamic* victim = rig.add("Blue 1", false, {0, 0, 0}, 0.5f);
    victim->ai_tactic = kTacticDrift;
    victim->shields = victim->shields_max = 100;
    dynamic* missile = rig.add("Missile", true, {-150, 0, 0}, 0.5f);
    missile->class_record = &missile_class;
    missile->ai_order = kOrderNone;
    missile->ai_tactic = kTacticDrift;
    refer(missile, missile->launcher, shooter);
    refer(missile, missile->target, victim);
    missile->damage = 30;
    missile->speed = 2000.0f;
    missile->velocity = {2000, 0, 0};
    shell_seams.world_regions_step(100);
    EXPECT_EQ(victim->shields, 70);
    EXPECT_EQ(victim->hull, 100) << "the hull took nothing";
    EXPECT_EQ(victim->under_attack_announced(), 1) << "the launcher is named as the attacker";
    EXPECT_NE(rig.log().find("30 unit hit on Blue 1 by Red 1"), std::string::npos) << rig.log();
}

// A laser bolt of the player on foot that destroys a craft counts as the
// player's kill: career points, the commander's tally and the side's total.
TEST(FightWiring, APlayersKillScoresOnThePlayersRecord) {
    fight_rig rig;
    g_player_state = player_state_create();
    g_player_state->crew[0] = new ALTER_EGO_CLASS;
    const int32_t points_before = g_player_state->career_points;
    player_ships_set_roles();
    dynamic_class person_class{};
    person_class.category = 5;
    player_ship& player = player_ships[kSlotOnFoot];
    player.class_record = &person_class;
    player.flags = kDynHeadSet | kDynFull;
    player.status = kStatusActive;
    player.region = &rig.space;
    player.caste = 0;
    player.mission_buffers[0] = reinterpret_cast<uint8_t*>(const_cast<char*>("Commander"));
    player_craft = &player;

    dynamic* victim = rig.add("Raider", false, {0, 0, 0}, 0.5f);
    victim->ai_tactic = kTacticDrift;
    victim->race = 10;
    victim->hull = 0;  // one more hit finishes it
    for (uint8_t& c : victim->system_condition) c = 0;
    victim->update_integrity();

    dynamic_class bolt_class{};
    auto* bolt = new projectile;  // the region's shot list owns it
    bolt->flags = kDynHeadSet | kDynProjectile;
    bolt->class_record = &bolt_class;
    bolt->status = kStatusActive;
    bolt->region = &rig.space;
    refer(bolt, bolt->launcher, &player);
    bolt->damage = 100;
    bolt->lifetime = 2000;
    bolt->radius = 0.1f;
    bolt->position = bolt->placement.origin = bolt->old_position = bolt->new_position = {-50, 0, 0};
    bolt->velocity = {1000, 0, 0};
    object_group group;
    rig.space.group = &group;  // shots join loaded regions only
    region_add_sorted(&rig.space, bolt);
    // The raider's hull as a model stage: whatever crosses its box meets it.
    seam_crash_segment_mesh = [](kvModel*, float& t, const kvVector&, const kvVector&, bool, float) {
        t = 0.5f;
        collision_face = 0;
        return true;
    };
    shell_seams.world_regions_step(100);

    EXPECT_NE(rig.log().find("Raider destroyed by Commander (Excessive Damage)"), std::string::npos) << rig.log();
    EXPECT_EQ(g_player_state->career_points - points_before, 50) << "a raider fighter's points";
    EXPECT_EQ(g_player_state->combat_kills, 1);
    EXPECT_EQ(g_player_state->kills_changed, 1);
    EXPECT_EQ(static_cast<PILOT_CLASS*>(g_player_state->crew[0])->kills, 1) << "the commander's tally";

    while (projectile* spent = rig.space.projectiles) {
        rig.space.projectiles = static_cast<projectile*>(spent->next);
        delete spent;
    }
    rig.space.group = nullptr;
    player_craft = nullptr;
    player_ship_reset(&player);
    player.mission_buffers[0] = nullptr;
    player.class_record = nullptr;
    player.region = nullptr;
    player_state_delete();
}

// A craft that leaves play is dropped from the carrier's weapon selections:
// the pilot's own selection keeps its weapon without the lock, the further
// groups are cleared, and the missile launch finds nothing to fire at.
TEST(FightWiring, AnObjectLeavingPlayLeavesTheCarriersWeaponSelections) {
    fight_rig rig;
    player_ship& carrier = player_ships[kSlotCarrier];
    uint8_t records[9 * kLaunchRecordSize];
    uint8_t* const saved_records = carrier.launch_records;
    carrier.launch_records = records;
    dynamic listed[2];
    for (dynamic& d : listed) {
        d.flags = kDynHeadSet | kDynFull;
        d.status = kStatusActive;
        d.class_record = &rig.fighter;
        region_add_dynamic(&rig.space, &d, rig.space.objects_tail);
    }
    dynamic* raider = &listed[0];
    dynamic* other = &listed[1];
    for (int i = 0; i < 9; ++i) {
        uint8_t* r = records + i * kLaunchRecordSize;
        launch_record_clear(r);
        r[0] = static_cast<uint8_t>(i);  // a mount selected
        launch_record_state(r) = 2;      // locked
        launch_record_set_target(r, i == 8 ? other : raider);
    }
    carrier.weapons_selected = 1;

    region_remove_dynamic(&rig.space, raider, 1);
    EXPECT_EQ(launch_record_target(records), nullptr);
    EXPECT_EQ(launch_record_mount(records), 0) << "the pilot keeps the weapon";
    EXPECT_EQ(launch_record_state(records), 0) << "and loses the lock";
    for (int i = 1; i < 8; ++i) {
        const uint8_t* r = records + i * kLaunchRecordSize;
        EXPECT_EQ(launch_record_target(r), nullptr) << i;
        EXPECT_LT(launch_record_mount(r), 0) << i;
    }
    EXPECT_EQ(launch_record_target(records + 8 * kLaunchRecordSize), other) << "a group on another target keeps it";

    auto* record = static_cast<player_state*>(::operator new(sizeof(player_state)));
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    g_player_state = record;
    launch_record_set_target(records + 8 * kLaunchRecordSize, nullptr);
    shell_seams.local_step_begin();
    EXPECT_EQ(rig.space.objects, other) << "nothing was launched";
    EXPECT_EQ(rig.space.objects_tail, other);

    g_player_state = nullptr;
    ::operator delete(record);
    carrier.weapons_selected = 0;
    carrier.launch_records = saved_records;
    region_remove_dynamic(&rig.space, other, 0);
}

}  // namespace
