/*
 * Checks the small helpers that the HUD's instruments share: range and time texts, name trimming,
 * fixed-point rounding, scaling from the 640 x 480 layout, the saved clip rectangle and the
 * colours. The text and rounding tests are plain calls with expected results. The layout and clip
 * tests need the recording device for its screen size, and the colour tests load the palette or
 * point player_craft at a local craft.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/hud/hud_conventions.h"
#include "shell/palette.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "world/player_ship.h"

namespace {

TEST(HudText, RangeIsMetresBelowAThousandThenKilometres) {
    // The unit is chosen before rounding: 999.6 is still metres and prints 1000, while 1000 itself
    // prints 1.00. Kilometres have two decimals below 10000 and one from there on, so 9999 gives
    // 10.00 and 10000 gives 10.0. Negative ranges show 0, and a null label adds no prefix.
    struct range_case {
        const char* label;
        double value;
        const char* text;
    } cases[] = {
        {"R ", 12345, "R 12.3"}, {"R ", 999.6, "R 1000"}, {"R ", 1000, "R 1.00"},
        {"R ", -5, "R 0"},       {"R ", 9999, "R 10.00"}, {nullptr, 250.4, "250"},
        {"CALS : ", 10000, "CALS : 10.0"},
    };
    for (const range_case& c : cases) {
        char out[32];
        hud_format_range(out, sizeof out, c.label, c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

TEST(HudText, GameSpanIsDaysHoursMinutes) {
    char out[16];
    // 1500 minutes are one day of 1440 and 60 more, hence one day and one hour.
    format_game_span(out, sizeof out, 1500);
    EXPECT_STREQ(out, "001:01:00");
    format_game_span(out, sizeof out, 3 * 1440 + 23 * 60 + 59);
    EXPECT_STREQ(out, "003:23:59");
}

// One z at the end goes, in either case. A name that is only a Z becomes empty, and null is
// accepted and gives an empty text.
TEST(HudText, TrimNameDropsATrailingZOnly) {
    EXPECT_STREQ(hud_trim_name("RAPTORZ"), "RAPTOR");
    EXPECT_STREQ(hud_trim_name("raptorz"), "raptor");
    EXPECT_STREQ(hud_trim_name("RAPTOR"), "RAPTOR");
    EXPECT_STREQ(hud_trim_name("Z"), "");
    EXPECT_STREQ(hud_trim_name(nullptr), "");
}

TEST(HudText, TrimNameOfALongNameStaysInItsBuffer) {
    // Longer than the 20-byte buffer: cut to 19 characters, the buffer's
    // terminator in place, the trailing z of the whole name still dropped.
    const std::string long_name(40, 'A');
    EXPECT_EQ(std::string(hud_trim_name(long_name.c_str())), std::string(19, 'A'));
    EXPECT_EQ(std::string(hud_trim_name((std::string(30, 'B') + "z").c_str())), std::string(19, 'B'));
    // Here the z is the twentieth character, so the cut already removes it and no C may be lost as
    // well.
    EXPECT_EQ(std::string(hud_trim_name((std::string(19, 'C') + "z").c_str())), std::string(19, 'C'));
}

// The values carry 16 fraction bits, so 0x8000 is one half. Adding a half to 0x7FFFFFFF would not
// fit in 32 bits, yet the result must be 32768.
TEST(HudText, Round16RoundsHalvesAwayFromZero) {
    EXPECT_EQ(fixed_round16(int32_t(0xFFFF0000)), -1);
    EXPECT_EQ(fixed_round16(-0x8000), -1);
    EXPECT_EQ(fixed_round16(0x8000), 1);
    EXPECT_EQ(fixed_round16(0x7FFF), 0);
    EXPECT_EQ(fixed_round16(0x7FFFFFFF), 0x8000);  // no overflow at the top
}

using HudLayout = G2dLayout;

TEST_F(HudLayout, LayoutSpaceScalesToTheScreen) {
    gfx.width = 1024;
    gfx.height = 768;
    // 320 x 1024 / 640 = 512, and the height scales in the same way by 768 / 480.
    EXPECT_EQ(hud_sx(320), 512);
    EXPECT_EQ(hud_sy(240), 384);
    EXPECT_EQ(hud_sx(1), 1);  // 1.6 truncated
}

TEST_F(HudLayout, ClipIsSavedAndRestoredAroundAChange) {
    g2d_set_clip(10, 20, 300, 200);
    clip_record saved;
    clip_rect_save(&saved);
    clip_full_screen();
    // The clip's right and bottom edges are inclusive, so the full 640 x 480 screen ends at 639
    // and 479.
    EXPECT_EQ(g2d_clip.right, 639);
    EXPECT_EQ(g2d_clip.bottom, 479);
    hud_viewport = {5, 6, 7, 8};
    clip_hud_viewport();
    EXPECT_EQ(g2d_clip.left, 5);
    EXPECT_EQ(g2d_clip.bottom, 8);
    clip_rect_restore(saved);
    EXPECT_EQ(g2d_clip.left, 10);
    EXPECT_EQ(g2d_clip.top, 20);
    EXPECT_EQ(g2d_clip.right, 300);
    EXPECT_EQ(g2d_clip.bottom, 200);
}

TEST(HudColours, FadeMovesThePaletteColourTowardWhite) {
    palette_load(false);  // grey is 168 once scaled
    int r = 0, g = 0, b = 0, a = 0;
    fade_palette_colour(&r, &g, &b, &a, kPalGrey, 1);
    // The room left up to white is 255 - 168 = 87. An amount of 1 adds 87 x 222 / 255 = 75 in
    // whole numbers, giving 243.
    EXPECT_EQ(r, 168 + 87 * 222 / 255);
    EXPECT_EQ(g, r);
    EXPECT_EQ(a, 255);
    fade_palette_colour(&r, &g, &b, &a, kPalGrey, 300);
    EXPECT_EQ(r, 168);  // fully lit: the colour itself
    fade_palette_colour(&r, &g, &b, &a, kPalGrey, -100);
    EXPECT_EQ(r, 255);  // a negative amount fades all the way
}

// Schemes 0 to 7 each have an entry, and any number beyond them, such as 8 or 255, gets the same
// colour as scheme 3. The craft is a local, so player_craft is cleared before it goes out of
// scope.
TEST(HudColours, TheCraftsSchemePicksTheHudColour) {
    player_ship craft;
    EXPECT_EQ(craft.hud_mode, 3) << "a new record has scheme 3";
    player_craft = nullptr;
    EXPECT_EQ(hud_colour(), kPalLightGreen) << "no player craft";
    player_craft = &craft;
    const struct {
        uint8_t scheme;
        int colour;
    } cases[] = {{0, 11}, {1, 96}, {2, 99}, {3, 10}, {4, 84}, {5, 88}, {6, 91}, {7, 15}, {8, 10}, {255, 10}};
    for (const auto& c : cases) {
        craft.hud_mode = c.scheme;
        EXPECT_EQ(hud_colour(), c.colour) << "scheme " << int(c.scheme);
    }
    player_craft = nullptr;
}

}  // namespace
