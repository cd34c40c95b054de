/*
 * Gathers 2D vertices in one dynamic buffer per vertex format and draws them in batches. The
 * static shared state is a cursor over that buffer: vertices before first_pending are done with,
 * those from there up to count wait to be drawn, and write points at the next free one while
 * locked. A writer makes room, fills vertex(0) onwards and calls add; flush unlocks, draws and
 * restores the lock. A change of blend, depth test or primitive flushes first, since one draw call
 * has a single setting for all its vertices. The clip and palette helpers don't touch the buffer.
 */
#include "engine/gfx/twod/g2d_batch.h"

#include <algorithm>
#include <cstdint>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/bitmap.h"
#include "shell/palette.h"

g2d_state_t g2d_state;
g2d_clip_t g2d_clip;
g2d_line_scratch g2d_clip_line_result;

namespace {

// Texture stage states and operations of the untextured batches.
constexpr int kColourOp = 1, kColourArg2 = 3, kAlphaOp = 4, kAlphaArg2 = 6;
constexpr uint32_t kSelectArg2 = 3, kArgDiffuse = 0;
constexpr unsigned kLockDiscard = 0x2000, kLockNoOverwrite = 0x1000;
constexpr unsigned kUsageWriteOnlyDynamic = 0x208;

// Where vertices go while no device buffer can be locked (no device, or a
// failed lock): the layout runs on, nothing is drawn.
template <class V>
V* scratch_vertices() {
    // As long as the device buffer, so the same vertex offsets are valid in both.
    static V scratch[kG2dBufferVertices];
    return scratch;
}

}  // namespace

// Selecting argument 2, the diffuse colour, for both colour and alpha makes the vertex colour the
// whole result. The device must exist; it isn't checked here.
void g2d_untextured_stage() {
    g_gfx->SetTexture(-1, 0);
    g_gfx->SetTextureStageState(0, kColourOp, kSelectArg2);
    g_gfx->SetTextureStageState(0, kColourArg2, kArgDiffuse);
    g_gfx->SetTextureStageState(0, kAlphaOp, kSelectArg2);
    g_gfx->SetTextureStageState(0, kAlphaArg2, kArgDiffuse);
}

namespace {

// a * b / c with a 64-bit product, for the clip edges (screen coordinates never overflow it).
int32_t scale_by(int32_t a, int32_t b, int32_t c) {
    // Integer division drops the fraction towards zero.
    return c == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(a) * b / c);
}

}  // namespace

void g2d_set_clip(int left, int top, int right, int bottom) {
    g2d_clip.left = left;
    g2d_clip.top = top;
    g2d_clip.right = right;
    g2d_clip.bottom = bottom;
}

uint32_t g2d_palette_argb(int index, int alpha) {
    // The index wraps to a byte, so 256 reads entry 0.
    const palette_rgb& p = palette_live[index & 0xff];
    // A full component of 63 becomes 252, not 255: pure red with alpha 0x80 gives 0x80FC0000.
    return uint32_t(alpha & 0xff) << 24 | uint32_t(p.r * 4) << 16 | uint32_t(p.g * 4) << 8 | uint32_t(p.b * 4);
}

bool g2d_clip_line(int x1, int y1, int x2, int y2) {
    const g2d_clip_t& c = g2d_clip;
    auto outcode = [&](int x, int y) {
        return (x < c.left ? 8 : 0) | (x > c.right ? 4 : 0) | (y < c.top ? 2 : 0) | (y > c.bottom ? 1 : 0);
    };
    // Each pass moves one outside end onto one edge, then tests again. With a left edge of 0 and
    // the other edges far off, (-10,0)-(10,20) has y1 raised by 20 * 10 / 20 = 10 and becomes
    // (0,10)-(10,20).
    for (;;) {
        int a = outcode(x1, y1), b = outcode(x2, y2);
        // A shared bit means both ends lie beyond the same edge, so no part can be visible.
        if (a & b) return true;
        if (!(a | b)) {
            g2d_clip_line_result = {x1, y1, x2, y2};
            return false;
        }
        // Makes the first end the outside one, so the steps below handle only that end. The
        // clipped line may therefore come back with its ends reversed.
        if (!a) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(a, b);
        }
        // The divisors here can't be 0: the other end is not beyond this same edge, so the two
        // ends differ on that axis.
        if (a & 1) {
            x1 += scale_by(x2 - x1, c.bottom - y1, y2 - y1);
            y1 = c.bottom;
        } else if (a & 2) {
            x1 += scale_by(x2 - x1, c.top - y1, y2 - y1);
            y1 = c.top;
        } else if (a & 4) {
            y1 += scale_by(y2 - y1, c.right - x1, x2 - x1);
            x1 = c.right;
        } else {
            y1 += scale_by(y2 - y1, c.left - x1, x2 - x1);
            x1 = c.left;
        }
    }
}

// --- the batch base ------------------------------------------------------

template <int N, class V>
g2d_batch_render<N, V>::g2d_batch_render() : locked_at_construction_(shared.locked) {
    // An enclosing batch may hold the lock. That was recorded in locked_at_construction_ before
    // this line, so finish can give it back.
    if (shared.locked) unlock();
    // A buffer made by an earlier device is useless to this one, so a changed identity calls for a
    // new buffer and a cursor at 0.
    if (g_gfx && (shared.buffer < 0 || shared.device != g_gfx->identity)) {
        shared.buffer = g_gfx->CreateVertexBuffer(kG2dBufferVertices, N, kUsageWriteOnlyDynamic, 0);
        shared.device = g_gfx->identity;
        shared.count = shared.first_pending = 0;
    }
    // During construction a flush from here runs this class's version, not a subclass's.
    lock();
}

template <int N, class V>
void g2d_batch_render<N, V>::lock() {
    // From 1020 vertices on there is no room beyond one more quad, so the rest is drawn and
    // writing restarts at 0.
    if (shared.count > kG2dFlushAt - 1) {
        flush();
        shared.count = shared.first_pending = 0;
    }
    lock_from(shared.first_pending);
}

template <int N, class V>
void g2d_batch_render<N, V>::lock_from(int first) {
    // The window reaches 64 vertices past count, or to the buffer's end. With first 100 and count
    // 110 it covers 100 to 173, and writing resumes 10 vertices into it.
    const int end = std::min(kG2dBufferVertices, shared.count + kG2dLockWindow);
    V* base = nullptr;
    // For a lock past vertex 0, no-overwrite promises to leave alone earlier vertices the GPU may
    // still be reading, so the driver need not wait for it.
    if (g_gfx && shared.buffer >= 0 && shared.device == g_gfx->identity)
        base = static_cast<V*>(g_gfx->LockVertexBuffer(shared.buffer, first, end - first,
                                                       first == 0 ? kLockDiscard : kLockNoOverwrite, first == 0));
    if (!base) base = scratch_vertices<V>() + first;
    // Vertices still pending before the lock stay where they are.
    shared.write = base + (shared.count - first);
    shared.lock_end = end;
    shared.locked = true;
}

template <int N, class V>
void g2d_batch_render<N, V>::make_room(int n) {
    // With count 60 and lock_end 64, four vertices fit but six need a new window. A new window
    // spans at most 64 vertices, so n must not exceed that.
    if (shared.locked && shared.count + n <= shared.lock_end) return;
    // Unlocking first keeps the flush below from locking again; the one new lock comes at the end.
    unlock();
    if (shared.count + n > kG2dBufferVertices) {
        // Past the buffer's end: draw what is pending and start again at its head.
        flush();
        shared.count = shared.first_pending = 0;
    }
    // Starts at count, not first_pending, so pending vertices that were already uploaded are not
    // locked again.
    lock_from(shared.count);
}

template <int N, class V>
void g2d_batch_render<N, V>::unlock() {
    // Makes a second unlock harmless. After an unlock, write is null, so vertex() must not be used
    // until the next lock.
    if (!shared.locked) return;
    if (g_gfx && shared.buffer >= 0 && shared.device == g_gfx->identity) g_gfx->UnlockVertexBuffer(shared.buffer);
    shared.write = nullptr;
    shared.locked = false;
}

template <int N, class V>
void g2d_batch_render<N, V>::add(int n) {
    shared.write += n;
    shared.count += n;
    // Keeps four places spare: at 1019 vertices it returns, at 1020 it draws. The flush is
    // virtual, so a subclass can bind its texture first.
    if (shared.count + 4 < kG2dBufferVertices) return;
    flush();
    // A textured batch without its texture cannot draw: what it holds is
    // dropped rather than written past the buffer's end.
    if (shared.count + 4 >= kG2dBufferVertices && shared.locked) {
        // Marks everything as drawn so that nothing stays pending; lock() then rewinds to 0
        // because count is past 1019.
        shared.first_pending = shared.count;
        unlock();
        lock();
    }
}

template <int N, class V>
void g2d_batch_render<N, V>::flush() {
    // Vertices become whole primitives: 7 pending line vertices make 3 lines, and the odd one is
    // dropped when first_pending moves up to count.
    int pending = shared.count - shared.first_pending;
    switch (shared.primitive) {
    case g2d_points: break;
    case g2d_lines: pending /= 2; break;
    case g2d_triangles: pending /= 3; break;
    default: return;
    }
    if (pending < 1) {
        shared.first_pending = shared.count;
        return;
    }
    const bool was_locked = shared.locked;
    // The buffer must be unlocked before it is drawn from, so the vertices just written reach the
    // device.
    unlock();
    if (g_gfx && shared.buffer >= 0) {
        g_gfx->SetPixelShader(-1);
        // Each pushed state is popped after the draw, leaving the device's own settings as they
        // were.
        g_gfx->PushState(GfxState_SrcBlend, shared.source);
        g_gfx->PushState(GfxState_DestBlend, shared.destination);
        g_gfx->PushState(GfxState_AlphaBlendEnable, 1);
        g_gfx->PushState(GfxState_ZEnable, shared.depth_test);
        g_gfx->DrawVertexBuffer(shared.buffer, shared.first_pending, pending, shared.primitive, false);
        g_gfx->PopState(GfxState_SrcBlend);
        g_gfx->PopState(GfxState_DestBlend);
        g_gfx->PopState(GfxState_AlphaBlendEnable);
        g_gfx->PopState(GfxState_ZEnable);
    }
    shared.first_pending = shared.count;
    // Relocks only if the buffer was locked on entry. Near the buffer's end, lock() also rewinds
    // it.
    if (was_locked) lock();
}

template <int N, class V>
void g2d_batch_render<N, V>::set_blend(int source, int destination) {
    if (source == shared.source && destination == shared.destination) return;
    flush();
    shared.source = source;
    shared.destination = destination;
}

template <int N, class V>
void g2d_batch_render<N, V>::set_depth_test(int value) {
    if (value == shared.depth_test) return;
    flush();
    shared.depth_test = value;
}

template <int N, class V>
void g2d_batch_render<N, V>::use_primitive(int type) {
    if (shared.primitive == type) return;
    flush();
    shared.primitive = type;
}

template <int N, class V>
void g2d_batch_render<N, V>::finish() {
    // Unlocking first stops flush from relocking, so the buffer ends up locked only if an
    // enclosing batch had it locked.
    if (shared.locked) unlock();
    flush();
    if (locked_at_construction_) lock();
}

template <int N, class V>
void g2d_batch_render<N, V>::release() {
    if (shared.locked) {
        // The buffer number means something only to the device that made it, so another device is
        // never asked to unlock or free it.
        if (g_gfx && shared.device == g_gfx->identity && shared.buffer >= 0) g_gfx->UnlockVertexBuffer(shared.buffer);
        shared.locked = false;
        shared.write = nullptr;
    }
    if (g_gfx && shared.device == g_gfx->identity && shared.buffer >= 0) g_gfx->FreeVertexBuffer(shared.buffer);
    shared.buffer = -1;
    shared.device = 0;
    shared.count = shared.first_pending = 0;
}

// The member bodies live in this file, so other files can link only against the instances named
// here. A new vertex format needs a line here and one in g2d_release_batch_buffers.
template class g2d_batch_render<GfxVertex_T, GFXVERTEXT>;
template class g2d_batch_render<GfxVertex_TM, GFXVERTEXTM>;
template class g2d_batch_render<GfxVertex_P, GFXVERTEXP>;
template class g2d_batch_render<GfxVertex_1, GFXVERTEX1>;

void g2d_release_batch_buffers() {
    g2d_batch_render<GfxVertex_T, GFXVERTEXT>::release();
    g2d_batch_render<GfxVertex_TM, GFXVERTEXTM>::release();
    g2d_batch_render<GfxVertex_P, GFXVERTEXP>::release();
    g2d_batch_render<GfxVertex_1, GFXVERTEX1>::release();
}
