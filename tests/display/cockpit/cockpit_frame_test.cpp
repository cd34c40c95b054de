// The cockpit view frame by view on the recording device: the forward views'
// HUD or the personnel scanner, the side views' captions, the external
// camera's caption and read-outs, the on-foot zoom reset, the centre notice
// and the campaign panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/cockpit/cockpit_model.h"
#include "display/cockpit/cockpit_view.h"
#include "display/cockpit/vision_masks.h"
#include "tests/display/hud/hud_fixture.h"

namespace {

using hud_test::HudFixture;

class CockpitFrame : public HudFixture {
protected:
    // The base set-up comes first because it puts the player's craft in flight. The draw count is
    // static and would carry over from the test before, so it is zeroed here.
    void SetUp() override {
        HudFixture::SetUp();
        cockpit_reset();
        scanner_draws = 0;
        // Any craft but the player's is called "Red Base", so a caption shows which of the two the
        // view asked about.
        display_seams().short_label = [](dynamic* d) { return d == player_craft ? "Alpha 1" : "Red Base"; };
        display_seams().personnel_scanner = [] {
            ++scanner_draws;
            return scanner_open;
        };
    }
    void TearDown() override {
        cockpit_reset();
        cockpit_notice = nullptr;
        scanner_open = false;
        HudFixture::TearDown();
    }
    // Gives the first text recorded on that row. The pointer leads into gfx.texts, so it must not
    // be used after the list is cleared or another frame is drawn.
    const RecordedText* text_at_row(int y) const {
        for (const RecordedText& t : gfx.texts)
            if (t.y == y) return &t;
        return nullptr;
    }
    static inline int scanner_draws = 0;
    static inline bool scanner_open = false;
};

// Slots 7 to 11 each put their own caption at (1, 444), while slots 20 and 32 must leave that row
// empty.
TEST_F(CockpitFrame, SideViewsShowTheirCaptionWithTheCraftsLabel) {
    const struct {
        int view;
        const char* caption;
    } cases[] = {{7, "COCKPIT_REAR_VIEW: Alpha 1"}, {8, "COCKPIT_LEFT_VIEW: Alpha 1"},
                 {9, "COCKPIT_RIGHT_VIEW: Alpha 1"}, {10, "COCKPIT_UP_VIEW: Alpha 1"},
                 {11, "COCKPIT_DOWN_VIEW: Alpha 1"}, {20, nullptr}, {32, nullptr}};
    for (const auto& c : cases) {
        // The device keeps the texts of earlier frames. Without this, the caption of slot 11 would
        // still be found when slot 20 is checked.
        gfx.texts.clear();
        views().view_slot = c.view;
        cockpit_draw(&space, views().view_placement);
        const RecordedText* caption = text_at_row(444);
        if (c.caption) {
            ASSERT_NE(caption, nullptr) << c.view;
            EXPECT_EQ(caption->text, c.caption);
            EXPECT_EQ(caption->x, 1);
        } else {
            EXPECT_EQ(caption, nullptr) << c.view;
        }
    }
}

// The subject is a craft other than the player's, so the caption must carry "Red Base". Three rows
// are read: the caption on 444, the region on 456 and the heading with the speed on 468.
TEST_F(CockpitFrame, TheExternalCameraNamesItsKindSubjectAndReadsItsHeading) {
    dynamic station;
    station.flags = kDynFull | kDynHeadSet;
    station.region = &space;
    views().view_slot = kViewExternal;
    views().camera_mode = kCameraFloating;
    views().camera_subject = &station;
    cockpit_draw(&space, views().view_placement);
    const RecordedText* caption = text_at_row(444);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, "COCKPIT_VIEW_FLOATING COCKPIT_VIEW_OF Red Base") << "no next hop, no target";
    const RecordedText* heading = text_at_row(468);
    ASSERT_NE(heading, nullptr);
    // A search with rfind from position 0 can match only at the start, so the result is 0 when the
    // text begins with this prefix. The figure after it is left open here.
    EXPECT_EQ(heading->text.rfind("HEADING: 000 SPEED", 0), 0u) << heading->text;
    ASSERT_NE(text_at_row(456), nullptr);
    EXPECT_EQ(text_at_row(456)->text, "REGION:///") << "space: no surface names";
    // The station is a local of this test, so the view lets go of it before it is destroyed.
    views().camera_subject = nullptr;
}

// The speed read-out is the velocity's length as a single-precision figure
// with six decimals: a craft arriving at 1000 m/s along its float axes reads
// 1000, not the axes' rounding (which a double length shows as 1000.000014).
TEST_F(CockpitFrame, TheExternalCamerasSpeedReadsTheVelocitysLengthWithSixDecimals) {
    // The first velocity has a length of about 1000.000014. Floats just above 1000 lie about
    // 0.00006 apart, so the single-precision value is exactly 1000. The third case shows that a
    // negative axis still reads as a positive speed, and the last is a 3-4-5 triangle.
    const struct {
        vec3d velocity;
        const char* speed;
    } cases[] = {{vec3d(600.0000084, 800.0000112, 0.0), " SPEED 1000.000000 MPS "},
                 {vec3d(0.0, 0.0, 0.0), " SPEED 0.000000 MPS "},
                 {vec3d(0.0, -20.0, 0.0), " SPEED 20.000000 MPS "},
                 {vec3d(3.0, 0.0, 4.0), " SPEED 5.000000 MPS "}};
    dynamic craft;
    craft.flags = kDynFull | kDynHeadSet;
    craft.region = &space;
    views().view_slot = kViewExternal;
    views().camera_mode = kCameraFloating;
    views().camera_subject = &craft;
    for (const auto& c : cases) {
        // Row 468 is written again in each frame and text_at_row returns the first match, so the
        // previous speed has to go.
        gfx.texts.clear();
        craft.velocity = c.velocity;
        cockpit_draw(&space, views().view_placement);
        const RecordedText* readout = text_at_row(468);
        ASSERT_NE(readout, nullptr);
        EXPECT_EQ(readout->text, std::string("HEADING: 000") + c.speed);
    }
    views().camera_subject = nullptr;
}

TEST_F(CockpitFrame, TheBridgeShowsThePersonnelScannerInPlaceOfTheHud) {
    // SetUp has already flown the fighter. It is taken out of the region before slot 0 becomes the
    // player's craft, here marked as a carrier.
    player_ships[hud_test::kFighterSlot].region = nullptr;
    fly(0).is_carrier = 1;
    views().view_slot = 0;
    scanner_open = true;
    cockpit_draw(&space, views().view_placement);
    EXPECT_EQ(scanner_draws, 1);
    EXPECT_EQ(views().personnel_scanner_shown, 1);
    // cockpit_reset left the definition at -1, so the same value after the frame shows that no
    // cockpit was looked up.
    EXPECT_EQ(cockpit.definition, -1) << "no HUD, no cockpit looked for";
    scanner_open = false;
    // The scanner now answers false, and the shown flag must follow that answer in the same frame
    // instead of staying at 1.
    cockpit_draw(&space, views().view_placement);
    EXPECT_EQ(views().personnel_scanner_shown, 0);
}

// The zoom survives a frame in slot 24, then falls back to 1 in the first frame drawn in slot 7.
// The order matters, since the second frame is the one that leaves the on-foot view.
TEST_F(CockpitFrame, LeavingTheOnFootViewResetsTheZoom) {
    views().view_zoom = 3.0f;
    views().view_slot = 24;
    cockpit_draw(&space, views().view_placement);
    EXPECT_FLOAT_EQ(views().view_zoom, 3.0f) << "a person without gear keeps it";
    views().view_slot = 7;
    cockpit_draw(&space, views().view_placement);
    EXPECT_FLOAT_EQ(views().view_zoom, 1.0f);
}

TEST_F(CockpitFrame, TheDisplayPanelsVisionDrawsAndSwitchesOnTheThreeDisplays) {
    player_ship& person = player_ships[hud_test::kFighterSlot];
    person.is_on_foot = 1;
    hud_switches(&person).vision_on = 1;
    hud_switches(&person).vision_kind = 1;
    int pages = 0;
    // A lambda without captures can reach a static but not the local count, so the static pointer
    // is aimed at this run's counter before the seams are set.
    static int* counter = nullptr;
    counter = &pages;
    display_seams().left_display = [](int, int, int, int) { ++*counter; };
    display_seams().centre_display = [](int, int, int, int) { ++*counter; };
    display_seams().right_display = [](int, int, int, int) { ++*counter; };
    hud_draw_vision_mask();
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(hud_draw_context, kHudHostVisionMask);
    EXPECT_TRUE(person.nid_on && person.trs_on && person.vdd_on);
    // The label on the left at mid height, above the zoom read-out.
    bool label = false;
    // With whole-number division the label stands at x = 53 and y = 120. The whole list is
    // searched, so the order of drawing does not matter.
    for (const RecordedText& t : gfx.texts) label |= t.text == " TVM " && t.x == 640 / 12 && t.y == 240 - 120;
    EXPECT_TRUE(label);
}

TEST_F(CockpitFrame, TheCentreNoticeAndTheCampaignPanel) {
    views().view_slot = 7;
    cockpit_notice = "LOW OXYGEN";
    display_seams().orders_panel_open = [] { return true; };
    display_seams().campaign = [](campaign_view* c) {
        // The campaign view takes only the address of the orders, so they are static and still
        // exist when the panel reads them after the lambda returns.
        static const std::vector<std::string> orders = {"Hold the gate."};
        c->phase = 2;
        c->times[0] = 60;
        c->times[1] = 24 * 60 + 90;
        // Counted from the game clock, so the countdown is 125 minutes whatever the clock holds: 2
        // hours and 5 minutes, shown as 000:02:05.
        c->reference = game_minute_count + 125;
        c->orders = &orders;
        return true;
    };
    cockpit_draw(&space, views().view_placement);
    // Looks for the whole text, not a part of it, and returns a pointer that the clearing of
    // gfx.texts below makes invalid.
    auto find = [&](const std::string& text) -> const RecordedText* {
        for (const RecordedText& t : gfx.texts)
            if (t.text == text) return &t;
        return nullptr;
    };
    const RecordedText* notice = find("LOW OXYGEN");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->x, 320);
    EXPECT_EQ(notice->y, 240);
    // Running: the start shows 0 and the end the countdown to the reference time.
    EXPECT_NE(find("000:00:00"), nullptr);
    EXPECT_NE(find("000:02:05"), nullptr);
    EXPECT_NE(find("HUD_CA_THEATRE"), nullptr);
    EXPECT_NE(find("HUD_CLICK_TO_CLOSE"), nullptr);
    EXPECT_EQ(find("HUD_NO_ORDERS"), nullptr) << "the orders (wrapped on the 3D device only) in its place";
    gfx.texts.clear();
    // The panel itself stays open, as its own seam is untouched. Only the campaign data is gone,
    // so dashes and the no-orders line take its place.
    display_seams().campaign = nullptr;
    cockpit_draw(&space, views().view_placement);
    EXPECT_NE(find("--------"), nullptr) << "no campaign";
    EXPECT_NE(find("HUD_NO_ORDERS"), nullptr);
}

}  // namespace
