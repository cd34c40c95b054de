/*
 * Runs the documentation viewer against a recording device whose Flip pushes scripted keys, so a
 * whole session plays without a keyboard. One test lets docs_viewer_open run until a key ends it;
 * the others fill the global docs_viewer by hand and call docs_viewer_key and docs_viewer_draw
 * directly. The viewer, the key queue, the clip and g_gfx are globals, so the fixture sets them up
 * and clears them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/docs_viewer.h"
#include "shell/input/key_queue.h"
#include "shell/palette.h"
#include "tests/menus/docs_gfx.h"

namespace {

class DocsViewer : public testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx;
        g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
        key_flush();
    }
    void TearDown() override {
        key_flush();
        docs_viewer = docs_viewer_state{};
        g2d_shutdown();
        g_gfx = nullptr;
    }
    // The viewer's help line, after its shadow.
    const RecordedText* help_line() const {
        // The phrase is recorded more than once, so x picks the copy centred on the 640 pixel
        // screen. The pointer looks into gfx.texts and dies when that is cleared.
        for (const RecordedText& t : gfx.texts)
            if (t.text.find("PRESS H TO QUIT") != std::string::npos && t.x == 320) return &t;
        return nullptr;
    }
    DocsGfx gfx;
};

}  // namespace

TEST_F(DocsViewer, PagesStayWithinTheDocumentAndReloadOnEveryKey) {
    key_push(80);  // pending before the opening: dropped
    // 72 goes back a page, 80 goes forward, 35 closes. From page 1 the keys lead to 1, 2, 3, 2, 3,
    // 4, 5, 6, 6, 6: both ends clamp, yet a clamped key still loads its page again.
    gfx.script = {72, 80, 80, 72, 80, 80, 80, 80, 80, 80, 35};
    docs_viewer_open(kDocsKeys);
    EXPECT_FALSE(docs_viewer.open);
    EXPECT_EQ(docs_viewer.page, 1);
    const std::vector<std::string> expected = {
        "game_keys_01.png", "game_keys_01.png", "game_keys_02.png", "game_keys_03.png", "game_keys_02.png",
        "game_keys_03.png", "game_keys_04.png", "game_keys_05.png", "game_keys_06.png", "game_keys_06.png",
        "game_keys_06.png"};
    EXPECT_EQ(gfx.loaded, expected);
    // One frame per key: the eleventh delivers 35, and no further page is drawn.
    EXPECT_EQ(gfx.flips, 11);
}

TEST_F(DocsViewer, ShiftHClosesLikeHAndTheNextOpeningStartsAtPageOne) {
    docs_viewer = docs_viewer_state{};
    docs_viewer.open = true;
    docs_viewer.prefix = "game_manual_";
    docs_viewer.suffix = ".jpg";
    docs_viewer.last_page = 53;
    // Nine steps from page 1 reach page 10, whose name takes both digits without a leading zero.
    for (int i = 0; i < 9; ++i) docs_viewer_key(80);
    docs_viewer_draw();
    EXPECT_EQ(docs_viewer.page, 10);
    EXPECT_EQ(gfx.loaded.back(), "game_manual_10.jpg");
    docs_viewer_key(135);
    EXPECT_FALSE(docs_viewer.open);
    EXPECT_EQ(docs_viewer.page, 1);
    EXPECT_EQ(docs_viewer.page_bitmap, nullptr);
    docs_viewer_draw();  // closed: draws nothing
    EXPECT_EQ(gfx.loaded.back(), "game_manual_10.jpg");
}

TEST_F(DocsViewer, ThePageIsCentredAndTheHelpLineTurnsBlackOnTallImages) {
    docs_viewer.open = true;
    docs_viewer.prefix = "game_manual_";
    docs_viewer.suffix = ".jpg";
    docs_viewer.last_page = 53;
    docs_viewer.page_height = 400;
    palette_load(false);
    docs_viewer_draw();
    ASSERT_FALSE(gfx.draws.empty());
    const RecordedDraw& page = gfx.draws.back();
    ASSERT_EQ(page.textured.size(), 6u);
    // Bounds over all vertices, so the check does not depend on their order.
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const GFXVERTEXTM& v : page.textured) {
        left = std::min(left, v.x), right = std::max(right, v.x);
        top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(left, 320 - 300, 1.0f);
    EXPECT_NEAR(right, 320 + 300, 1.0f);
    EXPECT_NEAR(top, 240 - 200, 1.0f);
    EXPECT_NEAR(bottom, 240 + 200, 1.0f);
    ASSERT_NE(help_line(), nullptr);
    EXPECT_EQ(help_line()->colour, 0xFFFCFCFCu);  // palette white

    docs_viewer_key(80);
    // help_line returns the first match, so the white line of the earlier draw has to go first.
    gfx.texts.clear();
    gfx.image_height = 1024;
    docs_viewer_draw();
    ASSERT_NE(help_line(), nullptr);
    EXPECT_EQ(help_line()->colour, 0xFF000000u);  // palette black

    // A page that cannot be loaded stays blank; the help line still shows.
    docs_viewer_key(80);
    gfx.texts.clear();
    gfx.draws.clear();
    gfx.missing = true;
    docs_viewer_draw();
    EXPECT_TRUE(gfx.draws.empty());
    EXPECT_NE(help_line(), nullptr);
}
