// A HUD-like frame through the 2D layer on the hardware device (2,000 text
// glyphs, 500 lines, 200 bitmaps) against the same primitives drawn with raw
// OpenGL in one batch per kind on the same context, with the same colours,
// texels and glyphs: the paired benchmark first checks that both sides lit the
// same pixels, and fails when they did not. Both wait for the
// rasteriser at the end of each frame (timed by the wall clock, as the
// rasteriser runs on its own threads), and both draw frames untimed first
// (shader variants are compiled at first use), then report the median of
// five runs; the paired benchmark alternates the two and reports their ratio.
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/raw_gl_draws.h"
#include "bench/same_picture.h"
#include "engine/gfx/font_texture.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/palette.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kLines = 500, kBitmaps = 200, kTexts = 100, kGlyphsPerText = 20, kBitmapKinds = 10;
constexpr int kBitmapSize = 16, kBitmapDrawn = 24, kGlyphW = 7, kGlyphH = 12;
const char kText[kGlyphsPerText + 1] = "ABCDEFGHIJKLMNOPQRST";

struct Device {
    Device() {
        g.SetMode(true, kWidth, kHeight, 32);
        ok = g.CreateDevice(nullptr, nullptr) == 1;
        g_gfx = &g;
        palette_load(false);
    }
    GfxD3D g;
    bool ok = false;
};

Device& device() {
    static Device d;
    return d;
}

struct Line {
    int x1, y1, x2, y2;
};
Line line_at(int i) {
    const int x = 20 + i * 37 % 600, y = 20 + i * 53 % 440;
    return {x, y, std::min(x + i % 40, kWidth - 1), std::min(y + i % 23, kHeight - 1)};
}
int bitmap_x(int i) { return i * 29 % (kWidth - kBitmapDrawn); }
int bitmap_y(int i) { return i * 47 % (kHeight - kBitmapDrawn); }
int text_x(int i) { return i % 5 * 126 + 4; }
int text_y(int i) { return i / 5 * 22 + 40; }

std::vector<bitmap*> make_bitmaps() {
    std::vector<bitmap*> out;
    for (int k = 0; k < kBitmapKinds; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "bench%d", k);
        bitmap* b = bitmap_new(kBitmapSize, kBitmapSize, name, bitmap_decoded | bitmap_8888, false);
        for (int y = 0; y < kBitmapSize; ++y)
            for (int x = 0; x < kBitmapSize; ++x)
                reinterpret_cast<uint32_t*>(b->rows[size_t(y)])[x] = 0xC0000000u | uint32_t(k * 25) << 16 | uint32_t(x * 16) << 8 | uint32_t(y * 16);
        out.push_back(b);
    }
    return out;
}

void hud_frame(const std::vector<bitmap*>& bitmaps) {
    g2d_frame_begin();
    for (int i = 0; i < kLines; ++i) {
        const Line l = line_at(i);
        g2d_line(l.x1, l.y1, l.x2, l.y2, 10 + i % 6, false);
    }
    for (int i = 0; i < kBitmaps; ++i)
        g2d_draw_bitmap(bitmap_y(i), bitmap_y(i) + kBitmapDrawn - 1, bitmap_x(i), bitmap_x(i) + kBitmapDrawn - 1,
                        bitmaps[size_t(i % kBitmapKinds)], 2, 0xFFFFFFFF);
    for (int i = 0; i < kTexts; ++i) g2d_text(kText, text_x(i), text_y(i), 0, 2, 0x00FFFFFF, 0, false, false);
    g2d_frame_end();
    platform::gl.Finish();
}

void BM_G2dHudFrame(benchmark::State& state) {
    Device& d = device();
    if (!d.ok) return state.SkipWithError("no device");
    const std::vector<bitmap*> bitmaps = make_bitmaps();
    hud_frame(bitmaps);  // uploads the bitmaps and builds the font before timing
    for (auto _ : state) hud_frame(bitmaps);
    state.SetItemsProcessed(state.iterations());
    g2d_shutdown();
    bitmap_free_all();
}
BENCHMARK(BM_G2dHudFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(5)->DisplayAggregatesOnly(true);

GFXVERTEXTM vtx(float x, float y, uint32_t colour, float u, float v) { return {x, y, 0.5f, 1.0f, colour, u, v}; }

void quad(std::vector<GFXVERTEXTM>& out, float x, float y, float w, float h, float u0, float v0, float u1, float v1,
          uint32_t colour) {
    const GFXVERTEXTM a = vtx(x, y, colour, u0, v0), b = vtx(x + w, y, colour, u1, v0),
                      c = vtx(x + w, y + h, colour, u1, v1), e = vtx(x, y + h, colour, u0, v1);
    out.insert(out.end(), {a, b, c, a, c, e});
}

// The same primitives with the same colours, texels and glyphs: lines
// white-textured, bitmaps from one atlas of the same texels, glyph quads from
// an atlas of the same font as the 2D layer's, drawn by a minimal GL program
// in one draw per kind.
struct RawHud {
    explicit RawHud(GfxD3D& g) : g(g), raw(g.BackBufferWidth(), g.BackBufferHeight()) {
        for (int i = 0; i < kLines; ++i) {
            const Line l = line_at(i);
            const uint32_t colour = g2d_palette_argb(10 + i % 6, 255);
            lines.push_back(vtx(float(l.x1) - 0.5f, float(l.y1) - 0.5f, colour, 0, 0));
            lines.push_back(vtx(float(l.x2) - 0.5f, float(l.y2) - 0.5f, colour, 0, 0));
        }
        // The bitmaps' texture coordinates, each kind's in its own column of the atlas.
        const float inset = 1.0f / kBitmapSize, edge = 0.998f;
        for (int i = 0; i < kBitmaps; ++i) {
            const float kind = float(i % kBitmapKinds);
            quad(sprites, float(bitmap_x(i)), float(bitmap_y(i)), kBitmapDrawn, kBitmapDrawn,
                 (kind + inset) / kBitmapKinds, inset, (kind + edge) / kBitmapKinds, edge, 0xFFFFFFFF);
        }
        std::vector<uint32_t> atlas(size_t(kBitmapSize * kBitmapKinds) * kBitmapSize);
        for (int k = 0; k < kBitmapKinds; ++k)
            for (int y = 0; y < kBitmapSize; ++y)
                for (int x = 0; x < kBitmapSize; ++x)  // bytes R, G, B, A of the bitmaps' texels
                    atlas[size_t(y * kBitmapSize * kBitmapKinds + k * kBitmapSize + x)] =
                        0xC0000000u | uint32_t(y * 16) << 16 | uint32_t(x * 16) << 8 | uint32_t(k * 25);
        // The 2D layer's font 2 as the device builds it: Arial from a font
        // description whose height, 12, is the cell's (the device's 20 points
        // choose the atlas side).
        FontAtlas font;
        int max_size = 0;
        platform::gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
        font_ok = font_atlas_build("Arial", 20, 0, max_size, font, 12);
        std::vector<uint8_t> font_rgba(font.alpha.size() * 4);
        for (size_t i = 0; i < font.alpha.size(); ++i) {
            const uint8_t a = font.alpha[i];
            font_rgba[i * 4] = font_rgba[i * 4 + 1] = font_rgba[i * 4 + 2] = a ? 255 : 0;
            font_rgba[i * 4 + 3] = a;
        }
        for (int i = 0; i < kTexts; ++i) {
            float pen = float(text_x(i));
            for (const char* c = kText; *c; ++c) {
                const float* r = font.glyphs[uint8_t(*c)];
                const float w = (r[2] - r[0]) * float(font.size) / font.scale;
                const float h = (r[3] - r[1]) * float(font.size) / font.scale;
                quad(glyphs, pen - 0.5f, float(text_y(i)) - 0.5f, w, h, r[0], r[1], r[2], r[3], 0xFFFFFFFF);
                pen += w;
            }
        }
        const uint32_t white = 0xFFFFFFFF;
        white_tex = raw_gl::TexturedScreen::texture(1, 1, &white);
        atlas_tex = raw_gl::TexturedScreen::texture(kBitmapSize * kBitmapKinds, kBitmapSize, atlas.data());
        font_tex = raw_gl::TexturedScreen::texture(font.size, font.size, font_rgba.data());
    }
    ~RawHud() {
        for (unsigned t : {white_tex, atlas_tex, font_tex}) platform::gl.DeleteTextures(1, &t);
    }
    void frame() {
        using platform::gl;
        g.BeginScene();
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        raw.begin();
        raw.draw(GL_LINES, lines.data(), int(lines.size()), white_tex);
        raw.draw(GL_TRIANGLES, sprites.data(), int(sprites.size()), atlas_tex);
        // The fonts' alpha test: fragments of alpha 8 and more.
        raw.draw(GL_TRIANGLES, glyphs.data(), int(glyphs.size()), font_tex, 8);
        raw.end();
        gl.Finish();
        g.EndScene();
    }
    // The raw frame changed depth test and blending behind the device's
    // back: make the device send its own again (the 2D draws turn culling
    // off themselves).
    void hand_back() {
        g.SetRenderState(7, 0);
        g.SetRenderState(27, 1);
        g.SetRenderState(19, 5);
    }
    GfxD3D& g;
    raw_gl::TexturedScreen raw;
    std::vector<GFXVERTEXTM> lines, sprites, glyphs;
    unsigned white_tex = 0, atlas_tex = 0, font_tex = 0;
    bool font_ok = false;
};

void BM_RawGLHudFrame(benchmark::State& state) {
    Device& d = device();
    if (!d.ok) return state.SkipWithError("no device");
    RawHud raw(d.g);
    raw.frame();
    for (auto _ : state) raw.frame();
    state.SetItemsProcessed(state.iterations());
    raw.hand_back();
}
BENCHMARK(BM_RawGLHudFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.5)->Repetitions(5)->DisplayAggregatesOnly(true);

// Ours and raw GL alternating under the same load: the ratio of the medians.
void BM_G2dHudFrameAgainstRawGL(benchmark::State& state) {
    Device& d = device();
    if (!d.ok) return state.SkipWithError("no device");
    const std::vector<bitmap*> bitmaps = make_bitmaps();
    {
        RawHud raw(d.g);
        hud_frame(bitmaps);
        const std::vector<uint8_t> ours = d.g.ReadPixels(0, 0, kWidth, kHeight);
        raw.frame();
        raw.hand_back();
        const std::vector<uint8_t> theirs = d.g.ReadPixels(0, 0, kWidth, kHeight);
        if (!raw.font_ok)
            state.SkipWithError("no font for the raw side");
        else if (bench::require_same_picture(state, ours, theirs))
            bench::paired_frames(state, [&] { hud_frame(bitmaps); }, [&] { raw.frame(); }, [&] { raw.hand_back(); });
    }
    g2d_shutdown();
    bitmap_free_all();
}
BENCHMARK(BM_G2dHudFrameAgainstRawGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
