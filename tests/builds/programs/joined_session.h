// A demo server on a free port of its own and a client that joins it by
// address as a new player does (`brellis -c +connect`, the new pilot's page
// with the configured name, YES), until the server greets the pilot and the
// client flies: the real programs, the client on a display of its own.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_display.h"

namespace mp_join {

// The port the server says it hosts on ("Server (address : port) ... Init Succeeded").
inline std::string hosted_port(const std::string& log) {
    std::smatch m;
    return std::regex_search(log, m, std::regex(" : ([0-9]+)\\) [^\n]*Init Succeeded")) ? m[1].str() : "";
}

// A rectangle of the HUD layout's 640 x 480 units on the screen.
inline test_support::screen_rect hud_rect(const test_support::screen_rect& area, int x, int y, int w, int h) {
    return {area.x + x * area.width / 640, area.y + y * area.height / 480, w * area.width / 640,
            h * area.height / 480};
}

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// How many times the text occurs in the file.
inline int occurrences(const test_support::ScratchDir& dir, const std::string& file, const std::string& text) {
    const std::string log = dir.read(file);
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++n;
    return n;
}

// A demo server hosting on a free port, and a client on a display of its own
// that joins it by address as a new player does: the new pilot's page with
// the configured name, then YES, until the server greets the pilot and the
// client flies.
struct joined_session {
    test_support::ScratchDir server_dir;
    std::unique_ptr<test_support::RunningProgram> server;
    test_support::x_display display;
    test_support::ScratchDir dir;
    std::unique_ptr<test_support::RunningProgram> client;
    test_support::screen_rect area;
    std::string port;

    std::string client_output() const { return dir.read("program_output.txt"); }

    // extra_args: more of the client's command line; config: its "game_config.ini".
    void join(const std::vector<std::string>& extra_args, const std::string& config) {
        test_support::write_demo_data(server_dir.path());
        test_support::write_server_setup(server_dir.path(), 0);
        server = std::make_unique<test_support::RunningProgram>(
            BRELLIS_PATH, std::vector<std::string>{"-console", "-nms", "-l3"}, server_dir.path(), "server_out.txt");
        ASSERT_TRUE(server->wait_for_text("server_debug.log", "Init Succeeded")) << server_dir.read("server_out.txt");
        port = hosted_port(server_dir.read("server_debug.log"));
        ASSERT_FALSE(port.empty()) << server_dir.read("server_debug.log");
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        ASSERT_NO_FATAL_FAILURE(join_client(extra_args, config));
    }

    // The client started again, as a player joins once more (a pilot shot
    // down is sent to the front end and leaves the session).
    void join_again(const std::vector<std::string>& extra_args, const std::string& config) {
        EXPECT_EQ(client->stop(SIGTERM), 0) << client_output();
        ASSERT_NO_FATAL_FAILURE(join_client(extra_args, config, true));
    }

    void join_client(const std::vector<std::string>& extra_args, const std::string& config, bool again = false) {
        test_support::write_demo_data(dir.path());
        dir.write("game_config.ini", config);
        std::vector<std::string> args = {"-c", "+connect", "127.0.0.1:" + port, "-w"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        client = std::make_unique<test_support::RunningProgram>(BRELLIS_PATH, args, dir.path());
        const std::string window = display.wait_for_window("brellis");
        ASSERT_FALSE(window.empty()) << client_output();
        display.focus(window);
        area = display.window_rect(window);

        // The new pilot's page: its labels, and the configured name in its field.
        const auto page = [&](const test_support::screen_image& s) {
            return test_support::shows_new_pilot_page(s, area);
        };
        const test_support::screen_image shown = display.grab_until(page, 60000);
        test_support::keep_screen(shown, "connect_join_1_pilot.png");
        ASSERT_TRUE(page(shown)) << "no pilot's page with the name\n" << client_output();

        // YES (repeated should a busy machine miss the click: the page stays until it takes one).
        const std::string joined = std::string("Joiner (MIRREL) connected as player no ") + (again ? "" : "1");
        const int joins = occurrences(server_dir, "server_debug.log", joined);
        const auto has_joined = [&](int limit_ms) {
            for (int waited = 0; occurrences(server_dir, "server_debug.log", joined) == joins; waited += 200) {
                if (waited >= limit_ms) return false;
                pause_ms(200);
            }
            return true;
        };
        const auto [yes_x, yes_y] = test_support::new_pilot_page_yes(area);
        for (int i = 0; i < 3 && !has_joined(i == 0 ? 0 : 20000); ++i) display.short_click(yes_x, yes_y);
        ASSERT_TRUE(has_joined(60000)) << server_dir.read("server_debug.log").substr(0, 4000) << "\n"
                                       << client_output();

        // The client flies: the HUD's speed read-out left of the sight.
        const auto flying = [&](const test_support::screen_image& s) { return flies(s); };
        const test_support::screen_image flight = display.grab_until(flying, 120000);
        test_support::keep_screen(flight, "connect_join_2_flight.png");
        ASSERT_TRUE(flying(flight)) << "no flight\n" << client_output();
    }
    bool flies(const test_support::screen_image& s) const {
        return test_support::hud_pixels(s, hud_rect(area, 176, 211, 48, 16)) > 10;
    }
};

}  // namespace mp_join
