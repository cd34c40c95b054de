// A windowed local game on the demo tree as the programs start it: their
// wiring installed, the demo carrier's career restarted into flight and
// flown frame by frame on a manual clock. The test's step runs where the
// key commands would, after the frame's drawing, so it can read the frame
// back; afterwards the world and the device stay up for the test to look at
// until close().
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "tests/support/installed_wiring.h"
#include "tests/support/scratch_dir.h"

struct player_state;

namespace test_support {

class demo_session {
public:
    struct options {
        const char* title = "demo";
        // The window's size and the resolution setting the device takes.
        int width = 640, height = 480;
        int frame_ms = 50;
        // Further settings of the player's options ("config" keys and values).
        std::vector<std::pair<std::string, std::string>> settings;
        // The language file read as the program's own start reads it.
        bool language = false;
        // The installed key commands run each frame before the step, on the
        // SDL key events the step pushed in earlier frames.
        bool keys = false;
        // Called after the demo tree and the settings file are written: files
        // of the test's own.
        std::function<void(ScratchDir&)> files;
        // Called after the demo carrier's career is set and before the
        // flight: change the career, wrap an installed seam.
        std::function<void(player_state&)> before_flight;
    };
    // The options of a flight on the demo battlecruiser's bridge (the
    // commander's career) under the title given.
    static options on_the_bridge(const char* title);
    // The options of a flight on real key events at `frame_ms` frames, drawn
    // at 320x240 with the player's options for the costliest passes off (HDR
    // lighting, the cloud plane, the water's reflection), so that long
    // flights draw cheaply: the flight itself does not change with them.
    static options small_keyed(const char* title, int frame_ms);
    // Called once a frame with the number of the call (from 1); false ends
    // the flight. The real key commands run only with the option `keys`.
    using step = std::function<bool(int call)>;

    ~demo_session();
    // The tree written, the window made and the programs' start run: false
    // (with the reason in a test failure) when the window cannot be made.
    [[nodiscard]] bool open(const options& o);
    [[nodiscard]] bool open(const char* title, int width, int height) {
        options o;
        o.title = title;
        o.width = width;
        o.height = height;
        return open(o);
    }
    // Flies until the step ends it; the session loop's result.
    int fly(const step& s);
    int fly_frames(int frames);
    // The world, the device and the window gone, the wiring taken back.
    void close();

    ScratchDir dir;
    platform::ManualClock clock{1000};

private:
    std::optional<installed_wiring> wiring_;
    bool open_ = false;
};

}  // namespace test_support
