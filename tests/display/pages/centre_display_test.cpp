// The centre display: the scope's polar projection, the environment bits of
// the radar filter and the weapon groups' lock-on steps with their tone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "display/pages/centre_display.h"
#include "display/targeting/weapon_selection.h"
#include "tests/display/hud/hud_fixture.h"

namespace {

using hud_test::HudFixture;

TEST(ScopeProject, UpIsTheCentreTheHorizonHalfwayAndDownTheRim) {
    sin_table_init();
    constexpr int R = 100;
    struct Case {
        vec3d v;
        bool visible;
        int x, y;
    };
    const Case cases[] = {
        {{0, 0, 500}, true, 0, 0},      // straight up
        {{0, 500, 0}, true, 0, 50},     // on the horizon, to the side: the inner circle
        {{-500, 0, 0}, true, -50, 0},   // on the horizon, behind
        {{0, 0, -500}, true, 100, 0},   // straight down: the rim
        {{0, 0, 0}, true, 0, 0},        // the craft itself
        {{0, 6, 8}, false, 0, 0},       // 10 m away: not drawn
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(scope_project(c.v, &x, &y, R), c.visible) << c.v.x << " " << c.v.y << " " << c.v.z;
        if (!c.visible) continue;
        EXPECT_NEAR(x, c.x, 1) << c.v.x << " " << c.v.y << " " << c.v.z;
        EXPECT_NEAR(y, c.y, 1) << c.v.x << " " << c.v.y << " " << c.v.z;
    }
    // Just off straight down, whatever the bearing, the point lies on the rim.
    int x = 0, y = 0;
    ASSERT_TRUE(scope_project({-0.5, 0.5, -500}, &x, &y, R));
    EXPECT_NEAR(std::sqrt(double(x * x + y * y)), R, 1.5);
}

class CentreDisplay : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        record = player_craft->launch_records;
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override {
        while (voice_entry* v = voice_queue_head) voice_queue_head = v->next, delete v;
        HudFixture::TearDown();
    }
    uint8_t* record = nullptr;
};

TEST_F(CentreDisplay, ThePageSetsTheEnvironmentBitsAndTheOwnCraftPageDropsTheLock) {
    player_ship& p = *player_craft;
    struct Case {
        bool carrier;
        int page, page_after;
        uint32_t bits;
        bool lock_kept;
    };
    const Case cases[] = {
        {false, 0, 0, 0x800, true},   {false, 1, 1, 0x400, true},     {false, 2, 2, 0x1000, true},
        {false, 3, 3, 0x1c00, false}, {false, 5, 5, 0x400, true},     {true, 4, 2, 0x1000, true},
        {true, 5, 2, 0x1000, true},   {false, 9, 9, 0, true},
    };
    for (const Case& c : cases) {
        p.is_carrier = c.carrier;
        p.trs_page = uint8_t(c.page);
        p.view_mode_bits = 0x1c00 | 0x20;
        p.target_lock = 1;
        centre_page_filter(&p);
        EXPECT_EQ(p.trs_page, c.page_after) << c.page;
        EXPECT_EQ(uint32_t(p.view_mode_bits), 0x20 | c.bits) << c.page;
        EXPECT_EQ(p.target_lock != 0, c.lock_kept) << c.page;
    }
}

TEST_F(CentreDisplay, TrackingStartsOnlyNearTheStoredPointAndLockingSoundsOnce) {
    launch_record_state(record) = 0;
    int sx = 0, sy = 0;
    // The stored point starts where the record's bytes put it; a scanning
    // group never moves it.
    weapon_record_point(record, &sx, &sy);
    const int near = hud_sx(8);
    EXPECT_FALSE(weapon_lock_advance(record, sx + near + 1, sy, false, true, true));
    EXPECT_EQ(launch_record_state(record), 0);
    int sx2 = 0, sy2 = 0;
    weapon_record_point(record, &sx2, &sy2);
    EXPECT_EQ(sx2, sx);
    EXPECT_FALSE(weapon_lock_advance(record, sx + near, sy - near, false, true, true));
    EXPECT_EQ(launch_record_state(record), 1);
    // Tracking within range with the gun sight on locks, with the tone.
    EXPECT_TRUE(weapon_lock_advance(record, 200, 150, false, true, true));
    EXPECT_EQ(launch_record_state(record), 2);
    weapon_record_point(record, &sx2, &sy2);
    EXPECT_EQ(sx2, 200);
    EXPECT_EQ(sy2, 150);
    // Holding the lock is silent; leaving the range drops to tracking, silently.
    EXPECT_FALSE(weapon_lock_advance(record, 201, 150, false, true, true));
    EXPECT_FALSE(weapon_lock_advance(record, 202, 150, false, true, false));
    EXPECT_EQ(launch_record_state(record), 1);
    // Regaining it sounds again.
    EXPECT_TRUE(weapon_lock_advance(record, 203, 150, false, true, true));
    // Without the gun sight a lock falls back to tracking.
    EXPECT_FALSE(weapon_lock_advance(record, 203, 150, false, false, true));
    EXPECT_EQ(launch_record_state(record), 1);
    // Jamming returns to scanning.
    EXPECT_FALSE(weapon_lock_advance(record, 203, 150, true, true, true));
    EXPECT_EQ(launch_record_state(record), 0);
}

// A fighter's tracking group 0 on a target ahead within the weapon's lock
// range locks in the update; one whose loadout slot is empty is cleared.
TEST_F(CentreDisplay, TheUpdateLocksAGroupOnATargetAheadInRange) {
    player_ship& p = *player_craft;
    p.is_fighter = 1;
    p.pta_on = 1;
    p.mode_bits |= 0x80;  // weapons armed
    static dynamic_class weapon;
    weapon.range_low = 10.0f, weapon.range_high = 5000.0f;
    dynamic_class defs[2] = {};
    defs[1] = weapon;
    object_def_name names[2] = {};
    names[1].type_code = 0x1000;  // reaches space
    objdefs = defs;
    objdef_names = names;
    objdefs_count = 2;
    display_seams().loadout_item = [](const player_ship*, int) { return 7; };
    display_seams().item_class_index = [](int) { return 1; };
    dynamic target;
    target.flags = kDynHeadSet | kDynFull;
    target.region = &space;
    target.position = vec3d(0, 0, 1000);  // in front of the identity view
    target.class_index = 1;
    record[0] = 0;
    launch_record_set_target(record, &target);
    launch_record_state(record) = 1;
    placement view;
    weapon_lock_update(view);
    objdefs = nullptr;
    objdef_names = nullptr;
    objdefs_count = 0;
    EXPECT_EQ(launch_record_state(record), 2);

    display_seams().loadout_item = [](const player_ship*, int) { return int(kEmptyLoadoutSlot); };
    weapon_lock_update(view);
    EXPECT_EQ(launch_record_target(record), nullptr);
    EXPECT_LT(launch_record_mount(record), 0);
}

}  // namespace
