// The front end on a headless device: a hidden window that takes injected
// SDL events, the hardware device drawing offscreen, a scratch data
// directory, and a script of events run at the start of each loop pass.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <deque>
#include <thread>
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/game_side.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "frontend/text_entry.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "tests/support/sdl_key_events.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

// Front-end state back to its start, and the scripted steps run once per pass.
inline std::deque<std::function<void()>>& pass_script() {
    static std::deque<std::function<void()>> steps;
    return steps;
}

// The thread that lets a held button go a while later, joined before the
// window it posts to goes (else the release could land in the next test's queue).
inline std::thread& delayed_release() {
    static std::thread releaser;
    return releaser;
}

inline void join_delayed_release() {
    if (delayed_release().joinable()) delayed_release().join();
}

// The front end's refresh hook: runs the next scripted step, if any.
inline void run_pass_script_step() {
    if (pass_script().empty()) return;
    auto step = std::move(pass_script().front());
    pass_script().pop_front();
    step();
}

class FrontEnd : public testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::window_create("front end", 1024, 768, false, false, &reason)) << reason;
        window_input_reset();
        message_pump_reset();
        pump_messages();
        window_input_reset();
        app_active = true;
        vbb_offset_x = vbb_offset_y = 0;
        fs_init();
        device = std::make_unique<GfxD3D>();
        device->SetMode(true, 1024, 768, 32);
        g_gfx = device.get();
        ASSERT_EQ(device->CreateDevice(nullptr, nullptr), 1);
        device->SetKeepTexturesLoaded(true);
        saved_shell = shell_seams;
        frontend_seams_reset();
        pass_script().clear();
        seam_ui_refresh_tick = run_pass_script_step;
        screen_id = 20;
        next_screen_id = 20;
        session_result = 0;
    }
    void TearDown() override {
        hot_zones_reset();
        event_loop_reset();
        dispatcher_reset();
        game_side_reset();
        fe_edit_free();
        fe_free_page();
        screen_kit_reset();
        frontend_seams_reset();
        player_state_delete();
        shell_seams = saved_shell;
        device->ReleaseDevice();
        device.reset();
        g_gfx = nullptr;
        fs_shutdown();
        join_delayed_release();
        platform::window_destroy();
        window_input_reset();
        run_mode_reset();
    }

    // Files written after SetUp are found once the directory is mounted again.
    void remount() { fs_init(); }
    void bitmap(const std::string& name, int width, int height, uint32_t argb) {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < width * height; ++i) {
            rgba.push_back(uint8_t(argb >> 16));
            rgba.push_back(uint8_t(argb >> 8));
            rgba.push_back(uint8_t(argb));
            rgba.push_back(0xff);
        }
        dir.write(name, test_support::bmp_file(width, height, rgba));
    }
    // Pixel (x, y) of the back buffer as 0xRRGGBB.
    uint32_t pixel(int x, int y) {
        const auto p = device->ReadPixels(x, y, 1, 1);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    static void push_mouse(int x, int y, bool left) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(platform::window_handle()));
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = left ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&e);
        SDL_Event b{};
        b.type = left ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.windowID = e.motion.windowID;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
    static void push_key(SDL_Scancode sc, bool down, Uint16 mod = 0) { test_support::push_key_event(sc, down, mod); }
    static void push_text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // A click: pressed in one pass, released in the next.
    static void script_click(int x, int y) {
        pass_script().push_back([x, y] { push_mouse(x, y, true); });
        pass_script().push_back([x, y] { push_mouse(x, y, false); });
    }

    // Presses and releases a key over and over until stopped: a control held
    // and let go whatever moment the screen starts to watch the keys.
    class KeyTapper {
    public:
        explicit KeyTapper(SDL_Scancode key, Uint16 mod = 0)
            : thread_([this, key, mod] {
                  while (!stop_) {
                      if (mod & KMOD_LSHIFT) push_key(SDL_SCANCODE_LSHIFT, true, mod);
                      push_key(key, true, mod);
                      SDL_Delay(150);
                      push_key(key, false);
                      if (mod & KMOD_LSHIFT) push_key(SDL_SCANCODE_LSHIFT, false);
                      SDL_Delay(60);
                  }
              }) {}
        ~KeyTapper() { stop(); }
        void stop() {
            stop_ = true;
            if (thread_.joinable()) thread_.join();
        }

    private:
        std::atomic<bool> stop_{false};
        std::thread thread_;
    };

    // The left button let go at (x, y) after delay_ms, while the screen waits.
    static void release_later(int delay_ms, int x, int y) {
        join_delayed_release();
        delayed_release() = std::thread([delay_ms, x, y] {
            SDL_Delay(delay_ms);
            push_mouse(x, y, false);
        });
    }
    // A click that ends the screen: the release comes while the screen is gone.
    static void script_last_click(int x, int y) {
        pass_script().push_back([x, y] {
            push_mouse(x, y, true);
            release_later(150, x, y);
        });
    }

    test_support::ScratchDir dir;
    std::unique_ptr<GfxD3D> device;
    shell_seams_t saved_shell;
};

inline bool near_rgb(uint32_t got, uint32_t want, int tolerance = 4) {
    for (int shift : {16, 8, 0})
        if (std::abs(int(got >> shift & 0xff) - int(want >> shift & 0xff)) > tolerance) return false;
    return true;
}
