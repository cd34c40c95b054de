// The centre display: the scope's polar projection, the environment bits of
// the radar filter and the weapon groups' lock-on steps with their tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audio/game_sound.h"
#include "display/pages/centre_display.h"
#include "display/pages/centre_marks.h"
#include "display/targeting/radar_contacts.h"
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

TEST_F(CentreDisplay, TheLampsLightForTheLockTheAlertsAndTheOnFootPage) {
    player_ship& p = *player_craft;
    scope_lamp lamps[kScopeLampsMax];
    struct Case {
        bool lock, blink_off, lock_warned, engaged, on_foot;
        int page;
        int count;
        bool lit[5];
    };
    const Case cases[] = {
        {false, false, false, false, false, 0, 4, {false, false, false, false}},
        {true, false, false, false, false, 0, 4, {true, false, false, false}},
        {true, true, false, false, false, 0, 4, {false, false, false, false}},  // the lock lamp blinks
        {false, false, true, true, false, 0, 4, {false, false, true, true}},
        {false, false, false, false, true, 4, 5, {false, false, false, false, true}},
        {false, false, false, false, true, 7, 4, {false, false, false, false}},  // no cell for page 7
    };
    for (const Case& c : cases) {
        p.target_lock = c.lock;
        p.lock_warnings = c.lock_warned;
        p.gunfire_warning = c.engaged;
        p.is_on_foot = c.on_foot;
        p.trs_page = uint8_t(c.page);
        ASSERT_EQ(scope_lamp_column(p, c.blink_off, lamps), c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(lamps[i].lit, c.lit[i]) << i;
    }
    // Shots taken light the column's top alert lamp, as on the cockpit's STATUS1.
    p.is_on_foot = false;
    p.shots_taken = 1;
    ASSERT_EQ(scope_lamp_column(p, false, lamps), 4);
    EXPECT_TRUE(lamps[1].lit);
    p.shots_taken = 0;
    // The on-foot page lamp sits above the column, cell u 130-157 v 148-160.
    p.is_on_foot = true;
    p.trs_page = 4;
    scope_lamp_column(p, false, lamps);
    EXPECT_EQ(lamps[4].u0, 130);
    EXPECT_EQ(lamps[4].v0, 148);
    EXPECT_EQ(lamps[4].rise_top, 61);
}

// A contact of a radar-masked class (flag 0x200) on the space page, on the
// horizon to the side: how the scope shows it at each range setting, with
// its activity blip and engaging bit, and the pale yellow outline of a
// designated contact.
TEST_F(CentreDisplay, ARadarMaskedContactShowsByTheRangeSettingAndADesignatedOneIsOutlined) {
    player_ship& p = *player_craft;
    p.trs_page = 2;  // space
    dynamic_class masked;
    masked.flags = 0x200;
    object_def_name names[2] = {};
    names[1].type_code = 0x1000;  // space
    objdef_names = names;
    objdefs_count = 2;
    dynamic contact;
    contact.flags = kDynHeadSet | kDynFull;
    contact.class_index = 1;
    contact.class_record = &masked;
    contact.position = vec3d(0, 500, 0);
    const uint32_t green = g2d_palette_argb(kPalLightGreen, 255);
    const uint32_t outline = g2d_palette_argb(kPalPaleYellow, 255);
    // Light green (84, 252, 84) at blip 1: each channel c + (255 - c) x 254 / 256.
    const uint32_t flashed = 0xfffdfefd;
    struct Case {
        int setting, category, blip;
        bool engaging, target, blink;
        uint32_t dot;  // 0: no dot
    };
    const Case cases[] = {
        {0, 12, 0, false, false, true, 0},        // hidden while quiet
        {0, 12, 0, false, true, true, green},     // unless it is the target
        {0, 12, 1, false, false, true, green},    // or just became active
        {1, 12, 1, false, false, true, flashed},  // a craft of 12-15 flashes toward white
        {1, 22, 1, false, false, true, green},    // other craft do not
        {1, 12, 0, false, false, true, green},
        {2, 12, 0, true, false, false, 0},        // engaging: it blinks
        {2, 12, 0, true, false, true, green},
        {3, 12, 1, true, false, true, flashed},   // and flashes as at setting 1
        {3, 12, 0, false, false, false, green},   // not engaging: steady
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + " category " + std::to_string(c.category) + " blip " +
                     std::to_string(c.blip) + (c.engaging ? " engaging" : "") + (c.target ? " target" : "") +
                     (c.blink ? " blink on" : " blink off"));
        p.radar_mode = uint8_t(c.setting);
        masked.category = int16_t(c.category);
        contact.activity_blip = uint8_t(c.blip);
        contact.state_bits = c.engaging ? 0x08 : 0;
        p.target = c.target ? &contact : nullptr;
        hud_blink = c.blink;
        for (bool designated : {false, true}) {
            contact.marked_timer = designated ? 300000 : 0;
            radar_contacts[0] = radar_contact{};
            radar_contacts[0].object = &contact;
            radar_contacts[0].colour = kPalLightGreen;
            radar_contacts[0].position = contact.position;
            radar_contact_count = 1;
            radar_region = hud_view_region();
            gfx.draws.clear();
            hud_centre_display(hud_sx(220), hud_sx(419), hud_sy(344), hud_sy(477), views().view_placement);
            if (c.dot) EXPECT_TRUE(gfx.drew_in(g2d_triangles, c.dot));
            else EXPECT_FALSE(gfx.drew_in(g2d_triangles, green) || gfx.drew_in(g2d_triangles, flashed));
            EXPECT_EQ(gfx.drew_in(g2d_lines, outline), designated && c.dot != 0);
        }
    }
    // A class without the flag shows whatever the setting.
    masked.flags = 0;
    p.radar_mode = 0;
    p.target = nullptr;
    contact.activity_blip = 0;
    radar_contacts[0].object = &contact;
    radar_contact_count = 1;
    radar_region = hud_view_region();
    gfx.draws.clear();
    hud_centre_display(hud_sx(220), hud_sx(419), hud_sy(344), hud_sy(477), views().view_placement);
    EXPECT_TRUE(gfx.drew_in(g2d_triangles, green));
    p.target = nullptr;
    hud_blink = 0;
    radar_contact_count = -1;
    objdef_names = nullptr;
    objdefs_count = 0;
}

// A fighter with a shot gun and a beam gun at a target 1000 m ahead.
TEST_F(CentreDisplay, LeadMarkersTakeTheCraftsSpeedOnlyMovingForwardAndTheBeamItsRange) {
    player_ship& p = *player_craft;
    dynamic_class defs[3] = {};
    defs[1].top_speed = 1000, defs[1].lifetime = 800;  // a shot
    defs[2].flags = 0x20000;                             // a beam
    objdefs = defs;
    objdefs_count = 3;
    gun_mount guns[2];
    guns[0].shot_class = 1, guns[1].shot_class = 2;
    p.class_record->gun_count = 2;
    p.gun_slots = guns;
    p.class_record->weapon_range = 500;
    p.radius = 10;
    p.position = vec3d(0, 0, 0);
    dynamic target;
    target.position = vec3d(1000, 0, 0);  // ahead of the nose (first axis)
    target.radius = 20;
    placement view;
    lead_marker marks[kLeadMarkersMax];
    // Moving forward at 500 m/s the shot flies at 1500 and arrives in time;
    // backing away it flies at 1000 and its 800 ms run out.
    struct Case {
        double craft_speed;
        int shot_colour;
    };
    for (const Case& c : {Case{500, 2}, Case{-500, 4}}) {
        ASSERT_EQ(weapon_lead_markers(p, target, vec3d(c.craft_speed, 0, 0), vec3d(), view, marks), 2);
        EXPECT_NEAR(marks[0].at.x, 1000, 1e-6);  // a still target: the lead is the target
        EXPECT_EQ(marks[0].colour, c.shot_colour) << c.craft_speed;
        // The beam marker, straight ahead of the view at twice the radius:
        // 1000 m less both radii is beyond the 500 m beam range.
        EXPECT_EQ(marks[1].at.z, 20);
        EXPECT_EQ(marks[1].colour, 2);
    }
    target.position = vec3d(300, 0, 0);
    ASSERT_EQ(weapon_lead_markers(p, target, vec3d(), vec3d(), view, marks), 2);
    EXPECT_EQ(marks[1].colour, 4) << "within beam range";
    // A target outrunning the shot gets no lead marker.
    EXPECT_EQ(weapon_lead_markers(p, target, vec3d(), vec3d(2000, 0, 0), view, marks), 1);
    p.gun_slots = nullptr;
    p.class_record->gun_count = 0;
    objdefs = nullptr;
    objdefs_count = 0;
}

}  // namespace
