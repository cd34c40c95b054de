// The four batch kinds: screen polygons, textured screen quads, world lines
// and textured world triangles.
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"

namespace {
constexpr int kCullNone = 1;

// The batch's own flush between a pushed and popped cull mode of none.
template <class Flush>
void without_culling(Flush flush) {
    // The cull mode is pushed around the draw alone, so the caller's setting is back as soon as
    // the flush returns.
    g_gfx->PushState(GfxState_CullMode, kCullNone);
    flush();
    g_gfx->PopState(GfxState_CullMode);
}
}  // namespace

// --- g2d_poly -------------------------------------------------------------

g2d_poly::g2d_poly() { flush(); }

g2d_poly::~g2d_poly() { finish(); }

// Callers write x and y through vertex(i) first; this fills in the shared colour, depth and an rhw
// of 1, then hands the vertices to the batch.
void g2d_poly::add(int n) {
    for (int i = 0; i < n; ++i) {
        GFXVERTEXT& v = vertex(i);
        v.colour = colour_;
        v.z = depth_;
        v.rhw = 1.0f;
    }
    g2d_batch_render::add(n);
}

void g2d_poly::flush() {
    // Equal counters mean nothing is pending, so the device states are left alone.
    if (shared.count == shared.first_pending) return;
    if (!g_gfx) {
        g2d_batch_render::flush();
        return;
    }
    without_culling([this] {
        g2d_untextured_stage();
        g2d_batch_render::flush();
    });
}

void g2d_poly::set_palette_colour(int index, int alpha) { colour_ = g2d_palette_argb(index, alpha); }

void g2d_poly::set_rgba(int r, int g, int b, int a) {
    // Components wrap instead of saturating: 256 becomes 0 and 300 becomes 44.
    colour_ = uint32_t(a & 0xff) << 24 | uint32_t(r & 0xff) << 16 | uint32_t(g & 0xff) << 8 | uint32_t(b & 0xff);
}

void g2d_poly::point(int x, int y) {
    use_primitive(g2d_points);
    if (clip_) {
        // Left and top are inclusive, right and bottom exclusive: a clip from 0 to 100 keeps x =
        // 99 and drops x = 100.
        if (x < g2d_clip.left || x > g2d_clip.right - 1 || y < g2d_clip.top || y > g2d_clip.bottom - 1) return;
    } else {
        // Without a device the size is 0 x 0, which rejects every point.
        const int w = g_gfx ? g_gfx->width : 0, h = g_gfx ? g_gfx->height : 0;
        if (x < 0 || x > w - 1 || y < 0 || y > h - 1) return;
    }
    make_room(1);
    // Points and lines are shifted half a pixel up and left, so x = 10 is stored as 9.5;
    // fill_triangle keeps whole coordinates.
    vertex(0).x = float(x) - 0.5f;
    vertex(0).y = float(y) - 0.5f;
    add(1);
}

void g2d_poly::line(int x1, int y1, int x2, int y2) {
    use_primitive(g2d_lines);
    if (clip_) {
        // A true result means nothing of the line is left to draw. The clipped ends come back in a
        // global, so they are copied out at once.
        if (g2d_clip_line(x1, y1, x2, y2)) return;
        x1 = g2d_clip_line_result.x1;
        y1 = g2d_clip_line_result.y1;
        x2 = g2d_clip_line_result.x2;
        y2 = g2d_clip_line_result.y2;
    }
    make_room(2);
    vertex(0).x = float(x1) - 0.5f;
    vertex(0).y = float(y1) - 0.5f;
    vertex(1).x = float(x2) - 0.5f;
    vertex(1).y = float(y2) - 0.5f;
    add(2);
    // Lines are drawn immediately, whereas points and triangles may wait for a later flush.
    flush();
}

void g2d_poly::fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2) {
    use_primitive(g2d_triangles);
    make_room(3);
    vertex(0).x = float(x0);
    vertex(0).y = float(y0);
    vertex(1).x = float(x1);
    vertex(1).y = float(y1);
    vertex(2).x = float(x2);
    vertex(2).y = float(y2);
    add(3);
}

void g2d_poly::triangle(float x0, float y0, uint32_t c0, float x1, float y1, uint32_t c1, float x2, float y2,
                        uint32_t c2) {
    use_primitive(g2d_triangles);
    make_room(3);
    vertex(0) = {x0, y0, depth_, 1.0f, c0};
    vertex(1) = {x1, y1, depth_, 1.0f, c1};
    vertex(2) = {x2, y2, depth_, 1.0f, c2};
    // The base add is called directly because g2d_poly::add would overwrite the three corner
    // colours with colour_.
    g2d_batch_render::add(3);
}

// --- g2d_poly_alpha -------------------------------------------------------

g2d_poly_alpha::g2d_poly_alpha() { use_primitive(g2d_triangles); }

g2d_poly_alpha::~g2d_poly_alpha() { finish(); }

void g2d_poly_alpha::flush() {
    // Without a current bitmap the vertices stay pending instead of being drawn untextured.
    if (!g2d_state.current_bitmap || shared.count == shared.first_pending) return;
    if (!g_gfx) {
        g2d_batch_render::flush();
        return;
    }
    // Binding happens here and not in set_bitmap, so the bitmap must stay alive until its quads
    // are flushed.
    g2d_bind_bitmap(g2d_state.current_bitmap, &g2d_default_material);
    without_culling([this] { g2d_batch_render::flush(); });
}

void g2d_poly_alpha::set_bitmap(bitmap* b) {
    // Pending quads belong to the old bitmap and are drawn before the switch; setting the same
    // bitmap again keeps the batch together.
    if (g2d_state.current_bitmap && g2d_state.current_bitmap != b) flush();
    g2d_state.current_bitmap = b;
}

void g2d_poly_alpha::textured_rect(float x1, float y1, float x2, float y2, float tu1, float tv1, float tu2,
                                   float tv2, uint32_t colour) {
    // Clockwise from the top left, the order in which textured_quad hands out its texture
    // coordinates.
    const float corners[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
    textured_quad(corners, tu1, tv1, tu2, tv2, colour);
}

void g2d_poly_alpha::textured_quad(const float c[8], float tu1, float tv1, float tu2, float tv2, uint32_t colour) {
    const bitmap* b = g2d_state.current_bitmap;
    // set_bitmap has to come first, since the size that turns texels into coordinates is read from
    // the current bitmap. An empty bitmap is dropped before the divisions.
    if (!b || b->width <= 0 || b->height <= 0) return;
    use_primitive(g2d_triangles);
    const float w = float(b->width), h = float(b->height);
    // One texel is added to both ends: on a 64-wide bitmap, 0 to 62 becomes 1/64 to 63/64.
    const float u1 = (tu1 + 1) / w, v1 = (tv1 + 1) / h, u2 = (tu2 + 1) / w, v2 = (tv2 + 1) / h;
    const GFXVERTEXTM q[4] = {{c[0], c[1], 0.99f, 1.0f, colour, u1, v1},
                              {c[2], c[3], 0.99f, 1.0f, colour, u2, v1},
                              {c[4], c[5], 0.99f, 1.0f, colour, u2, v2},
                              {c[6], c[7], 0.99f, 1.0f, colour, u1, v2}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    make_room(6);
    for (int i = 0; i < 6; ++i) vertex(i) = q[order[i]];
    add(6);
}

void g2d_poly_alpha::draw_rect_blend(float top, float bottom, float left, float right, bitmap* b, float tv1,
                                     float tv2, float tu1, float tu2, int mode, uint32_t colour) {
    // The pairs match batch_pair, but mode 4 and unknown modes leave the blend in force. Nothing
    // is flushed at the end, so the quad can wait in the batch.
    switch (mode) {
    case 0:
    case 1: set_blend(g2d_blend_src_alpha, g2d_blend_one); break;
    case 2: set_blend(g2d_blend_src_alpha, g2d_blend_zero); break;
    case 3: set_blend(g2d_blend_src_alpha, g2d_blend_inv_src_alpha); break;
    default: break;
    }
    set_bitmap(b);
    textured_rect(left, top, right, bottom, tu1, tv1, tu2, tv2, colour);
}

// --- g2d_poly3d -----------------------------------------------------------

g2d_poly3d::g2d_poly3d() = default;

g2d_poly3d::~g2d_poly3d() { finish(); }

void g2d_poly3d::add(int n) {
    // World vertices need only a colour here; line has already written the whole position.
    for (int i = 0; i < n; ++i) vertex(i).colour = colour_;
    g2d_batch_render::add(n);
}

void g2d_poly3d::flush() {
    // The stage is switched only when there is something to draw. Lines have no facing, so no cull
    // mode is pushed.
    if (g_gfx && shared.count != shared.first_pending) g2d_untextured_stage();
    g2d_batch_render::flush();
}

void g2d_poly3d::line(float x1, float y1, float z1, float x2, float y2, float z2) {
    use_primitive(g2d_lines);
    make_room(2);
    vertex(0).x = x1;
    vertex(0).y = y1;
    vertex(0).z = z1;
    vertex(1).x = x2;
    vertex(1).y = y2;
    vertex(1).z = z2;
    add(2);
}

void g2d_poly3d::line_vectors(const kvVector& a, const kvVector& b) { line(a.x, a.y, a.z, b.x, b.y, b.z); }

// --- g2d_poly3d_mapped ----------------------------------------------------

g2d_poly3d_mapped::g2d_poly3d_mapped() { set_depth_test(1); }

g2d_poly3d_mapped::~g2d_poly3d_mapped() { finish(); }

void g2d_poly3d_mapped::flush() {
    // World triangles use current_texture and screen quads current_bitmap, so changing one does
    // not disturb the other kind of batch.
    if (!g2d_state.current_texture || shared.count == shared.first_pending) return;
    if (!g_gfx) {
        g2d_batch_render::flush();
        return;
    }
    g2d_bind_bitmap(g2d_state.current_texture, &g2d_default_material);
    without_culling([this] { g2d_batch_render::flush(); });
}

void g2d_poly3d_mapped::set_texture(bitmap* b) {
    // Pending triangles still need the old texture, so they are flushed before it is replaced.
    if (g2d_state.current_texture != b && shared.count != shared.first_pending) flush();
    g2d_state.current_texture = b;
}

void g2d_poly3d_mapped::triangle(const GFXVERTEX1& a, const GFXVERTEX1& b, const GFXVERTEX1& c) {
    use_primitive(g2d_triangles);
    make_room(3);
    // Vertices are taken whole, with their own colours and with texture coordinates that are not
    // divided by the bitmap's size, as textured_quad's are.
    vertex(0) = a;
    vertex(1) = b;
    vertex(2) = c;
    add(3);
}
