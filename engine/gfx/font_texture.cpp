/*
 * Draws text from a texture holding characters 32 to 255 of one font. font_atlas_build rasters the
 * glyphs into a square coverage map, and InitDeviceObjects uploads it with the coverage as alpha.
 * DrawText turns each character into a quad in a fixed CPU buffer, which goes to the device when
 * it is full or at Flush, so the last text needs a Flush to appear. Measuring and drawing both
 * take glyph sizes from the atlas coordinates, so they agree.
 */
#include "engine/gfx/font_texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "platform/gl_api.h"
#include "platform/image_font.h"

using platform::gl;

namespace {
// Room for 50 quads of four vertices.
constexpr int kVertexCapacity = 200;
// Positions move in fours, so the first one above 196 is 200, a full buffer. This must stay at
// least one quad below the capacity.
constexpr int kFlushAt = 196;
constexpr int kFail = -1;
}  // namespace

// Points up to 20 get 256 texels a side, 21 to 40 get 512, larger ones 1024.
int font_atlas_size(int points) { return points < 21 ? 256 : points < 41 ? 512 : 1024; }

namespace {
// The Windows height in pixels the glyphs are rastered at: a LOGFONT's own
// height (positive the cell, negative the character height), else the
// character height of the points at 96 logical pixels per inch.
int raster_height(int points, int logfont_height, float raster_scale) {
    // The sign is put back after scaling, since it selects cell or character height: -16 at scale
    // 0.5 gives -8. The minimum of 1 keeps a small height from becoming 0.
    if (logfont_height != 0) {
        const int h = std::max(1, int(float(std::abs(logfont_height)) * raster_scale));
        return logfont_height > 0 ? h : -h;
    }
    // For example 12 points at scale 1 give 12 * 96 / 72 = 16, passed on as -16.
    return -std::max(1, int(float(points) * 96.0f * raster_scale) / 72);
}

// Lays the glyphs out at one raster scale; false when they run off the atlas.
bool lay_out(const char* face, int height, int style, int size, FontAtlas& out) {
    auto raster = platform::FontRasterizer::open(face ? face : "Arial", height, style & 1, style & 2);
    if (!raster) return false;
    // Filled only once the font has opened: font_atlas_build reads an empty alpha as a missing
    // font. It also wipes what an earlier, larger attempt left.
    out.alpha.assign(size_t(size) * size, 0);
    int pen_x = 0, pen_y = 0;
    for (int c = 32; c < 256; ++c) {
        const auto g = raster->render(uint8_t(c));
        const int cx = g.cell_width, cy = g.cell_height;
        // Glyphs run in rows with one free texel between them, and a glyph that does not fit with
        // its gap starts the next row.
        if (pen_x + cx + 1 > size) {
            pen_x = 0;
            pen_y += cy + 1;
        }
        if (pen_y + cy > size) return false;
        // The bound on pen_x + x matters for a glyph wider than the whole atlas, which is cut off
        // at the edge. Coverage 200 is stored as 12 * 17 = 204, while 255 stays 255.
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx && pen_x + x < size; ++x)
                // The atlas keeps four bits of coverage.
                out.alpha[size_t(pen_y + y) * size + pen_x + x] = uint8_t((g.coverage[size_t(y) * cx + x] >> 4) * 17);
        // Edges as fractions of the atlas, without the gap. glyph_width and glyph_height turn them
        // back into pixels.
        out.glyphs[c][0] = float(pen_x) / size;
        out.glyphs[c][1] = float(pen_y) / size;
        out.glyphs[c][2] = float(pen_x + cx) / size;
        out.glyphs[c][3] = float(pen_y + cy) / size;
        pen_x += cx + 1;
    }
    return true;
}
}  // namespace

bool font_atlas_build(const char* face, int points, int style, int max_texture_size, FontAtlas& out,
                      int logfont_height) {
    out = FontAtlas{};
    int size = font_atlas_size(points);
    float scale = 1.0f;
    // A size of 1024 under a limit of 512 gives scale 0.5. A limit of 0 or less means none.
    if (max_texture_size > 0 && max_texture_size < size) {
        scale = float(max_texture_size) / float(size);
        size = max_texture_size;
    }
    out.size = size;
    // 224 glyphs of a tall face do not always fit the size the point height
    // asks for; rather than run glyphs off the atlas, raster them smaller and
    // scale them back up when drawn, as for a device with a small texture limit.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (lay_out(face, raster_height(points, logfont_height, scale), style, size, out)) {
            out.scale = scale;
            return true;
        }
        if (out.alpha.empty()) return false;  // no font at all
        // The eighth and last attempt runs at about 0.32 of the first scale; if that overflows
        // too, the build fails.
        scale *= 0.85f;
    }
    return false;
}

TextureFont::TextureFont(const char* face, int points, int style, const GfxLogFont* logfont)
    : face_(face ? face : "Arial"), points_(points), style_(style) {
    if (logfont) {
        logfont_ = *logfont;
        has_logfont_ = true;
        // A name of 32 characters may lack its terminator, so the length is bounded. An empty name
        // keeps the face passed in.
        if (logfont->face_name[0]) face_ = std::string(logfont->face_name, strnlen(logfont->face_name, 32));
        // Either sign converts alike: -16 gives 12 points. With a LOGFONT height the points only
        // choose the atlas size, because raster_height uses the height itself.
        if (logfont->height) points_ = logfont->height < 0 ? -logfont->height * 72 / 96 : logfont->height * 72 / 96;
        style_ = (logfont->weight >= 700 ? 1 : 0) | (logfont->italic ? 2 : 0);
    }
    // Sized once, so append can copy into it without growing it.
    vertices_.resize(kVertexCapacity);
}

TextureFont::~TextureFont() { Release(); }

// A null device is allowed: the atlas is built so that GetTextExtent works, but there is no
// texture and DrawText fails.
int TextureFont::InitDeviceObjects(GfxD3D* device) {
    device_ = device;
    int max_size = 0;
    if (device) gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (!font_atlas_build(face_.c_str(), points_, style_, max_size, atlas_, has_logfont_ ? logfont_.height : 0))
        return kFail;
    if (!device) return 0;
    std::vector<uint8_t> rgba(atlas_.alpha.size() * 4);
    for (size_t i = 0; i < atlas_.alpha.size(); ++i) {
        const uint8_t a = atlas_.alpha[i];
        // Colour is full white wherever there is any coverage, so soft edges are carried by alpha
        // alone.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = a ? 255 : 0;
        rgba[i * 4 + 3] = a;
    }
    gl.GenTextures(1, &texture_);
    // Binding on the scratch unit keeps the upload from replacing a texture on whichever unit was
    // active.
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas_.size, atlas_.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return 0;
}

int TextureFont::RestoreDeviceObjects() {
    position_ = 0;
    return 0;
}

// Drops quads not yet flushed, so text queued before this call is lost. The texture stays.
int TextureFont::InvalidateDeviceObjects() {
    triangles_ = 0;
    position_ = 0;
    return 0;
}

// The atlas is kept, so text can still be measured; drawing fails until InitDeviceObjects runs
// again.
int TextureFont::DeleteDeviceObjects() {
    if (texture_ && device_) gl.DeleteTextures(1, &texture_);
    texture_ = 0;
    device_ = nullptr;
    return 0;
}

void TextureFont::Release() {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
}

// Dividing by the scale undoes the smaller raster: 10 texels at scale 0.5 measure 20 pixels. The
// atlas must have been built.
float TextureFont::glyph_width(unsigned c) const {
    return (atlas_.glyphs[c][2] - atlas_.glyphs[c][0]) * float(atlas_.size) / atlas_.scale;
}
float TextureFont::glyph_height(unsigned c) const {
    return (atlas_.glyphs[c][3] - atlas_.glyphs[c][1]) * float(atlas_.size) / atlas_.scale;
}

// The width is that of the widest line, the height the space glyph's times the number of lines.
// Empty text counts as one line, and so does the part after a final newline.
int TextureFont::GetTextExtent(const char* text, int* width, int* height, int length) const {
    if (!text || !width || !height) return kFail;
    const float line = glyph_height(32);
    float w = 0, widest = 0;
    int lines = 1, counted = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned c = uint8_t(*p);
        if (c == '\n') {
            widest = std::max(widest, w);
            w = 0;
            ++lines;
            continue;
        }
        if (c < 32) continue;
        // length counts printable characters over all lines, and a negative one means no limit.
        // With "ab\ncd" and 3, the loop stops at d, having measured two lines.
        if (length >= 0 && counted >= length) break;
        ++counted;
        w += glyph_width(c);
    }
    *width = int(std::max(widest, w));
    *height = int(line * float(lines));
    return 0;
}

// Flushing as soon as the buffer is full guarantees room for the next quad.
void TextureFont::append(const Vertex quad[4]) {
    std::copy(quad, quad + 4, vertices_.begin() + position_);
    triangles_ += 2;
    position_ += 4;
    if (position_ > kFlushAt) Flush();
}

bool TextureFont::clip_quad(Vertex q[4], const GfxRect& clip) const {
    // q: top-left, bottom-left, top-right, bottom-right; an axis-aligned box, so
    // clipping moves its edges and the texture coordinates along with them.
    auto outcode = [&](const Vertex& v) {
        return (v.x < clip.left ? 1 : 0) | (v.x > clip.right ? 2 : 0) | (v.y < clip.top ? 4 : 0) | (v.y > clip.bottom ? 8 : 0);
    };
    // A bit survives only if all four corners lie beyond the same edge, which means nothing is
    // visible.
    int all = 15;
    for (int i = 0; i < 4; ++i) all &= outcode(q[i]);
    if (all) return false;
    float x0 = q[0].x, x1 = q[2].x, y0 = q[0].y, y1 = q[1].y;
    float u0 = q[0].u, u1 = q[2].u, v0 = q[0].v, v1 = q[1].v;
    const float nx0 = std::max(x0, float(clip.left)), nx1 = std::min(x1, float(clip.right));
    const float ny0 = std::max(y0, float(clip.top)), ny1 = std::min(y1, float(clip.bottom));
    // Also covers an empty clip rectangle. Passing it proves that the box has width and height, so
    // the divisions below cannot be by zero.
    if (nx0 >= nx1 || ny0 >= ny1) return false;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // A box from 10 to 20 clipped at 15 on the left has its left texture edge moved halfway, so
    // the glyph is cut rather than squeezed.
    const float nu0 = lerp(u0, u1, (nx0 - x0) / (x1 - x0)), nu1 = lerp(u0, u1, (nx1 - x0) / (x1 - x0));
    const float nv0 = lerp(v0, v1, (ny0 - y0) / (y1 - y0)), nv1 = lerp(v0, v1, (ny1 - y0) / (y1 - y0));
    q[0].x = q[1].x = nx0;
    q[2].x = q[3].x = nx1;
    q[0].y = q[2].y = ny0;
    q[1].y = q[3].y = ny1;
    q[0].u = q[1].u = nu0;
    q[2].u = q[3].u = nu1;
    q[0].v = q[2].v = nv0;
    q[1].v = q[3].v = nv1;
    return true;
}

int TextureFont::DrawText(float x, float y, uint32_t colour, const char* text, const GfxRect* clip) {
    if (!device_ || !text) return kFail;
    float pen_x = x, pen_y = y;
    const float line = glyph_height(32);
    for (const char* p = text; *p; ++p) {
        const unsigned c = uint8_t(*p);
        if (c == '\n') {
            pen_x = x;
            pen_y += line;
            continue;
        }
        // Skipped without advancing, as in GetTextExtent.
        if (c < 32) continue;
        const float w = glyph_width(c), h = glyph_height(c);
        const float* g = atlas_.glyphs[c];
        // Half a pixel up and left is the Direct3D 9 convention for screen-space vertices, whose
        // pixel centres lie on whole coordinates.
        const float l = pen_x - 0.5f, t = pen_y - 0.5f, r = pen_x + w - 0.5f, b = pen_y + h - 0.5f;
        Vertex q[4] = {{l, t, 0.9f, 1.0f, colour, g[0], g[1]},
                       {l, b, 0.9f, 1.0f, colour, g[0], g[3]},
                       {r, t, 0.9f, 1.0f, colour, g[2], g[1]},
                       {r, b, 0.9f, 1.0f, colour, g[2], g[3]}};
        // A glyph clipped away queues nothing, yet the pen moves on, so the rest of the line keeps
        // its place.
        if (!clip || clip_quad(q, *clip)) append(q);
        pen_x += w;
    }
    return 0;
}

// With nothing queued this succeeds even without a device. Two triangles make a quad, and the
// batch is given in quads.
int TextureFont::Flush() {
    if (triangles_ == 0) return 0;
    if (!device_) return kFail;
    device_->DrawFontBatch(texture_, vertices_.data(), triangles_ / 2);
    triangles_ = 0;
    position_ = 0;
    return 0;
}

// Goes to the device at once, so it overtakes text still queued; call Flush first if the line has
// to come after it.
int TextureFont::DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour) {
    if (!device_) return kFail;
    const GFXVERTEXT v[2] = {{x1, y1, 0.9f, 1.0f, colour}, {x2, y2, 0.9f, 1.0f, colour}};
    device_->DrawFontLine(v, true);
    return 0;
}

// Unlike DrawLine2D, the vertices carry their own depth and no w, and the flag passed is false to
// match. It also bypasses the text queue.
int TextureFont::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour) {
    if (!device_) return kFail;
    const GFXVERTEXP v[2] = {{x1, y1, z1, colour}, {x2, y2, z2, colour}};
    device_->DrawFontLine(v, false);
    return 0;
}
