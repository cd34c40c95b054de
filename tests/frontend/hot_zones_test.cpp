// Hot zones and the event loop with injected mouse and keys: hit order, held
// clicks and their repeat, text entry with masks, the menu-bar lock, the
// screen commands of the bindings and a box posted over the page.
#include <string>
#include <thread>
#include <vector>

#include "frontend/front_end_notice.h"
#include "platform/clock.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

std::vector<int> g_fired;
int32_t record(HotZone z) {
    g_fired.push_back(z.id);
    return 0;
}
int g_passive_calls = 0;
int32_t passive(HotZone z) {
    EXPECT_EQ(z.event, 0);
    ++g_passive_calls;
    return 0;
}

class Zones : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        g_fired.clear();
        g_passive_calls = 0;
        fe_refresh_callback = [] { seam_ui_refresh_tick(); };
    }
    int one_pass() { return fe_event_loop(kLoopOnePass); }
    // Blue and red stripes 3 px wide over the rectangle: a picture given back
    // from the wrong place shows.
    void draw_stripes(int left, int top, int right, int bottom) {
        for (int x = left; x < right; x += 6) {
            device->FillRect(x, top, x + 3, bottom, 0xff2040c0);
            device->FillRect(x + 3, top, x + 6, bottom, 0xffc04020);
        }
    }
};

}  // namespace

TEST_F(Zones, NewestZoneOfTheTopLayerWinsAndPassiveZonesAreNeverHit) {
    HotZone* low = fe_add_zone(0, 0, 100, 100, 2, 1, nullptr);
    HotZone* newer = fe_add_zone(0, 0, 100, 100, 2, 2, nullptr);
    EXPECT_EQ(fe_hit_zone(50, 50, zone_layers, kZoneLayers, 0), newer);
    HotZone* top = fe_add_zone(40, 40, 60, 60, 3, 3, nullptr);
    EXPECT_EQ(fe_hit_zone(50, 50, zone_layers, kZoneLayers, 0), top);
    EXPECT_EQ(fe_hit_zone(100, 100, zone_layers, kZoneLayers, 0), newer);  // edges are inside
    EXPECT_EQ(fe_hit_zone(101, 50, zone_layers, kZoneLayers, 0), nullptr);
    HotZone* cover = fe_add_zone(0, 0, 768, 1024, 7, 4, passive);
    cover->flags |= kZonePassive;
    EXPECT_EQ(fe_hit_zone(50, 50, zone_layers, kZoneLayers, 0), top);
    (void)low;

    // The passive callback runs only in passes where no other zone is under the mouse.
    push_mouse(50, 50, false);
    EXPECT_EQ(one_pass(), -1);
    EXPECT_EQ(g_passive_calls, 0);
    push_mouse(500, 500, false);
    EXPECT_EQ(one_pass(), -1);
    EXPECT_EQ(g_passive_calls, 1);
}

TEST_F(Zones, ZoneWithoutCallbackReturnsItsIdOnTheFirstPass) {
    fe_add_zone(10, 10, 30, 30, 0, 42, nullptr);
    push_mouse(20, 20, true);
    EXPECT_EQ(one_pass(), 42);
}

TEST_F(Zones, HeldClickRepeatsFasterAndFiresEveryPassFromFiftyFive) {
    platform::ManualClock clock(1000);
    fe_add_zone(10, 10, 30, 30, 0, 7, record);
    push_mouse(20, 20, true);
    std::vector<int> fired_at;
    for (int pass = 0; pass < 1000 && g_fired.size() < 62; ++pass) {
        const size_t before = g_fired.size();
        EXPECT_EQ(one_pass(), -1);
        if (g_fired.size() > before) fired_at.push_back(pass);
        clock.advance(16);  // half a tick per pass
    }
    ASSERT_GE(fired_at.size(), 62u);
    EXPECT_EQ(fired_at[0], 0);
    EXPECT_EQ(fired_at[1], 12);  // due 5 ticks on, fires once the clock is past it
    for (size_t i = 0; i < 39; ++i) EXPECT_GT(fired_at[i + 1] - fired_at[i], 2) << i;
    for (size_t i = 40; i < 54; ++i) EXPECT_EQ(fired_at[i + 1] - fired_at[i], 2) << i;  // each new tick
    for (size_t i = 55; i < 61; ++i) EXPECT_EQ(fired_at[i + 1] - fired_at[i], 1) << i;  // every pass
}

// A person's click of 100 ms acts once whatever the frame time: the press and
// the release may both come between two slow passes, or one fast pass after another.
TEST_F(Zones, AShortClickActsOnceAtAnyFrameRate) {
    for (const uint32_t frame_ms : {10u, 50u, 120u, 200u, 300u}) {
        SCOPED_TRACE(frame_ms);
        event_loop_reset();
        g_fired.clear();
        platform::ManualClock clock(1000);
        fe_add_zone(10, 10, 30, 30, 0, 7, record);
        const uint32_t press_at = 1035, release_at = press_at + 100;
        static bool pressed, released;
        pressed = released = false;
        static platform::ManualClock* now;
        now = &clock;
        static uint32_t press_ms, release_ms;
        press_ms = press_at;
        release_ms = release_at;
        // Events reach the window when their time has come, before the pass reads them.
        fe_refresh_callback = [] {
            if (!pressed && now->now() >= press_ms) {
                push_mouse(20, 20, true);
                pressed = true;
            }
            if (!released && now->now() >= release_ms) {
                push_mouse(20, 20, false);
                released = true;
            }
        };
        for (uint32_t t = 1000; t < 2200; t += frame_ms) {
            clock.set(t);
            EXPECT_EQ(one_pass(), -1);
        }
        EXPECT_EQ(g_fired, std::vector<int>{7});
        hot_zones_reset();
    }
}

TEST_F(Zones, MovingTheHeldButtonToAnotherZoneStartsTheCountAgain) {
    platform::ManualClock clock(1000);
    fe_add_zone(10, 10, 30, 30, 0, 1, record);
    fe_add_zone(10, 31, 30, 50, 0, 2, record);
    push_mouse(20, 20, true);
    one_pass();
    clock.advance(32);
    push_mouse(40, 20, true);
    one_pass();
    EXPECT_EQ(g_fired, (std::vector<int>{1, 2}));
}

TEST_F(Zones, CallbackMayClearItsOwnLayer) {
    static bool cleared;
    cleared = false;
    HotZone* z = fe_add_zone(10, 10, 30, 30, 1, 5, [](HotZone copy) {
        fe_clear_zones(1, true);
        cleared = copy.id == 5 && copy.event == 1;
        return 9;
    });
    z->flags |= kZoneResult;
    push_mouse(20, 20, true);
    EXPECT_EQ(one_pass(), 9);
    EXPECT_TRUE(cleared);
    EXPECT_EQ(zone_layers[1], nullptr);
}

TEST(EditMask, NinesTakeTwoDigitsAndNothingElse) {
    char text[8] = "";
    EditField field;
    field.text = text;
    field.mask = "99";
    struct step {
        int key, result;
        const char* text;
    } steps[] = {{'A', 0, ""}, {'4', 0, "4"}, {'2', 0, "42"}, {'7', 0, "42"}, {8, 0, "4"}, {13, 1, "4"}, {27, -1, ""}};
    for (const step& s : steps) {
        EXPECT_EQ(fe_edit_zone_key(&field, s.key), s.result) << s.key;
        EXPECT_STREQ(text, s.text) << s.key;
    }
    struct mask_case {
        char mask;
        int key;
        bool takes;
    } masks[] = {{'9', '0', true}, {'9', 'x', false}, {'A', 'q', true}, {'A', '1', false},
                 {'X', ' ', true}, {'X', 7, false},   {'Z', 'a', false}};
    for (const mask_case& m : masks) EXPECT_EQ(fe_mask_accepts(m.mask, m.key), m.takes) << m.mask << m.key;
}

TEST_F(Zones, EscapeEmptiesAFieldAndTheLastFieldEndsTheLoopWithItsId) {
    char first[8] = "AB", second[8] = "";
    fe_add_edit_zone(100, 100, "AAAA", first, 1, 11, nullptr);
    fe_add_edit_zone(130, 100, "9999", second, 1, 12, nullptr);
    // The newest field has the focus; Tab order runs layer by layer, newest first.
    EXPECT_EQ(fe_focused_zone()->id, 12);
    push_key(SDL_SCANCODE_7, true);
    push_text("7");
    EXPECT_EQ(one_pass(), -1);
    push_key(SDL_SCANCODE_7, false);
    EXPECT_STREQ(second, "7");
    push_key(SDL_SCANCODE_ESCAPE, true);
    EXPECT_EQ(one_pass(), -1);
    push_key(SDL_SCANCODE_ESCAPE, false);
    EXPECT_STREQ(second, "");
    EXPECT_EQ(fe_focused_zone()->id, 11);
    push_key(SDL_SCANCODE_C, true);
    push_text("c");
    one_pass();
    push_key(SDL_SCANCODE_C, false);
    EXPECT_STREQ(first, "ABc");
    push_key(SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(one_pass(), 11);
    EXPECT_EQ(fe_focused_zone(), nullptr);
}

TEST_F(Zones, ABufferLongerThanItsMaskIsCutToIt) {
    char text[16] = "ABCDEFGH";
    fe_add_edit_zone(100, 100, "AAA", text, 1, 1, nullptr);
    EXPECT_STREQ(text, "ABC");
    EXPECT_EQ(fe_edit_zone_key(fe_focused_zone()->edit, 'D'), 0);
    EXPECT_STREQ(text, "ABC");
}

TEST_F(Zones, LockedMenuBarIgnoresTheMouse) {
    fe_set_menu_bar_lock(true);
    push_mouse(700, 50, true);
    EXPECT_EQ(fe_event_loop(kLoopOnePass | kLoopMenuBar), -1);
    EXPECT_EQ(fe_menu_bar(), -1);
}

TEST(AllowedScreens, RowsFollowThePlayersCraftAndDock) {
    player_state_delete();
    EXPECT_EQ(fe_allowed_row(), 0);
    player_state* ps = g_player_state = player_state_create();
    struct row_case {
        int mode, kind;
        const char* dock;
        int row;
    } cases[] = {{0, 0, "", 0}, {0, 0, "EARTH", 1}, {0, 1, "EARTH", 2}, {0, 1, "", 4}, {0, 2, "", 2},
                 {0, 3, "MARS", 3}, {0, 4, "MARS", 4}, {2, 0, "MARS", 5}};
    for (const row_case& c : cases) {
        ps->mode = int16_t(c.mode);
        ps->vessel_kind = uint32_t(c.kind);
        std::snprintf(ps->DockLocation, sizeof ps->DockLocation, "%s", c.dock);
        EXPECT_EQ(fe_allowed_row(), c.row) << c.mode << " " << c.kind << " " << c.dock;
    }
    player_state_delete();
}

TEST_F(Zones, BoundScreenCommandsOpenTheirScreensWhenTheRowAllowsThem) {
    g_config.BuildDefaults("game_configMP.ini");
    g_config.CreateDevices(false);
    player_state* ps = g_player_state = player_state_create();
    ps->vessel_kind = 0;
    screen_id = 19;
    struct command_case {
        SDL_Scancode key;
        Uint16 mod;
        int screen;
    } cases[] = {{SDL_SCANCODE_L, KMOD_LALT, 18}, {SDL_SCANCODE_C, KMOD_LALT, 17}, {SDL_SCANCODE_O, KMOD_LALT, 7},
                 {SDL_SCANCODE_D, KMOD_LALT, -1},  // TRADCOM only when docked
                 {SDL_SCANCODE_T, KMOD_LALT, -1}}; // the current screen
    for (const command_case& c : cases) {
        push_key(SDL_SCANCODE_LALT, true, KMOD_LALT);
        push_key(c.key, true, c.mod);
        EXPECT_EQ(one_pass(), c.screen) << SDL_GetScancodeName(c.key);
        push_key(c.key, false);
        push_key(SDL_SCANCODE_LALT, false);
        pump_messages();
    }
    // The screenshot command: one picture however long the keys are held.
    dir.write("SHOTS/readme.txt", "the game does not make this directory");
    push_key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
    push_key(SDL_SCANCODE_G, true, KMOD_LCTRL);
    std::thread release([] {
        platform::sleep_ms(300);
        push_key(SDL_SCANCODE_G, false);
        push_key(SDL_SCANCODE_LCTRL, false);
    });
    EXPECT_EQ(one_pass(), -1);
    release.join();
    EXPECT_TRUE(dir.exists("SHOTS/PHOTO000.png"));
    EXPECT_FALSE(dir.exists("SHOTS/PHOTO001.png"));
}

// A field's letters stand on the picture under it, and what Backspace and a
// hidden cursor take away gives that picture back: no box of an erase colour
// is left where letters were (a dialog's picture is not a black panel).
TEST_F(Zones, AFieldsLettersStandOnItsPictureAndErasingGivesThePictureBack) {
    device->Clear(1);
    draw_stripes(90, 90, 300, 130);
    const auto field_area = [&] { return device->ReadPixels(96, 96, 200, 28); };
    const std::vector<uint8_t> picture = field_area();
    fe_select_font(nullptr);
    fe_set_text_colour(0xffffffff);
    char text[16] = "AB";
    fe_add_edit_zone(100, 100, "XXXXXXXXXX", text, 1, 1, nullptr);
    EditField* field = fe_focused_zone()->edit;
    for (int key : {'W', 'M', '%'}) fe_edit_zone_key(field, key);
    ASSERT_STREQ(text, "ABWM%");
    const std::vector<uint8_t> typed = field_area();
    int black = 0, changed = 0;
    for (size_t i = 0; i < typed.size(); i += 4) {
        black += typed[i] < 8 && typed[i + 1] < 8 && typed[i + 2] < 8;
        changed += typed[i] != picture[i] || typed[i + 1] != picture[i + 1] || typed[i + 2] != picture[i + 2];
    }
    EXPECT_GT(changed, 100) << "the letters did not show";
    EXPECT_EQ(black, 0) << "the letters stand on boxes";
    for (int i = 0; i < 5; ++i) fe_edit_zone_key(field, 8);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(fe_edit_zone_key(field, 13), 1);  // hides the cursor
    const std::vector<uint8_t> erased = field_area();
    int differing = 0;
    for (size_t i = 0; i < erased.size(); i += 4)
        differing += erased[i] != picture[i] || erased[i + 1] != picture[i + 1] || erased[i + 2] != picture[i + 2];
    EXPECT_EQ(differing, 0) << "the erased field is not the picture under it";
}

// A box posted over a page holds the loop's passes until its answer is
// pressed: the zone under it takes no press meanwhile, a press on its title
// leaves it standing, a typed key reaches no field, and its answer gives the
// page back as it was, which then takes presses again.
TEST_F(Zones, ANoticeHoldsThePageUntilItsAnswerGivesThePageBack) {
    device->Clear(1);
    draw_stripes(380, 330, 650, 440);
    const auto middle = [&] { return device->ReadPixels(380, 330, 270, 110); };
    const std::vector<uint8_t> page = middle();
    char name[8] = "";
    fe_add_edit_zone(100, 100, "XXXX", name, 1, 1, nullptr);
    fe_add_zone(330, 380, 440, 650, 0, 7, nullptr);

    fe_notice_post("Server Disconnected|OK");
    EXPECT_EQ(one_pass(), -1);
    int outline = 0;
    const std::vector<uint8_t> boxed = middle();
    for (size_t i = 0; i < boxed.size(); i += 4) outline += boxed[i] < 8 && boxed[i + 1] > 240 && boxed[i + 2] < 8;
    EXPECT_GT(outline, 200) << "no box over the page";
    // The rows stand either side of the screen's middle line: the title above, OK below.
    const auto press = [&](int y) {
        push_mouse(512, y, true);
        const int result = one_pass();
        push_mouse(512, y, false);
        EXPECT_EQ(one_pass(), -1);
        return result;
    };
    EXPECT_EQ(press(384 - 3), -1);
    push_text("q");
    EXPECT_EQ(one_pass(), -1);
    EXPECT_TRUE(fe_notice_pending()) << "a press on the title took the box away";
    EXPECT_EQ(press(384 + 4), -1);
    EXPECT_FALSE(fe_notice_pending()) << "OK left the box";
    EXPECT_EQ(middle(), page) << "the page under the box did not come back";
    EXPECT_STREQ(name, "") << "a key typed over the box reached the field";
    push_mouse(512, 388, true);
    EXPECT_EQ(one_pass(), 7);
}
