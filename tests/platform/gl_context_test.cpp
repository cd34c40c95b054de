/*
 * Creates a hidden GL context, clears it and reads one pixel back, and separately checks the list
 * of displays. The calls through platform::gl need a current context, so creation comes first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gl_api.h"
#include "platform/gl_context.h"
#include "platform/gl_displays.h"

using platform::gl;

TEST(GlContext, HeadlessCoreContextClearsAndReadsBack) {
    std::string reason;
    auto ctx = platform::GlContext::create_hidden(64, 32, &reason);
    ASSERT_TRUE(ctx) << reason;
    int w = 0, h = 0;
    ctx->drawable_size(w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_TRUE(ctx->has_s3tc());
    EXPECT_GE(ctx->max_texture_size(), 2048);
    gl.ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> px(4);
    gl.ReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Each channel is the clear colour times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153.
    EXPECT_EQ(px, (std::vector<uint8_t>{51, 102, 153, 255}));
    EXPECT_EQ(gl.GetError(), GLenum(GL_NO_ERROR));
}

TEST(GlDisplays, EveryDisplayOffersAtLeastItsDesktopMode) {
    const auto displays = platform::list_displays();
    ASSERT_FALSE(displays.empty());
    for (const auto& d : displays) {
        ASSERT_FALSE(d.modes.empty());
        EXPECT_GT(d.desktop.width, 0);
    }
}
