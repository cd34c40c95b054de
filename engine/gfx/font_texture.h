// Text from a glyph atlas: characters 32-255 of a font face drawn once into a
// texture, then queued as screen quads and drawn in batches of up to 50.
// The same object draws single screen and world lines in its own state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/gfx_types.h"

class GfxD3D;

// Atlas layout of a font: the side of the square atlas and each glyph's
// rectangle in texture coordinates. Built without a device so it can be checked alone.
struct FontAtlas {
    int size = 0;        // 256, 512 or 1024 (or the device's limit)
    float scale = 1.0f;  // below 1 when the device limit is below the wanted size
    float glyphs[256][4] = {};  // left, top, right, bottom for codes 32-255
    std::vector<uint8_t> alpha;  // size x size, top row first; 4-bit steps as the atlas format keeps
};
// Atlas side for a height in points: 256 below 21, 512 below 41, else 1024.
int font_atlas_size(int points);
// Renders the atlas; false when no font file can be had for the face. The
// points choose the atlas side; a LOGFONT's height, when not 0, is the size
// the glyphs are drawn at (positive the cell height, negative the character
// height, in pixels), else the points are.
bool font_atlas_build(const char* face, int points, int style, int max_texture_size, FontAtlas& out,
                      int logfont_height = 0);

class TextureFont {
public:
    TextureFont(const char* face, int points, int style, const GfxLogFont* logfont = nullptr);
    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    int InitDeviceObjects(GfxD3D* device);
    int RestoreDeviceObjects();
    int InvalidateDeviceObjects();
    int DeleteDeviceObjects();
    void Release();

    // Width and height of the text in pixels; length < 0 for all of it. -1 (failure) for a null text.
    int GetTextExtent(const char* text, int* width, int* height, int length = -1) const;
    int DrawText(float x, float y, uint32_t colour, const char* text, const GfxRect* clip);
    int Flush();
    int DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour);
    int DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour);

    const FontAtlas& Atlas() const { return atlas_; }
    int QueuedTriangles() const { return triangles_; }
    int WritePosition() const { return position_; }

    // One vertex of a glyph quad (screen x, y, z, rhw, ARGB colour, u, v).
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 28);

private:
    float glyph_width(unsigned code) const;
    float glyph_height(unsigned code) const;
    void append(const Vertex quad[4]);
    bool clip_quad(Vertex quad[4], const GfxRect& clip) const;

    std::string face_;
    int points_ = 0;
    int style_ = 0;
    GfxLogFont logfont_{};
    bool has_logfont_ = false;
    GfxD3D* device_ = nullptr;
    FontAtlas atlas_;
    unsigned texture_ = 0;
    std::vector<Vertex> vertices_;  // 200 entries
    int triangles_ = 0;
    int position_ = 0;
};
