// The campaign panel's timers as each program wires them: the single-player
// program formats them with its clock text, tagged "S", "E" and "N" and
// "---:--:-- S", "---:--:-- E", "---:--:--" while no campaign runs; the
// multiplayer program keeps the plain spans.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builds/install_subsystems.h"
#include "display/cockpit/cockpit_view.h"
#include "display/seams.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "shell/game_clocks.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/support/installed_wiring.h"

namespace {

std::vector<std::string> panel_texts(bool running) {
    display_seams().campaign = nullptr;
    if (running)
        display_seams().campaign = [](campaign_view* c) {
            c->phase = 1;  // before the start: the start time counts down
            c->reference = game_minute_count + 1500;
            c->times[1] = 60;
            c->times[2] = 24 * 60;
            return true;
        };
    RecordingGfx gfx;
    Gfx* device = g_gfx;
    g_gfx = &gfx;
    g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
    campaign_panel_draw(10);
    g2d_free_overlay();
    g_gfx = device;
    std::vector<std::string> texts;
    for (const RecordedText& t : gfx.texts) texts.push_back(t.text);
    return texts;
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

TEST(CampaignClockWiring, TheSinglePlayerProgramTagsTheCampaignTimersAndTheOtherKeepsPlainSpans) {
    {
        test_support::installed_wiring wiring;
        install_single_player();
        const std::vector<std::string> idle = panel_texts(false);
        EXPECT_TRUE(has(idle, "---:--:-- S"));
        EXPECT_TRUE(has(idle, "---:--:-- E"));
        EXPECT_TRUE(has(idle, "---:--:--"));
        const std::vector<std::string> running = panel_texts(true);
        EXPECT_TRUE(has(running, "001:01:00 S")) << "the countdown to the start";
        EXPECT_TRUE(has(running, "000:01:00 E"));
        EXPECT_TRUE(has(running, "001:00:00 N"));
    }
    test_support::installed_wiring wiring;
    const std::vector<std::string> idle = panel_texts(false);
    EXPECT_FALSE(has(idle, "---:--:-- S"));
    EXPECT_TRUE(has(idle, "---:--:--"));
    const std::vector<std::string> running = panel_texts(true);
    EXPECT_TRUE(has(running, "001:01:00"));
    EXPECT_FALSE(has(running, "001:01:00 S"));
}

}  // namespace
