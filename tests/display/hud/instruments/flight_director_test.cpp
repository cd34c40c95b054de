#include <gtest/gtest.h>

#include "display/hud/instruments/flight_director.h"
#include "tests/display/hud/hud_fixture.h"

namespace hud_test {
namespace {

class FlightDirector : public HudFixture {
protected:
    // The director over the whole screen, its ladder unclipped.
    void draw() { hud_draw_flight_director(-100000, -100000, 100000, 100000); }
};

// Chevrons close in from 50 px as the warning grows; from 102 m they sit at
// -1 at double size. Each case's first right-hand upper line.
TEST_F(FlightDirector, GroundWarningPlacesTheChevronsByTheShortfall) {
    struct Case {
        float metres;
        int blink;
        int first, size;  // pixel offset of the first line, chevron size
    };
    const Case cases[] = {{40.0f, 0, 30, 9}, {98.0f, 0, 1, 9}, {102.0f, 1, -1, 18}, {400.0f, 1, -1, 18}};
    for (const Case& c : cases) {
        gfx.draws.clear();
        hud_blink = c.blink;
        hud_ground_warning = c.metres;
        draw();
        EXPECT_TRUE(has_line(320 + c.first, 240, 320 + c.size + c.first, 240 - c.size)) << c.metres;
        EXPECT_TRUE(has_line(320 - c.first, 240, 320 - c.size - c.first, 240 + c.size)) << c.metres;
        EXPECT_EQ(hud_ground_warning, 0.0f) << "shown for one frame only";
        ground_alarm_ms = 0;
    }
}

TEST_F(FlightDirector, BlinkingChevronsHideOutsideTheFastPhaseAndTheAlarmRepeatsAtMostEvery500Ms) {
    hud_ground_warning = 150.0f;
    hud_blink = 0;
    draw();
    EXPECT_FALSE(has_line(319, 240, 337, 222)) << "hidden outside the fast blink";
    EXPECT_EQ(ground_alarm_ms, 0) << "no alarm in a frame without chevrons";

    hud_blink = 1;
    std::vector<int32_t> guard;
    for (int frame = 0; frame < 7; ++frame) {
        hud_ground_warning = 150.0f;
        draw();
        guard.push_back(ground_alarm_ms);
    }
    // 500 on the sound, counting down by the 100 ms frames, sounded again only at 0.
    EXPECT_EQ(guard, (std::vector<int32_t>{500, 400, 300, 200, 100, 500, 400}));
}

TEST_F(FlightDirector, LadderLabelsCountBackBeyondTheVertical) {
    draw();

    EXPECT_TRUE(shows("80"));
    EXPECT_TRUE(shows("0"));
    EXPECT_TRUE(shows("HUD_PL_UP"));
    EXPECT_TRUE(shows("HUD_PL_DOWN"));
    EXPECT_FALSE(shows("100")) << "rung 100 reads 80";
    EXPECT_FALSE(shows("120"));
    // At pitch 0 the horizon rung lies on the origin's row, solid, its two halves 20 px off centre.
    EXPECT_TRUE(has_line(340, 240, 364, 240));
    EXPECT_TRUE(has_line(300, 240, 276, 240));

    // Pitched 100 degrees down the rung 100 crosses the origin's row: labelled
    // 80 either side, its tick pointing down as below the horizon.
    gfx.texts.clear();
    gfx.draws.clear();
    player_craft->hud_pitch = -18200;
    draw();
    int at_origin = 0;
    for (const RecordedText& t : gfx.texts)
        if (t.y == 240) {
            EXPECT_EQ(t.text, "80");
            ++at_origin;
        }
    EXPECT_EQ(at_origin, 2);
    EXPECT_TRUE(has_line(364, 240, 364, 248));
}

TEST_F(FlightDirector, ArmedInSpaceTheLadderGoesAndOnASurfaceItStays) {
    player_craft->arm_weapons(true);
    draw();
    EXPECT_FALSE(shows("80"));
    gfx.texts.clear();
    space.surface = 1;
    draw();
    EXPECT_TRUE(shows("80"));
}

TEST_F(FlightDirector, TheLadderHangsOnTheFlightPathMarkerInsideTheClip) {
    player_craft->velocity = vec3d(100.0, 10.0, 0.0);  // 0.1 to the side: 32 px right
    draw();
    EXPECT_NEAR(ladder_origin_x, 352, 1);
    EXPECT_EQ(ladder_origin_y, 240);
    g2d_set_clip(0, 0, 340, 479);  // the marker now lies outside the clip
    draw();
    EXPECT_EQ(ladder_origin_x, 320);
    player_craft->velocity = vec3d(0.0, 0.0, 0.0);
    g2d_set_clip(0, 0, 639, 479);
    draw();
    EXPECT_EQ(ladder_origin_x, 320) << "no marker while standing still";
}

TEST_F(FlightDirector, TheGunReadyToneComesOnceAsTheGunBecomesReady) {
    static int ready = 0;
    display_seams().gun_ready = [](const player_ship*) { return ready; };
    player_craft->is_carrier = 1;
    player_craft->pta_on = 1;  // the sight Ctrl+T switches
    for (int v : {0, 3000, 3000, 0, 3000}) {
        ready = v;
        draw();
        EXPECT_EQ(gun_ready_last, v);
    }
}

}  // namespace
}  // namespace hud_test
