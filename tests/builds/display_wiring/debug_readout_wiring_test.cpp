// The debug read-outs as the programs wire them: a windowed local game on the
// demo tree, the camera key's external view of the player's craft; the frame
// shows the craft's read-out in the left column and its class column on the
// right only while the debug log is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "display/camera.h"
#include "display/cockpit/cockpit_model.h"
#include "scene/view_state.h"
#include "display/world/draw_all.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "player/player_state.h"
#include "shell/debug_log.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/scratch_dir.h"
#include "world/player_ship.h"

namespace {

class DebugReadoutWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::demo_session::options o;
        o.title = "read-out";
        ASSERT_TRUE(session.open(o));
        ASSERT_EQ(session.fly_frames(3), 1);
        ASSERT_NE(player_craft, nullptr);
    }
    void TearDown() override {
        debug_log_close();
        session.close();
        cockpit_reset();
    }
    test_support::demo_session session;
};

struct rect {
    int x, y, w, h;
};

// The frame's pixels in a rectangle, RGBA rows top to bottom.
std::vector<uint8_t> frame_pixels(const rect& r) {
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    if (!device) return {};
    g_gfx->BeginScene();
    draw_all();
    g_gfx->EndScene();
    return device->ReadPixels(r.x, r.y, r.w, r.h);
}

int differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
        n += d > 48;
    }
    return n;
}

TEST_F(DebugReadoutWiring, TheExternalCamerasSubjectIsReadOutOnlyWhileTheLogIsOpen) {
    ASSERT_NE(dynamic_cast<GfxD3D*>(g_gfx), nullptr);
    ASSERT_EQ(g_gfx->height, 480);
    camera_set_view(0, 8, 2.0f);  // the F9 key's view: the player's craft from outside
    ASSERT_TRUE(views().camera_external);
    ASSERT_EQ(views().camera_subject, player_craft);
    ASSERT_FALSE(views().hud_hidden);
    // The subject's title and lines from row 28 down the left edge, and the
    // class column from row 263 at x = 500.
    const rect left{0, 24, 240, 140}, right{500, 260, 140, 184};

    ASSERT_EQ(debug_log, nullptr);
    const auto left_closed = frame_pixels(left);
    const auto right_closed = frame_pixels(right);
    debug_log_open();
    ASSERT_NE(debug_log, nullptr);
    const auto left_open = frame_pixels(left);
    const auto right_open = frame_pixels(right);
    debug_log_close();
    const auto left_again = frame_pixels(left);

    EXPECT_GT(differing_pixels(left_closed, left_open), 300) << "the read-out's text in the left column";
    EXPECT_GT(differing_pixels(right_closed, right_open), 150) << "the class column";
    EXPECT_LT(differing_pixels(left_closed, left_again), 20) << "gone with the log closed";

    // Hidden HUD: no read-out even with the log open.
    views().hud_hidden = true;
    const auto hidden_closed = frame_pixels(left);
    debug_log_open();
    const auto hidden_open = frame_pixels(left);
    views().hud_hidden = false;
    EXPECT_LT(differing_pixels(hidden_closed, hidden_open), 20);
}

}  // namespace
