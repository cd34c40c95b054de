/*
 * Each test opens a real window, pushes made-up SDL events into SDL's queue and checks what the
 * game's input and sizing code makes of them. The fixture builds the window from a small
 * configuration and starts with empty input state. Key events end up as packed codes in a key ring
 * and characters in a separate queue, which the tests drain and compare. Other tests cover closing
 * the window, which must end the process, and resizing, which must follow the configuration.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/window.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/window_proc.h"
#include "shell/window_resize.h"
#include "shell/config/customized_config.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

namespace {

// A window made as the program makes it, from a configuration in a scratch directory.
class MainWindow : public testing::Test {
protected:
    // The configuration is written before program_configure, since the window size taken
    // afterwards must come out as 800x600. The second input reset discards whatever the start-up
    // events left behind, so that a test sees only its own input.
    void SetUp() override {
        dir.write("game_configMP.ini", "[config]\nResolution=800x600\n");
        program_configure("-w");
        int w = 0, h = 0;
        program_window_size(&w, &h);
        std::string reason;
        ASSERT_TRUE(platform::window_create("test", w, h, full_screen, false, &reason)) << reason;
        window_input_reset();
        message_pump_reset();
        pump_messages();  // the window's own start-up events
        window_input_reset();
    }
    void TearDown() override {
        platform::window_destroy();
        window_input_reset();
        run_mode_reset();
    }

    // Pushes one key event only. SDL would send typed text as a separate event, so a test that
    // wants it calls text() as well.
    void key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // Drains the ring, oldest key first; a code of 0 means empty and ends the loop.
    std::vector<uint32_t> keys() {
        std::vector<uint32_t> out;
        while (uint32_t k = key_ring_pop()) out.push_back(k);
        return out;
    }
    std::vector<int> chars() {
        std::vector<int> out;
        while (int c = window_char_pop()) out.push_back(c);
        return out;
    }

    ScratchDir dir;
};

}  // namespace

TEST_F(MainWindow, OpensAtTheConfiguredResolution) {
    int w = 0, h = 0;
    platform::window_client_size(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(MainWindow, InjectedKeysFillTheRingsAsTheWindowProcedureSays) {
    key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    text("a");
    key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
    key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    text("A");
    key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM);
    text("5");
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    text("\xC3\xA9");  // a Latin-1 letter
    key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10);
    // A code holds the character in its low byte, the scan code above it, then 0x10000 for Shift:
    // 0x11E41 is Shift, scan code 0x1E, 'A'. F10 has no character, so its low byte is 0, and Shift
    // alone queues nothing.
    EXPECT_EQ(keys(), (std::vector<uint32_t>{0x1E61, 0x11E41, 0x4C35, 0x1C0D, 0x4400}));
    // Return yields 13 without a text event, and the two UTF-8 bytes C3 A9 become the single
    // character 0xE9.
    EXPECT_EQ(chars(), (std::vector<int>{'a', 'A', '5', 13, 0xE9}));
    EXPECT_EQ(scan_code_held(0x1C), 1);
    EXPECT_EQ(scan_code_held(0x2A), 0);  // Shift was released
}

TEST_F(MainWindow, SixteenthUnreadKeyDoesNotWipeTheQueue) {
    const SDL_Scancode row[] = {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_T,
                                SDL_SCANCODE_Y, SDL_SCANCODE_U, SDL_SCANCODE_I, SDL_SCANCODE_O, SDL_SCANCODE_P,
                                SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_G,
                                SDL_SCANCODE_H};
    for (SDL_Scancode sc : row) key(SDL_KEYDOWN, sc, SDL_GetKeyFromScancode(sc));
    // Pumped before the first read, so that the sixteen presses arrive while nothing has been
    // taken out.
    pump_messages();
    const std::vector<uint32_t> queued = keys();
    ASSERT_EQ(queued.size(), 15u);
    EXPECT_EQ(queued.front(), 0x1071u);  // Q
    EXPECT_EQ(queued.back(), 0x2267u);   // G; H found the ring full
}

TEST_F(MainWindow, AltF4AndAltSpaceDoNotCloseTheWindow) {
    key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT);
    key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT);
    // 0x20000 marks Alt: 0x23E00 is Alt with scan code 0x3E and no character, 0x23920 is Alt with
    // 0x39 and a space.
    EXPECT_EQ(keys(), (std::vector<uint32_t>{0x23E00, 0x23920}));
    EXPECT_NE(platform::window_handle(), nullptr);
}

TEST_F(MainWindow, ClosingTheWindowEndsTheProcessWithCodeZero) {
    static int cleanups;
    cleanups = 0;
    // The statement runs in a child process, so the exit does not end the test run. Should
    // pump_messages return, code 3 fails the check for 0.
    EXPECT_EXIT(
        {
            set_window_destroy_handler([] { ++cleanups; });
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&e);
            pump_messages();
            std::_Exit(3);  // not reached
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MainWindow, WindowedResizeFollowsTheResolutionSetting) {
    struct resize_case {
        const char* resolution;
        int asked_w, asked_h, w, h;
    };
    const resize_case cases[] = {
        {"800x600", 1280, 1024, 800, 600},   // the setting wins, no minimum
        {"", 640, 480, 1024, 768},           // no setting: at least 1024 x 768
        {"", 1100, 800, 1100, 800},
    };
    for (const resize_case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // Set anew for each case, because the fixture's configuration already holds 800x600.
        g_config.SetString("Resolution", c.resolution);
        WindowResize(c.asked_w, c.asked_h);
        EXPECT_EQ(client_width, c.w);
        EXPECT_EQ(client_height, c.h);
    }
}
