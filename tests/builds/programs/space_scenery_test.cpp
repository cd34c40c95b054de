// The space scenery in the real game: `brellis -w` on the demo tree resumes
// its saved game in the region round Earth, and the screen, read back from
// the X server, shows the region's sky box and Terra with its glow and ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/demo_game_window.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo/demo_scenery.h"
#include "tests/support/writers/image_files.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t c) { return {int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)}; }

bool sky_blue(uint32_t c) { return test_support::demo_sky_pixel(c); }
// Terra's blue ocean and ochre land (lit or on the night side).
bool ocean(uint32_t c) {
    const Rgb k = rgb(c);
    return k.b > 70 && k.b > k.r + 40 && k.g > k.r && k.g < k.b;
}
bool land(uint32_t c) {
    const Rgb k = rgb(c);
    return k.r > 70 && k.r > k.b + 25 && k.g > k.b;
}

// The ring's grey added over the sky box's blue: every channel raised alike.
bool ring_grey(uint32_t c) {
    const Rgb k = rgb(c);
    const Rgb sky = rgb(test_support::kDemoSkyColour);
    const int lift = k.r - sky.r;
    return lift >= 12 && lift <= 50 && std::abs(k.g - sky.g - lift) <= 4 && std::abs(k.b - sky.b - lift) <= 4;
}

int samples(const screen_rect& r) { return (r.width / 4) * (r.height / 4); }

int count_in(const screen_image& s, const screen_rect& r, bool (*pred)(uint32_t)) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; y += 4)
        for (int x = r.x; x < r.x + r.width; x += 4) n += pred(s.at(x, y)) ? 1 : 0;
    return n;
}

TEST(SpaceScenery, TheResumedGameShowsTheSkyBoxAndTerraWithItsRing) {
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const std::string& window = run.window;
    const test_support::screen_rect area = run.area;

    display.key("r");
    // In flight the sky box stands behind everything, and Terra, its glow and
    // its ring hang ahead and below the carrier.
    const auto scenery = [&](const screen_image& s) {
        return count_in(s, area, sky_blue) > samples(area) / 4 && count_in(s, area, ocean) > samples(area) / 200 &&
               count_in(s, area, land) > samples(area) / 400 && count_in(s, area, ring_grey) > samples(area) / 400;
    };
    const screen_image flying = display.grab_until(scenery, 60000);
    test_support::keep_screen(flying, "flying.png");
    const screen_rect seen = display.window_rect(window);
    EXPECT_EQ(seen.width * seen.height, area.width * area.height) << "the window kept its size";
    EXPECT_GT(count_in(flying, area, sky_blue), samples(area) / 4) << "no sky box: " << run.output();
    EXPECT_GT(count_in(flying, area, ocean), samples(area) / 200) << "no ocean of Terra";
    EXPECT_GT(count_in(flying, area, land), samples(area) / 400) << "no land of Terra";
    EXPECT_GT(count_in(flying, area, ring_grey), samples(area) / 400) << "no ring";
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

// A damaged planet texture ends the game with a message that names the file
// and says why, in the window's box and the fatal error log alike: the box
// shows until the player answers it with Enter.
TEST(SpaceScenery, ADamagedPlanetTextureIsRefusedWithItsNameAndReason) {
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    } cases[] = {
        {"cut to half", [](std::string& b) { b.resize(b.size() / 2); }, "Terra.dds: DDS pixel data truncated"},
        {"cut to zero", [](std::string& b) { b.clear(); }, "Terra.dds: empty file"},
    };
    for (const auto& c : cases) {
        test_support::demo_game_window run;
        const auto damage = [&](test_support::ScratchDir& tree) {
            std::string bytes = tree.read("Terra.dds");
            c.damage(bytes);
            tree.write("Terra.dds", bytes);
        };
        ASSERT_TRUE(run.start(BRELLIS_PATH, {}, {"-w", "-nms"}, damage)) << c.what << ": " << run.failure;
        run.display.key("r");
        ASSERT_TRUE(run.game->wait_for_text("program_output.txt", c.reason)) << c.what << ": " << run.output();
        ASSERT_FALSE(run.display.wait_for_window_named("FATAL ERROR").empty()) << c.what << ": no box";
        EXPECT_FALSE(run.dir.exists("FatalError.log")) << c.what << ": the program ended before the box was answered";
        for (int i = 0; i < 5 && !run.display.wait_for_window_named("FATAL ERROR", 0).empty(); ++i) {
            run.display.press("Return", 100);
            run.game->wait_for_text("FatalError.log", c.reason, 10000);
        }
        EXPECT_EQ(run.game->wait(), 1) << c.what << ": " << run.output();
        const std::string log = run.dir.read("FatalError.log");
        EXPECT_NE(log.find(std::string("Error opening Terra/\n") + c.reason), std::string::npos) << c.what << ": " << log;
    }
}

}  // namespace

namespace {

// The sky box's marked stars on screen: for each face (back, front, left,
// right, down, up) the pixels of its hue whose four neighbours share it, so
// a star's core counts and the HUD's thin text, the glows and Terra do not
// (the HDR pass pales the tints further).
struct FaceMarks {
    int pixels[6] = {};
    std::string text() const {
        std::string t;
        for (int n : pixels) t += std::to_string(n) + " ";
        return t;
    }
};

int hue_of(const Rgb& k, int* saturation_percent, int* top) {
    const int hi = std::max({k.r, k.g, k.b}), lo = std::min({k.r, k.g, k.b});
    *top = hi;
    *saturation_percent = hi ? (hi - lo) * 100 / hi : 0;
    if (hi == lo) return 0;
    double h = hi == k.r ? double(k.g - k.b) / (hi - lo) : hi == k.g ? 2.0 + double(k.b - k.r) / (hi - lo)
                                                                      : 4.0 + double(k.r - k.g) / (hi - lo);
    return (int(std::lround(h * 60.0)) + 360) % 360;
}

int marked_face(uint32_t c) {
    int saturation = 0, top = 0;
    const int hue = hue_of(rgb(c), &saturation, &top);
    if (top < 140 || saturation < 10) return -1;
    for (int f = 0; f < 6; ++f) {
        if (test_support::kDemoSkyFaceStar[f] == test_support::kDemoStarWarm) continue;  // no hue of its own
        int s = 0, t = 0;
        const int mark = hue_of(rgb(test_support::kDemoSkyFaceStar[f]), &s, &t);
        const int apart = std::abs(hue - mark);
        if (std::min(apart, 360 - apart) <= 12) return f;
    }
    return -1;
}

// Above the carrier's dashboard and between the HUD's side displays, which
// the forward view shows.
FaceMarks face_marks(const screen_image& s, const screen_rect& area) {
    FaceMarks m;
    for (int y = area.y + 1; y < area.y + 500; ++y)
        for (int x = area.x + 150; x < area.x + 870; ++x) {
            const int f = marked_face(s.at(x, y));
            if (f >= 0 && marked_face(s.at(x - 1, y)) == f && marked_face(s.at(x + 1, y)) == f &&
                marked_face(s.at(x, y - 1)) == f && marked_face(s.at(x, y + 1)) == f)
                ++m.pixels[f];
        }
    return m;
}

// Each view key turns the view to its own side of the sky box, which stands
// still round the carrier. The demo carrier starts level, heading 049: ahead
// lies the edge of the back and right faces (right on the left of the
// screen), so its left view looks between the right and front faces, its
// right view between the back and left ones and its rear view between the
// front and left ones; up and down each look at one face whole.
TEST(SpaceScenery, EachViewKeyShowsItsOwnSideOfTheSkyBox) {
    enum { kBack, kFront, kLeft, kRight, kDown, kUp };
    const struct {
        const char* key;
        const char* view;
        std::vector<int> faces;
    } views[] = {{"F2", "left", {kRight, kFront}}, {"F3", "right", {kBack, kLeft}}, {"F4", "rear", {kFront, kLeft}},
                 {"F5", "up", {kUp}},              {"F6", "down", {kDown}},         {"F1", "forward", {kBack, kRight}}};
    // The back and up faces have no hue of their own: a view of them shows the
    // sky and none of the other faces' marks.
    const auto shows_only = [](const FaceMarks& m, const std::vector<int>& faces) {
        for (int f = 0; f < 6; ++f) {
            const bool marked = test_support::kDemoSkyFaceStar[f] != test_support::kDemoStarWarm;
            const bool wanted = std::find(faces.begin(), faces.end(), f) != faces.end();
            if (wanted ? marked && m.pixels[f] < 12 : m.pixels[f] > 3) return false;
        }
        return true;
    };
    test_support::demo_game_window run;
    ASSERT_TRUE(run.start(BRELLIS_PATH)) << run.failure;
    const test_support::x_display& display = run.display;
    const screen_rect area = run.area;
    display.key("r");
    // In flight with the lower displays lit (NO TARGET's red): the keys count from here.
    const auto flying = [&](const screen_image& s) {
        return test_support::count_pixels(s, {area.x + 676, area.y + 545, 256, 200},
                                          [](int r, int g, int b) { return r > 150 && g < 80 && b < 80; }) > 100 &&
               shows_only(face_marks(s, area), views[5].faces);
    };
    const screen_image start = display.grab_until(flying, 180000);
    test_support::keep_screen(start, "sky_faces_start.png");
    ASSERT_TRUE(flying(start)) << "not in the forward view: " << face_marks(start, area).text() << run.output();
    for (const auto& v : views) {
        const auto shown = [&](const screen_image& s) {
            return test_support::demo_sky_share(s, {area.x, area.y, area.width, 500}) > 0.5 &&
                   shows_only(face_marks(s, area), v.faces);
        };
        // Again in the forward view, the key steps the HUD style: one press.
        const screen_image s = display.act_until([&] { display.press(v.key, 60); }, shown, 20000, v.view == std::string("forward") ? 1 : 3);
        test_support::keep_screen(s, (std::string("sky_faces_") + v.view + ".png").c_str());
        EXPECT_TRUE(shown(s)) << v.key << ", the " << v.view << " view, shows these faces' marks: "
                              << face_marks(s, area).text() << "and the sky box's blue on "
                              << test_support::demo_sky_share(s, {area.x, area.y, area.width, 500});
    }
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
