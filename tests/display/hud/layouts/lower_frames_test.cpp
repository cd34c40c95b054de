/*
 * Each test sets craft and display state, calls a lower HUD function, then checks the recorded
 * text, the lines or a count. Seam lambdas supply menu and chat data; they capture nothing, so
 * what they share with a test sits at namespace scope. Recorded text piles up, so it is cleared
 * between draws.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "display/hud/layouts/lower_frames.h"
#include "tests/display/hud/hud_fixture.h"

namespace hud_test {
namespace {

class LowerFrames : public HudFixture {};

int pumps = 0;

TEST_F(LowerFrames, MenuGateSkipsTheFirstFrameAfterAViewChange) {
    pumps = 0;
    display_seams().menu_open = [] { return true; };
    display_seams().menus_pump = [] { ++pumps; };
    // (view, HUD hidden) per frame and the pumps counted after it.
    struct Frame {
        int view;
        bool hidden;
        int pumps_after;
    };
    // A change of the hidden flag holds the pump for one frame just as a new view does: hiding
    // view 7 keeps the count at 2. View 30 is exempt and pumps at once, 3 to 4, though both values
    // changed.
    const Frame frames[] = {{6, false, 0}, {6, false, 1}, {7, false, 1}, {7, false, 2},
                            {7, true, 2},  {7, true, 3},  {30, false, 4}};
    for (const Frame& f : frames) {
        views().hud_hidden = f.hidden;
        menu_view = f.view;
        hud_menus_tick();
        EXPECT_EQ(pumps, f.pumps_after) << "view " << f.view;
    }
    display_seams().menu_open = [] { return false; };
    hud_menus_tick();
    EXPECT_EQ(pumps, 4) << "no menu open";
}

TEST_F(LowerFrames, FighterPodGridIsOneRowOfTenAndTheCarriersTwo) {
    hud_draw_weapon_pod_slots(50, 305, 36);
    std::vector<RecordedText> numbers = shown();
    ASSERT_EQ(numbers.size(), 10u);
    EXPECT_EQ(numbers.front().text, "1");
    EXPECT_EQ(numbers.back().text, "10");
    EXPECT_EQ(numbers.front().y, 310 + 4 + 1) << "row 305 - 4 + 9, the number 4 units in and a pixel down";

    gfx.texts.clear();
    fly(kSlotCarrier).is_carrier = 1;
    hud_switches(player_craft).display_interference = 0x10;
    hud_draw_weapon_pod_slots(50, 305, 36);
    numbers = shown();
    ASSERT_EQ(numbers.size(), 20u);
    // The two rows are 9 pixels apart, with numbers at 310 and 319; the fighter's single row at
    // 315 falls between them.
    EXPECT_EQ(numbers[0].y, 305 + 4 + 1);
    EXPECT_EQ(numbers[10].y, 314 + 4 + 1);
}

const char* chat_rows[2][8];
int chat_lines = 0;

TEST_F(LowerFrames, ChatLogShowsTheEmptyTextOrACountedHeaderAndNeverBesideTheList) {
    display_seams().chat_view_state = [](bool* back, bool* on, int* count, int* unread, int) {
        *back = *on = false;
        *count = chat_lines;
        *unread = 0;
    };
    display_seams().chat_field = [](int row, int field) -> const char* {
        return row < chat_lines ? chat_rows[row][field] : nullptr;
    };
    chat_lines = 0;
    hud_draw_chat_log();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, "MP_CHATLOG_EMPTY");

    // Static because chat_rows keeps this pointer after the test returns; the field holds one
    // byte, not terminated text.
    static const char colour = 15;
    const char* row[8] = {"12:00", "TER/MIL", "Joiner", "", "", "", "hello", &colour};
    std::memcpy(chat_rows[0], row, sizeof row);
    chat_lines = 1;
    gfx.texts.clear();
    hud_draw_chat_log();
    EXPECT_TRUE(shows("1 MESSAGE (0 UNREAD)"));
    EXPECT_TRUE(shows("hello"));

    gfx.texts.clear();
    priority_list_shown = 4000;
    hud_draw_chat_log();
    EXPECT_TRUE(gfx.texts.empty()) << "the priority list has the place";
}

TEST_F(LowerFrames, DistressBlinksByWhoseItIs) {
    dynamic target;
    target.flags = kDynHeadSet | kDynFull;
    player_craft->target = &target;
    struct Case {
        uint8_t own, theirs;
        int blink_off;
        bool lit;
    };
    // The player's own signal is lit while blink_on is 0 and the target's while it is 1, so with
    // both set, {1, 1, 1} stays lit in the own signal's dark phase.
    const Case cases[] = {{1, 0, 0, true}, {1, 0, 1, false}, {0, 1, 0, false}, {0, 1, 1, true},
                          {1, 1, 1, true}, {0, 0, 1, false}};
    for (const Case& c : cases) {
        player_craft->sos = c.own;
        target.sos = c.theirs;
        blink_on = c.blink_off;
        EXPECT_EQ(hud_sos_blink(), c.lit) << int(c.own) << int(c.theirs) << c.blink_off;
    }
}

TEST_F(LowerFrames, DisplayFramesCutTheirCornersAndCarryATab) {
    hud_draw_trs_frame(255, 169, 42);
    const std::vector<seg> l = lines();
    // The checks below index by drawing order, 0 for the frame and 12 for the tab, so reordering
    // the segments breaks them even if the picture is unchanged.
    ASSERT_EQ(l.size(), 16u);
    EXPECT_EQ(l[0].x1, 219);
    EXPECT_EQ(l[0].y1, 345);
    EXPECT_EQ(l[12].y1, 351) << "the tab's top at T + 1, T = 350 in a fighter";
}

}  // namespace
}  // namespace hud_test
