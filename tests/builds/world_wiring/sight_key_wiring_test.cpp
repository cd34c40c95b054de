// Ctrl+T, the carrier's sight, through the programs' own wiring on real SDL
// key events: on the commander's carrier it switches the sight on, with the
// officer's word and the flight director's sight icon on the screen, and off
// again; on any other craft it does nothing, no sight and no word.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/pages/centre_display.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "tests/builds/demo_session.h"
#include "tests/support/sdl_key_events.h"
#include "world/player_ship.h"
#include "world/seams.h"

namespace {

std::vector<std::string> posted;
void (*real_post)(int, const char*, const char*, int, int, int) = nullptr;

struct sight_flight {
    bool carrier = false;
    bool on_after_first = false, on_after_second = false, announced = false;
    // The sight's pixels on the screen before, with and after the sight.
    int sight_before = 0, sight_on = 0, sight_after = 0;
};

// Light grey pixels in a square of 128 about the screen's middle, where the
// sight of a craft aiming straight ahead stands: its icon is a white cell of
// the demo's icon sheet, 51 pixels square at 768 lines (32 at the session's
// 480: about 1,000 pixels), toned down to grey (204) by the scene's tone
// mapping; a star there covers under a hundred at 480 lines, and the object
// ahead of the carrier is a darker grey (about 150).
int sight_pixels() {
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    if (!device) return -1;
    const int half = 64;
    const std::vector<uint8_t> rgba =
        device->ReadPixels(g_gfx->width / 2 - half, g_gfx->height / 2 - half, 2 * half, 2 * half);
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int lo = std::min({rgba[i], rgba[i + 1], rgba[i + 2]});
        const int hi = std::max({rgba[i], rgba[i + 1], rgba[i + 2]});
        if (lo >= 185 && hi - lo < 20) ++n;
    }
    return n;
}

bool announced() {
    for (const std::string& text : posted)
        if (text.find("KVV87PTO") != std::string::npos) return true;
    return false;
}

// Ctrl held, T struck twice a few frames apart, Ctrl let go.
sight_flight strike_ctrl_t_twice(test_support::demo_session::options o) {
    sight_flight f;
    o.keys = true;
    test_support::demo_session session;
    if (!session.open(o)) return f;
    posted.clear();
    real_post = seam_crew_message_post;
    seam_crew_message_post = [](int speaker, const char* text, const char* voice, int delay, int colour, int code) {
        posted.push_back(text ? text : "");
        real_post(speaker, text, voice, delay, colour, code);
    };
    session.fly([&](int call) {
        const player_ship& c = *player_craft;
        switch (call) {
            case 5:
                f.carrier = c.is_carrier;
                f.sight_before = sight_pixels();
                test_support::push_key_event(SDL_SCANCODE_LCTRL, true);
                break;
            case 6:
                test_support::push_key_event(SDL_SCANCODE_T, true);
                test_support::push_key_event(SDL_SCANCODE_T, false);
                break;
            case 8:
                f.on_after_first = gun_sight_on(&c);
                f.announced = announced();
                f.sight_on = sight_pixels();
                test_support::push_key_event(SDL_SCANCODE_T, true);
                test_support::push_key_event(SDL_SCANCODE_T, false);
                break;
            case 10:
                f.on_after_second = gun_sight_on(&c);
                f.sight_after = sight_pixels();
                test_support::push_key_event(SDL_SCANCODE_LCTRL, false);
                break;
            default: break;
        }
        return call < 12;
    });
    return f;
}

TEST(SightKeyWiring, CtrlTSwitchesTheCarriersSightAndLeavesOtherCraftAlone) {
    const sight_flight carrier = strike_ctrl_t_twice(test_support::demo_session::on_the_bridge("sight"));
    ASSERT_TRUE(carrier.carrier) << "the bridge career flies no carrier";
    EXPECT_TRUE(carrier.on_after_first) << "Ctrl+T left the carrier's sight off";
    EXPECT_TRUE(carrier.announced) << "the officer did not say the sight is on";
    EXPECT_FALSE(carrier.on_after_second) << "a second Ctrl+T left the sight on";
    EXPECT_GT(carrier.sight_on, carrier.sight_before + 600) << "no sight icon on the screen";
    EXPECT_LT(carrier.sight_after, carrier.sight_on - 600) << "the sight icon stayed after the sight went off";

    test_support::demo_session::options craft;
    craft.title = "sight";
    const sight_flight other = strike_ctrl_t_twice(craft);
    ASSERT_FALSE(other.carrier) << "the demo career's craft is a carrier";
    EXPECT_FALSE(other.on_after_first) << "Ctrl+T switched the sight on for a craft that is no carrier";
    EXPECT_FALSE(other.announced) << "Ctrl+T on a craft that is no carrier had the carrier's officer speak";
}

}  // namespace
