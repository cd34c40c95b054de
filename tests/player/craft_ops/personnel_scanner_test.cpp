// The personnel scanner drawn headless: groups cut to the crew complement,
// who is listed, the two columns with the heading, the outline colour, the
// mouse's hover, drag and exit, and the shortened assignments.
#include <gtest/gtest.h>

#include <memory>

#include "player/craft_ops/personnel_scanner.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "shell/palette.h"
#include "shell/window_proc.h"
#include "tests/engine/gfx/gfx_d3d_fixture.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"

namespace {

// Draws the personnel scanner into an off-screen device and checks its group state and single
// pixels. The fixture sets up a small crew of sixty before the groups are initialised, and
// open_screen then makes the device and opens the screen. Each frame() call draws once from the
// global mouse position and buttons, so a mouse gesture is a series of frames with those globals
// changed in between. The scanner keeps its state in globals that the tests read directly, and the
// fixture closes it before the device goes.
constexpr uint32_t kOrange = 0xFFFFC000;

class PersonnelScanner : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        // Commander, 8 officers, 8 pilots, 3 medics and 40 marines make sixty. These counts must
        // be in place before personnel_groups_init below.
        const int counts[8] = {8, 8, 0, 0, 3, 40, 0, 0};  // officers .. prisoners
        for (int k = 0; k < 8; ++k) carrier_->crew[k].count = counts[k];
        for (int i = 57; i <= 59; ++i) put(i, new MEDIC_CLASS);
        for (int i = 0; i <= 116; ++i)
            if (PERSON_CLASS* p = ps->crew_member(i); p && p->is_active()) place(i, 17);
        mouse_x = mouse_y = 0;
        mouse_buttons = 0;
        personnel_groups_init();
    }
    void TearDown() override {
        personnel_scanner_close();
        // The groups test never creates a device, so there is no frame or bitmap to release.
        // Otherwise all of them go while device_ still exists.
        if (device_) {
            g2d_frame_end();
            g2d_shutdown();
            bitmap_free_all();
        }
        device_.reset();
        mouse_buttons = 0;
        CraftFixture::TearDown();
    }
    void open_screen(int w, int h) {
        device_ = std::make_unique<D3DDevice>(w, h);
        ASSERT_EQ(device_->created, 1);
        palette_load(false);
        personnel_scanner_open();
    }
    // Ends the previous call's frame and leaves its own open, so the checks that follow read what
    // was just drawn; TearDown ends the last one.
    void frame() {
        if (in_frame_) g2d_frame_end();
        g2d_frame_begin();
        in_frame_ = true;
        personnel_scanner_draw();
    }
    // A line on y lights row y - 1 (the half-pixel offset of the screen convention).
    bool orange_line_at(int x, int y) {
        return near_colour(device_->pixel(x, y - 1), kOrange) || near_colour(device_->pixel(x, y), kOrange);
    }
    static personnel_group& group(int g) { return personnel_groups[g]; }

    std::unique_ptr<D3DDevice> device_;
    bool in_frame_ = false;
};

TEST_F(PersonnelScanner, GroupsFollowTheCrewComplement) {
    personnel_scanner_open();
    EXPECT_EQ(group(2).first, 57);
    // The end is exclusive: first 57 plus a count of 3 gives 60, so the last medic listed is 59.
    EXPECT_EQ(group(2).end, 60) << "three medics whatever else is stored";
    EXPECT_EQ(group(2).count, 3);
    EXPECT_EQ(group(0).count, 9) << "the officers and the commander";
    EXPECT_EQ(group(8).count, 40);
    EXPECT_STREQ(group(9).title, "END OF LOG");
}

TEST_F(PersonnelScanner, TwoColumnsWithTheHeadingAndOrangeOutlines) {
    open_screen(640, 480);
    frame();
    EXPECT_FALSE(personnel_scanner.measuring);
    EXPECT_GT(personnel_scanner.columns, 0) << "sixty people need a second column";
    EXPECT_EQ(group(5).boxes, 2) << "the marines continue under a (MORE) header";
    EXPECT_EQ(group(5).fit, 40) << "all of them fit in two columns";
    const scanner_rect& bar = group(0).header;
    EXPECT_TRUE(orange_line_at(bar.left + 20, bar.bottom)) << "the header bar's lower edge";
    EXPECT_TRUE(orange_line_at(400, 480 - 12)) << "the heading box over the right half of the bottom line";
    EXPECT_FALSE(orange_line_at(200, 480 - 12)) << "nothing left of it but the exit box";
}

TEST_F(PersonnelScanner, DeadOfficersLeaveTheListDeadMarinesStay) {
    open_screen(640, 480);
    frame();
    const int officers_height = group(0).box[0].bottom - group(0).box[0].top;
    const int marines_end = group(5).box[1].bottom;
    // Person 80 is the fourth marine, as marines start at 77. The kill shows only after the screen
    // is reopened and drawn again.
    ps->kill_crew(80);
    personnel_scanner_open();
    frame();
    EXPECT_EQ(group(5).box[1].bottom, marines_end) << "a dead marine is listed, greyed";
    ps->kill_crew(3);
    personnel_scanner_open();
    frame();
    EXPECT_EQ(group(0).box[0].bottom - group(0).box[0].top, officers_height - kPersonnelRowHeight)
        << "a dead officer is not";
}

TEST_F(PersonnelScanner, TheMouseSelectsDragsAndExits) {
    open_screen(640, 480);
    frame();
    const scanner_rect box = group(5).box[0];
    mouse_x = box.left + 20;
    // Two whole rows below the first and 3 pixels into the row, so the hover lands on person 77 +
    // 2 = 79.
    mouse_y = box.top + 12 + 2 * kPersonnelRowHeight + 3;
    frame();
    EXPECT_EQ(group(5).selected, 79) << "the third marine";
    EXPECT_NE(group(5).picture, nullptr);

    // Dragging the marines' header up shows three fewer medics.
    const scanner_rect header = group(5).header;
    mouse_x = header.left + 30;
    mouse_y = header.top + 3;
    // The press needs a frame of its own at the starting point; the next frame then sees the
    // pointer moved three rows up, which takes the three medics' rows away.
    mouse_buttons = 1;
    frame();
    mouse_y -= 3 * kPersonnelRowHeight;
    frame();
    EXPECT_EQ(group(2).fit, 0);
    mouse_buttons = 0;
    frame();
    frame();
    EXPECT_EQ(personnel_scanner.mouse_state, 1);

    mouse_x = 10;
    mouse_y = 475;
    // Leaving takes a press and a release, each seen by its own frame.
    mouse_buttons = 1;
    frame();
    mouse_buttons = 0;
    frame();
    EXPECT_FALSE(personnel_scanner.open) << "the exit box closes the screen";
}

TEST(PersonnelScannerText, AssignmentsAreShortened) {
    // The width decides how far a text is cut: PORT CORRIDOR stays whole at 1024, becomes PORT
    // CRDR at 800 and loses the word at 640, while CORRIDOR alone is kept even at 640.
    struct {
        const char* text;
        int width;
        const char* shown;
    } const cases[] = {
        {"Prep For Combat", 640, "COMBAT PREP"},    {"REPAIRS ON SUB DECK", 1024, "REPAIRS SDECK"},
        {"PORT CORRIDOR", 800, "PORT CRDR"},       {"PORT CORRIDOR", 640, "PORT "},
        {"PORT CORRIDOR", 1024, "PORT CORRIDOR"},  {"CORRIDOR", 640, "CORRIDOR"},
        {"BRIDGE", 640, "BRIDGE"},
    };
    for (const auto& c : cases) EXPECT_STREQ(personnel_scanner_assignment(c.text, c.width), c.shown) << c.text;
}

}  // namespace
