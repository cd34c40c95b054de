// Persons on foot as the programs wire them: the per-frame update drops a
// falling person through the installed person physics onto the ground and
// the real damage; the installed control reads the commander's own kit for
// the jetpack; a death through the combat seams plays the posture's death.
#include <gtest/gtest.h>

#include <optional>

#include "tests/ai/on_foot/gear_fixture.h"
#include "tests/ai/on_foot/person_classes.h"

#include "ai/on_foot/gear_setup.h"
#include "ai/on_foot/on_foot_seams.h"
#include "ai/seams.h"
#include "enginemp/seams.h"
#include "motion/transit/transit_seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/controls/flight_keys.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "platform/window.h"
#include "player/person.h"
#include "player/player_state.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/window_proc.h"
#include "tests/support/installed_wiring.h"
#include "world/alliance.h"
#include "world/class_db.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "behaviours/orders/orders.h"
#include "world/combat/combat_seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/state_codes.h"

namespace {

void (*g_installed_hit)(dynamic*, int, dynamic*, const char*, bool, bool) = nullptr;
int g_hit_damage = 0;

class OnFootWiring : public GearTest {
protected:
    void SetUp() override {
        GearTest::SetUp();
        wiring_.emplace();
        window_input_reset();
        surface_.surface = 1;
        cls_.category = 5;
        cls_.hull = 100;
    }
    void TearDown() override {
        window_input_reset();
        player_craft = nullptr;
        wiring_.reset();
        GearTest::TearDown();
    }
    void make_person(dynamic& d) {
        d.class_record = &cls_;
        d.status = kStatusActive;
        d.flags = kDynFull | kDynHeadSet;
        d.region = &surface_;
        d.hull = d.hull_max = 100;
        d.integrity = d.integrity_max = 100;
        for (uint8_t& c : d.system_condition) c = 100;
        d.movement_state = kMoveFollow;
        d.radius = 1.0f;
        d.landed = 1;
        d.item_mgr = &load();
        d.item_mgr->SetPosture(kPostureStand);
    }

    std::optional<test_support::installed_wiring> wiring_;
    region surface_{};
    dynamic_class cls_{};
};

TEST_F(OnFootWiring, AFallAt20MetresASecondDoesTenDamage) {
    dynamic d;
    make_person(d);
    d.landed = 0;
    d.position = d.old_position = vec3d(0.0, 0.0, -0.01);  // meets the ground in this step
    d.velocity = vec3d(0.0, 0.0, -20.0);
    // The installed hit, watched on its way: the person's armour takes its share.
    g_installed_hit = seam_take_hit;
    seam_take_hit = [](dynamic* o, int damage, dynamic* attacker, const char* text, bool bypass, bool body) {
        g_hit_damage = damage;
        g_installed_hit(o, damage, attacker, text, bypass, body);
    };
    d.update(10);
    EXPECT_TRUE(d.landed);
    EXPECT_EQ(g_hit_damage, 10);
    EXPECT_LT(d.hull, 100);
    EXPECT_EQ(d.velocity.z, 0.0);
    d.item_mgr = nullptr;
}

TEST_F(OnFootWiring, TheInstalledControlStartsTheJetpackOnItsFuel) {
    // No career runs here: the commander's kit answers for the jetpack.
    seam_commander_has_item = [](int item) { return item == 296; };
    player_ship& p = player_ships[kSlotOnFoot];
    make_person(p);
    p.craft_slot = kSlotOnFoot;
    p.landed = 1;
    player_craft = &p;
    platform::window_event e;
    e.type = platform::window_event_type::key_down;
    e.scan = flight_keys::kF;
    window_proc(e);
    p.jetpack_fuel = 1199;
    seam_fp_control(&p, 20);
    EXPECT_EQ(p.jetpack_mode, 0);
    p.jetpack_fuel = 1200;
    seam_fp_control(&p, 20);
    EXPECT_EQ(p.jetpack_mode, 1);
    EXPECT_EQ(seam_person_posture(&p), kPostureFly);
    p.item_mgr = nullptr;
    p.craft_slot = -1;
    delete[] p.fp_status_text;
    p.fp_status_text = nullptr;
}

TEST_F(OnFootWiring, ACrouchedDeathThroughTheCombatSeamsPlaysDie3) {
    dynamic d;
    make_person(d);
    seam_set_posture(&d, kPostureCrouch);
    EXPECT_EQ(seam_gear_action_state(d.item_mgr), kPostureCrouch);
    seam_gear_start_death(d.item_mgr);
    EXPECT_TRUE(seam_gear_is_dying(d.item_mgr));
    EXPECT_EQ(d.item_mgr->DeathAnimation(), "Die3");
    EXPECT_EQ(d.item_mgr->CurrentAnimation(), anim("Die3"));
    d.item_mgr = nullptr;
}

TEST_F(OnFootWiring, AMissingRunBackPlaysRunThroughTheGaitSteps) {
    dynamic d;
    make_person(d);
    d.landed = 1;
    d.step_direction = 6;
    EXPECT_EQ(d.fp_run(nullptr), anim("Run"));
    EXPECT_EQ(seam_person_gait(&d), kGaitRunBack);
    EXPECT_FLOAT_EQ(seam_person_eye_height(&d), 1.2f);
    d.item_mgr = nullptr;
}

TEST_F(OnFootWiring, APeersPersonGetsOnlyItsClasssGearAndDrawsItsWeapon) {
    person_classes classes;
    gear_row(7, 322);
    dynamic d;
    d.class_record = &cls_;
    d.class_node = classes.person({{322, 1}});
    d.flags = kDynFull;
    d.region = &surface_;
    d.landed = 1;
    d.model = body_.get();
    // 302 ammunition of the class's set, 291 armour it does not list.
    seam_fp_attach_gear_mask(&d, (1u << 12) | (1u << 1), 1u << 0);
    ASSERT_NE(d.item_mgr, nullptr);
    EXPECT_EQ(d.cargo_table[322], 1);
    EXPECT_EQ(d.cargo_table[302], 99);
    EXPECT_EQ(d.cargo_table[291], 0);
    d.item_mgr->SetPosture(kPostureStand);
    seam_select_best_weapon(&d);
    EXPECT_EQ(d.equipped_item, 7);
    EXPECT_EQ(seam_equip_item(&d, -1, -1), -1);
    delete d.item_mgr;
    d.item_mgr = nullptr;
    delete[] d.cargo_table;
    d.cargo_table = nullptr;
}

TEST_F(OnFootWiring, ACharacterReportCarriesAPersonsGearAndStanceToItsCopy) {
    dynamic sender;
    make_person(sender);
    inventory_[291] = 1;  // armour: bit 1 of the low word
    inventory_[322] = 2;  // bit 0 of the high word
    sender.item_mgr->SetPosture(kPostureCrouch);
    mp_person_gear report;
    ASSERT_TRUE(mp_person_gear_read(sender, &report));
    EXPECT_EQ(report.posture, kPostureCrouch);
    EXPECT_EQ(report.slot_in_hand, -1);
    EXPECT_EQ(report.gear_low, 1u << 1);
    EXPECT_EQ(report.gear_high, 1u << 0);

    // The sender's person on another machine, made from an empty gear mask.
    person_classes classes;
    dynamic copy;
    copy.class_record = &cls_;
    copy.class_node = classes.person({{322, 1}});
    copy.flags = kDynFull;
    copy.region = &surface_;
    copy.landed = 1;
    copy.model = body_.get();
    seam_fp_attach_gear_mask(&copy, 0, 0);
    ASSERT_NE(copy.item_mgr, nullptr);
    ASSERT_EQ(copy.cargo_table[322], 0);
    copy.cargo_table[300] = 5;  // what it has already is not taken
    mp_person_gear_apply(copy, report);
    EXPECT_EQ(copy.cargo_table[291], 1);
    EXPECT_EQ(copy.cargo_table[322], 1);
    EXPECT_EQ(copy.cargo_table[300], 5);
    EXPECT_EQ(copy.item_mgr->GetPosture(), kPostureCrouch);

    sender.item_mgr = nullptr;
    delete copy.item_mgr;
    copy.item_mgr = nullptr;
    delete[] copy.cargo_table;
    copy.cargo_table = nullptr;
}

TEST_F(OnFootWiring, TheStationsArmourServiceAndSelfCareRunThroughTheInstalledSeams) {
    static std::string message;
    seam_crew_message_post = [](int, const char* text, const char*, int, int, int) { message = text; };
    dynamic d;
    make_person(d);
    d.cargo_table = new int16_t[kInventoryItems]();
    d.cargo_table[292] = 1;
    d.hull = 20;
    seam_fp_pick_up(&d, 2);
    for (int t = 0; t < 20000 && d.item_sequence != 0; t += 50) seam_fp_item_sequence(&d, 50);
    EXPECT_EQ(d.hull, 75);
    EXPECT_EQ(message, "SYS_MAX_ARMOR_GIVEN");
    // Low armour with a repair unit in stock asks for care; one rest step mends it.
    d.hull = 10;
    d.cargo_table[kArmorRepairItem] = 1;
    EXPECT_TRUE(seam_needs_care(&d));
    EXPECT_TRUE(seam_fp_treat_once(&d));
    EXPECT_EQ(d.hull, 44);
    d.item_mgr = nullptr;
    delete[] d.cargo_table;
    d.cargo_table = nullptr;
}

TEST_F(OnFootWiring, TheInstalledShotDecisionHoldsFireOnABlockedLineAndTheCloakDropsToFire) {
    // Races 1 and 10 are at war; nothing on the line of fire means no clear shot.
    alliance_init();
    cls_.weapon_range = 100;
    cls_.reload_ms = 1000;
    dynamic person, enemy;
    make_person(person);
    make_person(enemy);
    person.race = 1;
    enemy.race = 10;
    enemy.position = vec3d(20.0, 0.0, 0.0);
    enemy.item_mgr = nullptr;
    refer(&person, person.target, &enemy);
    seam_fp_weapon_ai(&person);
    EXPECT_EQ(person.reload, 1500);
    EXPECT_EQ(person.aim_line_point.x, 10000.0 + 1.0);
    EXPECT_FLOAT_EQ(seam_hand_height(&person), person.fp_eye_height());
    vec3d start, second;
    EXPECT_EQ(seam_hand_weapon_points(&person, &start, &second), 0);  // nothing in hand
    // A person cloaked by its own choice drops the cloak to fire and waits before cloaking again.
    person.auto_cloak = 0x04 | 0x02;
    person.cloak_state = 1;
    seam_decloak_to_fire(&person);
    EXPECT_EQ(person.auto_cloak, 0x04);
    EXPECT_EQ(person.ai_countdown, 30000);
    person.item_mgr = nullptr;
}

TEST_F(OnFootWiring, AHaltThroughTheInstalledStopEndsTheWalkButNotTheFall) {
    dynamic person;
    make_person(person);
    person.model = body_.get();
    person.landed = 0;
    person.walk_speed = 2.0f;
    person.item_mgr->SetGait(kGaitWalk);
    person.velocity = vec3d(2.0, 1.0, -3.0);
    dynamic_halt(&person);
    EXPECT_EQ(person.ai_tactic, kTacticHalt);
    EXPECT_EQ(person.item_mgr->GetGait(), kGaitIdle);
    EXPECT_EQ(person.walk_speed, 0.0f);
    EXPECT_EQ(person.velocity.x, 0.0);
    EXPECT_EQ(person.velocity.y, 0.0);
    EXPECT_EQ(person.velocity.z, -3.0);  // over the planet it still falls
    EXPECT_GE(person.steer_timer, 1000);
    person.item_mgr = nullptr;
}

}  // namespace

namespace {

// A multiplayer client passes over a person lying prone (gear state 2) once
// the posture has settled; a server or a single-player game never does.
TEST_F(OnFootWiring, AClientPassesOverAPersonLyingProne) {
    dynamic d;
    make_person(d);
    struct case_t {
        bool client;
        int posture;
        int32_t posture_timer;
        bool passed_over;
    };
    const case_t cases[] = {
        {true, kPostureProne, 0, true},     {true, kPostureProne, 5000, false},
        {true, kPostureCrouch, 0, false},   {false, kPostureProne, 0, false},
    };
    for (const case_t& c : cases) {
        mp_client = c.client;
        d.item_mgr->SetPosture(c.posture);
        d.posture_timer = c.posture_timer;
        EXPECT_EQ(seam_client_gear_state2(&d), c.passed_over)
            << "client " << c.client << ", posture " << c.posture << ", timer " << c.posture_timer;
    }
    mp_client = false;
}

}  // namespace

namespace {

// With the cheat option on, the player's jetpack refills ten times as fast.
TEST_F(OnFootWiring, TheCheatOptionRefillsTheJetpackTenTimesAsFast) {
    dynamic d;
    make_person(d);
    d.craft_slot = kSlotOnFoot;
    d.jetpack_mode = 0;
    for (const bool cheat : {false, true}) {
        debug_keys = cheat;
        d.jetpack_fuel = 0;
        d.update(100);
        EXPECT_EQ(d.jetpack_fuel, cheat ? 500 : 50) << "on a surface, cheat " << cheat;
    }
    debug_keys = false;
    d.item_mgr = nullptr;
}

}  // namespace
