// The 2D layer's batch renderers: every screen polygon, line and point and
// every world-space overlay line or textured triangle is appended to one
// shared 1024-vertex dynamic buffer per vertex format and drawn in as few
// device calls as possible. A batch object lives on the stack of one drawing
// operation: construction locks the shared buffer, destruction draws what is
// pending. Batches of the same kind nest. Window thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/gfx_types.h"
#include "engine/gfx/math/kv_vector.h"

struct bitmap;
struct g2d_cache_entry;

// Direct3D primitive types and blend factors the batches use.
enum : int { g2d_points = 1, g2d_lines = 2, g2d_triangles = 4 };
enum : int { g2d_blend_zero = 1, g2d_blend_one = 2, g2d_blend_src_alpha = 5, g2d_blend_inv_src_alpha = 6 };

inline constexpr int kG2dBufferVertices = 1024;
// Vertices locked at a time: the hardware device uploads the whole locked
// range on unlock, so the lock covers a window ahead of the write position
// and moves on as it fills, rather than the rest of the buffer.
inline constexpr int kG2dLockWindow = 64;
// A batch draws once this many vertices are written (room for one more quad).
inline constexpr int kG2dFlushAt = kG2dBufferVertices - 4;

// The 2D layer's global state. The palette it draws palette colours with is
// the shell's live palette (palette_live).
struct g2d_state_t {
    bitmap* current_bitmap = nullptr;   // what g2d_poly_alpha draws with; none draws nothing
    bitmap* current_texture = nullptr;  // what g2d_poly3d_mapped draws with
    const GfxMaterial* current_material = nullptr;
    bool untextured = false;
    g2d_cache_entry* texture_cache_root = nullptr;
};
extern g2d_state_t g2d_state;

// The clip rectangle, inclusive pixel coordinates; the frame start sets the whole screen.
struct g2d_clip_t {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
};
extern g2d_clip_t g2d_clip;
void g2d_set_clip(int left, int top, int right, int bottom);

// Cohen-Sutherland against g2d_clip: true when the line lies wholly outside;
// otherwise false with the clipped line in g2d_clip_line_result.
bool g2d_clip_line(int x1, int y1, int x2, int y2);
struct g2d_line_scratch {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
extern g2d_line_scratch g2d_clip_line_result;

// ARGB colour of palette entry index (6-bit components times 4) with alpha.
uint32_t g2d_palette_argb(int index, int alpha);

template <int N, class V>
class g2d_batch_render {
public:
    g2d_batch_render();
    g2d_batch_render(const g2d_batch_render&) = delete;
    g2d_batch_render& operator=(const g2d_batch_render&) = delete;
    virtual ~g2d_batch_render() = default;
    // Appends the n vertices written at vertex(0) .. vertex(n - 1).
    virtual void add(int n);
    virtual void flush();

    void lock();
    void unlock();
    // The next free vertex (i counts from it).
    V& vertex(int i) { return shared.write[i]; }

    // Both draw what is pending first when the value changes.
    void set_blend(int source, int destination);
    void set_depth_test(int value);

    // The statics every object of this instance shares.
    struct shared_state {
        int buffer = -1;
        std::uint64_t device = 0;      // the identity of the device the buffer belongs to
        int count = 0;                 // vertices written since the buffer was rewound
        int first_pending = 0;         // first vertex not yet drawn
        V* write = nullptr;
        bool locked = false;
        int lock_end = 0;              // first vertex past the locked window
        int depth_test = 0;
        int source = g2d_blend_src_alpha, destination = g2d_blend_one;
        int primitive = g2d_points;
    };
    static inline shared_state shared;
    // Forgets the buffer (the device is going); the next batch makes a new one.
    static void release();

protected:
    // Locks the window from first (at or below count) on.
    void lock_from(int first);
    // Every writer asks for room for its n vertices at vertex(0) first.
    void make_room(int n);
    // Flushes first when the primitive type changes.
    void use_primitive(int type);
    // What every subclass destructor does: draw what is pending and leave the
    // buffer locked again for an enclosing batch.
    void finish();

    int format_ = N;
    bool locked_at_construction_ = false;
};

// Screen-space untextured polygons, lines and points, coordinates in pixels.
class g2d_poly : public g2d_batch_render<GfxVertex_T, GFXVERTEXT> {
public:
    g2d_poly();
    ~g2d_poly() override;
    void add(int n) override;
    void flush() override;

    void set_palette_colour(int index, int alpha);
    void set_rgba(int r, int g, int b, int a);
    void set_colour(uint32_t argb) { colour_ = argb; }
    void set_clip(bool on) { clip_ = on; }
    void set_depth(float z) { depth_ = z; }

    void point(int x, int y);
    // Drawn at once (lines are not batched).
    void line(int x1, int y1, int x2, int y2);
    void hline(int x1, int x2, int y) { line(x1, y, x2, y); }
    void fill_triangle(int x0, int y0, int x1, int y1, int x2, int y2);
    // Three corners with a colour each.
    void triangle(float x0, float y0, uint32_t c0, float x1, float y1, uint32_t c1, float x2, float y2, uint32_t c2);

private:
    uint32_t colour_ = 0xFFFFFFFF;
    bool clip_ = false;
    float depth_ = 0.999f;
};

// Screen-space textured quads with the current 2D bitmap.
class g2d_poly_alpha : public g2d_batch_render<GfxVertex_TM, GFXVERTEXTM> {
public:
    g2d_poly_alpha();
    ~g2d_poly_alpha() override;
    void flush() override;

    void set_bitmap(bitmap* b);
    // Texel rectangle tu1, tv1 .. tu2, tv2; u = (texel + 1) / bitmap width.
    void textured_rect(float x1, float y1, float x2, float y2, float tu1, float tv1, float tu2, float tv2,
                       uint32_t colour);
    // Corners 0-3 (x, y) in order get (tu1, tv1), (tu2, tv1), (tu2, tv2), (tu1, tv2).
    void textured_quad(const float corners[8], float tu1, float tv1, float tu2, float tv2, uint32_t colour);
    // Blend modes 0-3 choose the pair (2: additive over alpha, 3: alpha blend); others keep it.
    void draw_rect_blend(float top, float bottom, float left, float right, bitmap* b, float tv1, float tv2,
                         float tu1, float tu2, int mode, uint32_t colour);
};

// World-space untextured lines.
class g2d_poly3d : public g2d_batch_render<GfxVertex_P, GFXVERTEXP> {
public:
    g2d_poly3d();
    ~g2d_poly3d() override;
    void add(int n) override;
    void flush() override;

    void set_colour(uint32_t argb) { colour_ = argb; }
    void line(float x1, float y1, float z1, float x2, float y2, float z2);
    void line_vectors(const kvVector& a, const kvVector& b);

private:
    uint32_t colour_ = 0xFFFFFFFF;
};

// World-space textured triangles with the current 3D texture; depth tested.
class g2d_poly3d_mapped : public g2d_batch_render<GfxVertex_1, GFXVERTEX1> {
public:
    g2d_poly3d_mapped();
    ~g2d_poly3d_mapped() override;
    void flush() override;

    void set_texture(bitmap* b);
    void triangle(const GFXVERTEX1& a, const GFXVERTEX1& b, const GFXVERTEX1& c);
};

// Unbinds every texture stage and draws stage 0 in the vertex colour.
void g2d_untextured_stage();

// Releases the four shared vertex buffers with the device (2D shut-down).
void g2d_release_batch_buffers();
