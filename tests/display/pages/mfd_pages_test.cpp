// The right display: which page each craft kind gets, the pages drawn on the
// recording device, the bay state of craft slots, the officers page's
// station texts and list, and the target view panel's planes and manifest,
// whose box stands below the object's label and class name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "display/pages/crew_pages.h"
#include "display/pages/craft_slot_state.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/target_view_panel.h"
#include "world/tables/asset_classes.h"
#include "shell/palette.h"
#include "shell/run_mode.h"
#include "tests/display/hud/hud_fixture.h"

namespace {

using hud_test::HudFixture;

class MfdPages : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        hud_draw_context = kHudHostAlternate;
    }
    void TearDown() override {
        hud_draw_context = kHudHostCockpitTexture;
        HudFixture::TearDown();
    }
    player_ship& as(int slot) {
        player_ship& p = fly(slot);
        p.is_carrier = slot == kSlotCarrier;
        p.is_fighter = slot >= 1 && slot <= 16;
        p.is_on_foot = slot == kSlotOnFoot;
        return p;
    }
};

TEST_F(MfdPages, EachCraftKindGetsItsPagesAndOutOfRangeOnesAreReset) {
    struct Case {
        int slot, context, page, drawn, after;
    };
    const Case cases[] = {
        {kSlotCarrier, kHudHostAlternate, 9, kMfdNone, 0},        // out of range: empty frame, page 0
        {kSlotCarrier, kHudHostAlternate, 5, kMfdSupport, 5},
        {kSlotCarrier, kHudHostCockpitTexture, 6, kMfdScanner, 6},  // the texture shows the scanner only
        {1, kHudHostAlternate, 4, kMfdCareer, 6},                  // no crew pages on a fighter
        {1, kHudHostAlternate, 3, kMfdCareer, 6},
        {1, kHudHostAlternate, 7, kMfdRadarFilter, 7},
        {1, kHudHostAlternate, 200, kMfdNone, 0},
        {kSlotOnFoot, kHudHostAlternate, 0, kMfdScanner, 1},        // on foot there is no systems page
        {kSlotOnFoot, kHudHostCockpitTexture, 6, kMfdCareer, 6},    // and no host test
        {kSlotOnFoot, kHudHostAlternate, 8, kMfdNone, 1},
    };
    for (const Case& c : cases) {
        player_ship& p = as(c.slot);
        hud_draw_context = c.context;
        p.vdd_page = uint8_t(c.page);
        EXPECT_EQ(mfd_resolve_page(&p), c.drawn) << "slot " << c.slot << " page " << c.page;
        EXPECT_EQ(p.vdd_page, c.after) << "slot " << c.slot << " page " << c.page;
        player_ship_reset(&p);
    }
}

TEST_F(MfdPages, TheCarriersOutOfRangePageDrawsOnlyTheFrame) {
    player_ship& p = as(kSlotCarrier);
    p.vdd_page = 9;
    hud_mfd_page(442, 637, 344, 477);
    EXPECT_TRUE(gfx.texts.empty());
    EXPECT_EQ(p.vdd_page, 0);
}

TEST_F(MfdPages, WithoutPowerTheDisplayShowsItsMalfunction) {
    as(kSlotCarrier).vdd_page = 7;
    display_seams().need_power = [](player_ship*, int channel, int amount) { return channel != 4 || amount != 5; };
    hud_mfd_page(442, 637, 344, 477);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "MALFUNCTION");
}

TEST_F(MfdPages, TheRadarFilterListLightsTheLinesOfTheSetBits) {
    player_ship& p = as(kSlotCarrier);
    p.vdd_page = kMfdRadarFilter;
    p.view_mode_bits = 0x20 | 0x4000;  // craft, friendly
    palette_load(false);
    hud_mfd_page(442, 637, 344, 477);
    std::map<std::string, uint32_t> colour;
    for (const RecordedText& t : shown()) colour[t.text] = t.colour;
    ASSERT_EQ(colour.size(), 9u);
    EXPECT_EQ(colour["HUD_RTM_CRAFT"], colour["HUD_RTM_FRIENDLY"]);
    EXPECT_NE(colour["HUD_RTM_CRAFT"], colour["HUD_RTM_ENEMY"]);

    // The own-craft page lists the player's craft kinds; ALL and NONE test the same bits.
    gfx.texts.clear();
    p.trs_page = 3;
    p.view_mode_bits = 0x20000;
    hud_mfd_page(442, 637, 344, 477);
    colour.clear();
    for (const RecordedText& t : shown()) colour[t.text] = t.colour;
    EXPECT_EQ(colour["HUD_RTM_FIGHTERS"], colour["HUD_RTM_ALL"]);
    EXPECT_EQ(colour["HUD_RTM_ALL"], colour["HUD_RTM_NONE"]);
    EXPECT_NE(colour["HUD_RTM_FIGHTERS"], colour["HUD_RTM_SHUTTLES"]);
}

TEST_F(MfdPages, AFighterOnTheCrewPageDrawsTheCareerPage) {
    player_ship& p = as(1);
    p.vdd_page = kMfdOfficers;
    hud_mfd_page(442, 637, 344, 477);
    EXPECT_EQ(p.vdd_page, kMfdCareer);
    EXPECT_TRUE(shows("HUD_A_RANK"));
    // No campaign mission: the theatre and three times read as none, in dark grey.
    EXPECT_TRUE(shows("--------"));
    int none = 0;
    for (const RecordedText& t : shown()) none += t.text == "---:--:--";
    EXPECT_EQ(none, 3);
}

// Bay states by slot, the fake record holding fighter bay 1 ready and unmanned,
// shuttle bay 0 destroyed.
TEST_F(MfdPages, CraftSlotStatesReadTheBaysAndOutOfRangeSlotsAreEmpty) {
    display_seams().bay_state = [](int kind, int bay) {
        if (kind == 0 && bay == 1) return 6;
        if (kind == 0 && bay == 2) return 6;
        if (kind == 1 && bay == 0) return 3;
        return 9;
    };
    display_seams().bay_manned = [](int kind, int bay) { return kind == 0 && bay == 2; };
    struct Case {
        int slot, state, colour;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, 15, "HUD_DEPLOYED"},      {2, 17, 96, "HUD_UNMANNED"}, {3, 6, 10, "HUD_READY"},
        {17, 3, 79, "HUD_DESTROYED"},    {33, 9, 79, "HUD_OFFLINE"},  {-1, 0, 4, "HUD_OFFLINE"},
        {49, 0, 4, "HUD_OFFLINE"},       {1000, 0, 4, "HUD_OFFLINE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(craft_slot_state(c.slot), c.state) << c.slot;
        EXPECT_EQ(craft_slot_state_colour(c.slot), c.colour) << c.slot;
        EXPECT_STREQ(craft_slot_state_text(c.slot), c.text) << c.slot;
    }
}

TEST(StationTexts, DutyCodesAndFlagsGiveTheStation) {
    struct Case {
        bool real;
        int duty, flags;
        const char* text;
        int colour;
    };
    const Case cases[] = {
        {false, 744, 0, "ABSENT", 8},          {true, 744, 4, "HUD_DEAD", 8},
        {true, 744, 0x10, "HUD_SUSPENDED", 8}, {true, 744, 0, "HUD_ON_STATION", 95},
        {true, 746, 0, "FC2", 95},             {true, 776, 0, "FC16", 95},
        {true, 842, 0, "SC1", 95},             {true, 860, 0, "HUD_MEDIBAY", 9},
        {true, 898, 0, "OC16", 95},            {true, 0x7fff, 0, "HUD_QUARTERS", 2},
        {true, 858, 0, "HUD_IN_TRANSIT", 2},
    };
    for (const Case& c : cases) {
        char craft[8];
        const station_text s = station_for(c.real, c.duty, c.flags, craft, sizeof craft);
        EXPECT_STREQ(s.key, c.text) << c.duty;
        EXPECT_EQ(s.colour, c.colour) << c.duty;
    }
}

TEST(StationTexts, APoorReadingGarblesTheCodeWithinItsSpread) {
    static int draws[2];
    static int next = 0;
    const auto draw = [] { return draws[next++ % 2]; };
    // 50 %: a first draw above the reading moves the code by up to 12.
    draws[0] = 77, draws[1] = 15, next = 0;  // odd: up by 15 % 13 = 2
    EXPECT_EQ(garble_duty(746, 50, draw), 748);
    draws[0] = 77, draws[1] = 14, next = 0;  // even: down by 1
    EXPECT_EQ(garble_duty(746, 50, draw), 745);
    draws[0] = 30, next = 0;  // within the reading: true
    EXPECT_EQ(garble_duty(746, 50, draw), 746);
    draws[0] = 99, next = 0;  // a good reading is never garbled
    EXPECT_EQ(garble_duty(746, 95, draw), 746);
}

TEST(OfficerList, RowsWrapWithinTheGroupsOfNine) {
    struct Case {
        int persons, group, row, group_after, row_after;
    };
    const Case cases[] = {
        {9, 0, -1, 0, 8},   // up from the first row of the only group: its ninth
        {9, 0, 9, 0, 0},    // down from the ninth: back to the first
        {10, 0, -1, 1, 0},  // up from group 0 selects the only row of group 1
        {10, 0, 9, 1, 0},   // down past row 9 of group 0: next group
        {10, 1, 1, 0, 0},   // past the last row of the last group
        {10, -1, 3, 1, 0},  // group below 0: last group, its last row
        {10, 2, 4, 0, 0},
    };
    for (const Case& c : cases) {
        int g = c.group, r = c.row;
        officer_list_clamp(c.persons, &g, &r);
        EXPECT_EQ(g, c.group_after) << c.persons << " " << c.group << " " << c.row;
        EXPECT_EQ(r, c.row_after) << c.persons << " " << c.group << " " << c.row;
    }
}

TEST(TargetViewPanel, PlanesFollowTheRadiusAndAZeroRadiusDrawsNoModel) {
    float n = 0, f = 0;
    EXPECT_TRUE(target_view_planes(10.0f, false, &n, &f));
    EXPECT_FLOAT_EQ(n, 2.0f);
    EXPECT_FLOAT_EQ(f, 40.0f);
    EXPECT_TRUE(target_view_planes(0.0f, true, &n, &f));  // bodies: the far range whatever the radius
    EXPECT_FLOAT_EQ(f, 600000.0f);
    EXPECT_FLOAT_EQ(n, 600000.0f / 65536.0f);
    EXPECT_FALSE(target_view_planes(0.0f, false, &n, &f));
}

TEST(TargetViewPanel, TheManifestPageIsClampedAndAnEmptyManifestReadsNoPages) {
    struct Case {
        int types, rows, page, page_after;
        const char* text;
    };
    const Case cases[] = {
        {0, 6, 0, -1, "0/0"},  {0, 6, 3, -1, "0/0"}, {13, 6, 0, 0, "1/3"},
        {13, 6, 5, 2, "3/3"},  {12, 6, -2, 0, "1/2"}, {1, 0, 0, -1, "0/0"},
    };
    for (const Case& c : cases) {
        int8_t page = int8_t(c.page);
        char out[16];
        manifest_page_text(c.types, c.rows, &page, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.types << " " << c.page;
        EXPECT_EQ(page, c.page_after);
    }
}

TEST(TargetViewPanel, TheScannerCameraLooksAtTheTargetUprightFromTwiceItsRadius) {
    object_head target;
    target.position = vec3d(100, 0, 0);
    placement cam;
    ASSERT_TRUE(scanner_camera(vec3d(), &target, 10.0, &cam));
    EXPECT_NEAR(cam.origin.x, 80.0, 1e-6);
    EXPECT_NEAR(cam.axes.m[6], 1.0f, 1e-6f);  // forward toward the target
    EXPECT_NEAR(cam.axes.m[5], 1.0f, 1e-6f);  // up along the world's up
    // Straight above: the up reference changes, and the view still has an up axis.
    target.position = vec3d(0, 0, 50);
    ASSERT_TRUE(scanner_camera(vec3d(), &target, 5.0, &cam));
    EXPECT_NEAR(cam.origin.z, 40.0, 1e-6);
    const float* m = cam.axes.m;
    EXPECT_NEAR(m[3] * m[3] + m[4] * m[4] + m[5] * m[5], 1.0f, 1e-5f);
    target.position = vec3d();
    EXPECT_FALSE(scanner_camera(vec3d(), &target, 5.0, &cam));
}

}  // namespace

namespace {

TEST(TargetViewPanel, TheConditionWordIsTheFirstThatApplies) {
    dynamic towing, d;
    struct Case {
        int movement, order;
        bool held, orbit;
        const char* word;
    };
    const Case cases[] = {
        {9, 2, true, false, " LISTING "},   {10, 2, false, false, " SINKING "}, {8, 2, false, false, " FLOATING "},
        {12, 2, false, false, " BEACHED "}, {0, 2, true, true, " TOWED "},      {0, 0, false, true, " ORBIT "},
        {0, 0, false, false, " RTB "},      {0, 26, false, false, " FLEE "},    {0, 8, false, false, " PATROL "},
        {0, 5, false, false, " SAD "},      {0, 2, false, false, nullptr},
    };
    for (const Case& c : cases) {
        d.movement_state = uint8_t(c.movement);
        d.ai_order = uint8_t(c.order);
        refer(&d, d.held_by, c.held ? &towing : nullptr);
        d.orbit_body = c.orbit ? &towing : nullptr;
        const char* w = condition_word(&d);
        if (c.word) EXPECT_STREQ(w, c.word) << c.movement << " " << c.order;
        else EXPECT_EQ(w, nullptr) << c.movement << " " << c.order;
    }
    refer(&d, d.held_by, nullptr);
    d.orbit_body = nullptr;
}

}  // namespace

namespace {

// The panel on the recording device for an object the player's craft tows
// and holds: the capture text instead of the range; its label in any case.
TEST_F(MfdPages, TheCaptureReticleShowsAHeldCapture) {
    player_ship& p = as(kSlotCarrier);
    dynamic pod;
    pod.flags = kDynHeadSet | kDynFull;
    pod.region = &space;
    pod.radius = 5.0f;
    pod.position = vec3d(100, 0, 0);
    refer(&pod, pod.held_by, &p);
    refer(&p, p.tow_partner, &pod);
    display_seams().short_label = [](dynamic*) { return "POD 1"; };
    target_view_request q;
    q.left = 400, q.right = 600, q.top = 300, q.bottom = 460;
    ASSERT_TRUE(scanner_camera(p.position, &pod, pod.radius, &q.camera));
    q.object = &pod;
    target_view_panel(q);
    EXPECT_TRUE(shows("HUD_CAPTURE"));
    EXPECT_TRUE(shows("POD 1"));
    // Not held: the range to it while the slow blink is off.
    gfx.texts.clear();
    refer(&pod, pod.held_by, nullptr);
    target_view_panel(q);
    EXPECT_FALSE(shows("HUD_CAPTURE"));
    bool range = false;
    for (const RecordedText& t : gfx.texts) range |= t.text.rfind("HUD_CAPTURE_RNG", 0) == 0;
    EXPECT_TRUE(range);
    refer(&p, p.tow_partner, nullptr);
}

// The manifest's header, and the refusal for an object that shows no stores,
// start a line below the class name, itself below the label at the top.
TEST_F(MfdPages, TheManifestStandsBelowTheLabelAndTheClassName) {
    player_ship& p = as(kSlotCarrier);
    dynamic_class classes[2];
    classes[0].category = 4;  // cargo: its stores show
    classes[1].category = 1;
    char cargo_name[] = "Cargo pod", craft_name[] = "Raider";
    object_def_name names[2] = {};
    names[0].display_name = cargo_name;
    names[1].display_name = craft_name;
    dynamic_class* const saved_defs = objdefs;
    object_def_name* const saved_names = objdef_names;
    const int saved_count = objdefs_count;
    objdefs = classes, objdef_names = names, objdefs_count = 2;
    display_seams().short_label = [](dynamic*) { return "POD 1"; };
    display_seams().full_label = [](dynamic*) { return "POD 1 (TER)"; };
    dynamic pod;
    pod.flags = kDynHeadSet | kDynFull;
    pod.region = &space;
    pod.radius = 5.0f;
    pod.position = vec3d(100, 0, 0);
    int8_t page = 0;
    target_view_request q;
    q.left = 400, q.right = 600, q.top = 300, q.bottom = 460;
    ASSERT_TRUE(scanner_camera(p.position, &pod, pod.radius, &q.camera));
    q.object = &pod;
    q.manifest = 1;
    q.manifest_page = &page;
    const auto y_of = [&](const std::string& text) {
        for (const RecordedText& t : gfx.texts)
            if (t.text == text) return t.y;
        return -1;
    };
    for (const auto& c : {std::pair{&classes[0], "HUD_CARGO_MANIFEST"}, std::pair{&classes[1], "HUD_NO_STORES_INFO"}}) {
        pod.class_record = c.first;
        gfx.texts.clear();
        target_view_panel(q);
        const int label = y_of("POD 1"), class_name = y_of(c.first->category == 4 ? "Cargo pod" : "Raider");
        const int header = y_of(c.second);
        ASSERT_GE(label, 0) << c.second;
        ASSERT_GT(class_name, label) << c.second;
        EXPECT_GE(header, class_name + hud_sy(12)) << c.second;
    }
    objdefs = saved_defs, objdef_names = saved_names, objdefs_count = saved_count;
    display_seams().full_label = nullptr;
}

// Following one of the player's missiles, the panel of its target shows the
// missile's burn, speed and range in place of the target's state, under a
// red tint over the panel; a missile of someone else leaves the state.
TEST_F(MfdPages, AMissileViewReplacesTheStateReadOutsByTheMissiles) {
    player_ship& p = as(kSlotCarrier);
    dynamic_class target_class;
    target_class.category = 1;
    dynamic target;
    target.flags = kDynHeadSet | kDynFull;
    target.region = &space;
    target.radius = 20.0f;
    target.class_record = &target_class;
    target.position = vec3d(5000, 0, 0);
    target.ai_order = 0;  // " RTB "
    dynamic missile;
    missile.flags = kDynHeadSet | kDynFull;
    missile.region = &space;
    missile.position = vec3d(1000, 0, 0);
    refer(&missile, missile.launcher, &p);
    missile.lifetime = 12500;
    missile.speed = 1500.0f;
    refer(&missile, missile.next_hop(), &target);
    char burn[64], speed[64], range[64];
    missile_readout_lines(&missile, burn, speed, range);
    EXPECT_STREQ(burn, "HUD_MC_BURN: 12");
    EXPECT_STREQ(speed, "HUD_MC_SPEED: 1.500000");
    EXPECT_EQ(std::string(range).rfind("HUD_MC_RANGE", 0), 0u) << range;

    const bool was_local = local_player;
    local_player = true;
    target_view_request q;
    q.left = 400, q.right = 600, q.top = 300, q.bottom = 460;
    ASSERT_TRUE(scanner_camera(missile.position, &target, target.radius, &q.camera));
    q.object = &target;
    const auto panel = [&](dynamic* camera) {
        gfx.texts.clear();
        missile_camera = camera;
        target_view_panel(q);
        missile_camera = nullptr;
    };
    panel(&missile);
    EXPECT_TRUE(shows("HUD_MC_BURN: 12"));
    EXPECT_FALSE(shows(" RTB ")) << "the condition word gives way to the missile's lines";
    panel(nullptr);
    EXPECT_FALSE(shows("HUD_MC_BURN: 12"));
    EXPECT_TRUE(shows(" RTB "));
    refer(&missile, missile.launcher, nullptr);  // not the player's
    panel(&missile);
    EXPECT_FALSE(shows("HUD_MC_BURN: 12"));
    EXPECT_TRUE(shows(" RTB "));
    local_player = was_local;
}

// The support page's rows by craft kind, on a carrier with one bay of each,
// its facts from a fake record.
TEST_F(MfdPages, TheSupportPageShowsEachKindsRows) {
    player_ship& p = as(kSlotCarrier);
    p.vdd_page = kMfdSupport;
    views().view_slot = 0;
    static AssetClass carrier, fighter, shuttle, vehicle;
    std::strcpy(fighter.name, "ARROW");
    shuttle.cargo_capacity = 200;
    vehicle.cargo_capacity = 100;
    carrier.fighter_classes = {&fighter};
    carrier.shuttle_classes = {&shuttle};
    carrier.vehicle_classes = {&vehicle};
    DisplaySeams& s = display_seams();
    s.asset_class = [](const player_ship*) -> const AssetClass* { return &carrier; };
    s.carrier_system_integrity = [](int) { return 100; };
    static int state = 1;
    s.bay_state = [](int, int) { return state; };
    s.bay_manned = [](int, int) { return true; };
    s.support_craft = [](int kind, int, support_craft_facts* f) {
        f->integrity = kind == 0 ? 10 : 95;
        f->mission = 4;
        f->mission_text = kind == 1 ? "SUPPLY" : "HUD_LOADED_ON 1";
        f->pilot = 9;
        f->free_capacity = 50;
        f->carried_vehicle = kind == 1 ? 0 : -1;
        f->carrying_shuttle = -1;
        return true;
    };
    s.crew_person = [](int crew, const char** title, int*, int*, bool*) {
        *title = crew == 9 ? "LT HALE" : "?";
        return crew == 9;
    };
    s.persons_aboard = [](int kind, int, int*, int) { return kind == 1 ? 3 : 2; };
    const auto page = [&](int row) {
        gfx.texts.clear();
        p.list_cursor[kMfdSupport] = uint8_t(row);
        hud_mfd_page(442, 637, 344, 477);
    };
    // The fighter: damage 90 % in red, its SEAD mission, the pilot aboard, no copilot.
    page(0);
    EXPECT_TRUE(shows("FC-1 (ARROW)"));
    std::map<std::string, uint32_t> colour;
    for (const RecordedText& t : shown()) colour[t.text] = t.colour;
    ASSERT_TRUE(colour.count("90%"));
    EXPECT_NE(colour["90%"], colour["HUD_CHARGE"]) << "the damage has a colour of its own";
    EXPECT_TRUE(shows("HUD_SEAD"));
    EXPECT_TRUE(shows("LT HALE"));
    EXPECT_TRUE(shows("---"));
    // The shuttle: crew, cargo half full, its ATV aboard, no drone.
    page(1);
    EXPECT_TRUE(shows("SUPPLY"));
    EXPECT_TRUE(shows("3"));
    EXPECT_TRUE(shows("75%"));
    EXPECT_TRUE(shows("1 (HUD_AVAILABLE)"));
    EXPECT_TRUE(shows("HUD_NONE"));
    // The ground vehicle: its status loaded on a shuttle reads as available
    // (the fake has no language texts, so the keys stand for them).
    page(2);
    EXPECT_TRUE(shows("HUD_LOADED_ON 1HUD_AVAILABLE"));
    EXPECT_TRUE(shows("50%"));
    // Wrapping: one past the last is the first again.
    page(3);
    EXPECT_TRUE(shows("FC-1 (ARROW)"));
    // Destroyed: the title and the state only.
    state = 3;
    page(0);
    EXPECT_TRUE(shows("HUD_DESTROYED"));
    EXPECT_FALSE(shows("HUD_CHARGE"));
    state = 1;
}

TEST(SupportPage, TheReadyTimeKeepsHoursAndMinutesWithABlinkingColon) {
    char t[32];
    support_ready_time(61, false, t, sizeof t);  // 01:01 of the first day
    EXPECT_STREQ(t, "01:01");
    support_ready_time(61, true, t, sizeof t);
    EXPECT_STREQ(t, "01 01");
    EXPECT_STREQ(fighter_mission_key(0), "HUD_STRIKE");
    EXPECT_STREQ(fighter_mission_key(9), "HUD_ESCORT2");
    EXPECT_STREQ(fighter_mission_key(10), "HUD_DEF");
    EXPECT_STREQ(fighter_mission_key(-1), "HUD_DEF");
}

}  // namespace
