// The console device with a record of what the 2D layer hands it: vertex
// buffer draws with their vertices, immediate draws, lines, text and clears.
// The 2D state is reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/gfx_con.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"

// One draw call with the blend and depth state in force when it was made, so later state changes
// do not alter the record. The fields are filled by position, so their order must match the
// initialisers in RecordingGfx.
struct RecordedDraw {
    int start = 0, primitives = 0, type = 0, format = 0;
    int src_blend = 0, dest_blend = 0, depth_test = 0;
    std::vector<GFXVERTEXT> screen;     // the vertices of format 5 draws
    std::vector<GFXVERTEXTM> textured;  // the vertices of format 6 draws
};

struct RecordedText {
    std::string text;
    int x = 0, y = 0, halign = 0, valign = 0;
    uint32_t colour = 0, background = 0;
    bool clipped = false;
};

// Stands in for the console device. Buffer locks still reach GfxCon, because the layer needs real
// memory for its vertices; draws, lines, text and clears are only written down.
class RecordingGfx : public GfxCon {
public:
    RecordingGfx() {
        // The expected numbers of the tests rest on this size, such as a screen centre of 320,
        // 240.
        width = 640;
        height = 480;
    }
    void* LockVertexBuffer(int buffer, int first, int count, unsigned flags, bool discard) override {
        locks.push_back({first, discard});
        return GfxCon::LockVertexBuffer(buffer, first, count, flags, discard);
    }
    void DrawVertexBuffer(int buffer, int start, int primitives, int type, bool) override {
        RecordedDraw d{start, primitives, type, GetVertexBufferFormat(buffer), states[GfxState_SrcBlend].value,
                       states[GfxState_DestBlend].value, states[GfxState_ZEnable].value, {}, {}};
        // Type 1 takes one vertex per primitive, type 2 two, and other types three, so two
        // triangles give 6 vertices.
        const int n = type == 1 ? primitives : type == 2 ? primitives * 2 : primitives * 3;
        // Calls the base class directly, so that reading the vertices back does not add an entry
        // to locks.
        void* v = GfxCon::LockVertexBuffer(buffer, start, n, 0, false);
        if (d.format == GfxVertex_T) d.screen.assign(static_cast<GFXVERTEXT*>(v), static_cast<GFXVERTEXT*>(v) + n);
        if (d.format == GfxVertex_TM)
            d.textured.assign(static_cast<GFXVERTEXTM*>(v), static_cast<GFXVERTEXTM*>(v) + n);
        draws.push_back(d);
    }
    void DrawUserPrimitiveA(const void*, int primitives, int stride, std::uint32_t fvf, int type) override {
        // The start field holds the stride here, and both vertex lists stay empty.
        immediate.push_back({stride, primitives, type, int(fvf), states[GfxState_SrcBlend].value,
                             states[GfxState_DestBlend].value, states[GfxState_ZEnable].value, {}, {}});
    }
    void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, std::uint32_t) override {
        lines3d.push_back({x1, y1, z1, x2, y2, z2});
    }
    void DrawText(const char* text, int x, int y, std::uint32_t colour, int halign, int valign, const GfxRect* clip,
                  std::uint32_t background) override {
        // The text is copied into the record, while of the clip rectangle only its presence is
        // kept.
        texts.push_back({text, x, y, halign, valign, colour, background, clip != nullptr});
    }
    void SetClearValue(int kind, const void* value) override {
        // Kind 1 is the colour; values of other kinds are dropped.
        if (kind == 1) std::memcpy(&clear_colour, value, 4);
    }
    int Clear(unsigned flags) override {
        clears.push_back(flags);
        return 0;
    }

    // Some screen-space draw of that primitive type began in that colour.
    bool drew_in(int type, uint32_t colour) const {
        // Looks only at the first vertex, so a draw of mixed colours counts by the colour it
        // starts with.
        for (const RecordedDraw& d : draws)
            if (d.type == type && !d.screen.empty() && d.screen[0].colour == colour) return true;
        return false;
    }

    struct Lock {
        int first;
        bool discard;
    };
    std::vector<Lock> locks;
    std::vector<RecordedDraw> draws, immediate;
    std::vector<std::vector<float>> lines3d;
    std::vector<RecordedText> texts;
    std::vector<unsigned> clears;
    uint32_t clear_colour = 0;
};

// A test with the recording device as g_gfx and a fresh 2D layer.
class G2dLayout : public testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx;
        // A test may narrow the clip, so each one starts again from the whole screen, 0 to 639 by
        // 0 to 479.
        g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
    }
    void TearDown() override {
        // Runs while g_gfx still points to the device; the pointer is cleared afterwards because
        // gfx dies with the fixture.
        g2d_shutdown();
        g_gfx = nullptr;
    }
    RecordingGfx gfx;
};
