// Records shared by the graphics device and its callers: render-state cache
// entries, vertex format ids, viewports and the small records that device
// operations take. Free of any graphics library's types.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"

// Indexes of the render-state cache.
enum GfxState : int {
    GfxState_ZEnable = 0,
    GfxState_FillMode,
    GfxState_ZWriteEnable,
    GfxState_SrcBlend,
    GfxState_DestBlend,
    GfxState_CullMode,
    GfxState_ZFunc,
    GfxState_AlphaBlendEnable,
    GfxState_FogEnable,
    GfxState_SpecularEnable,
    GfxState_DepthBias,
    GfxState_Clipping,
    GfxState_Lighting,
    GfxState_Ambient,
    GfxState_ColorVertex,
    GfxState_NormalizeNormals,
    GfxState_Count
};

// One cache entry: -1 means not set / never applied. The stack starts with
// one value, -1, so balanced pushes and pops leave exactly one.
struct GfxStateEntry {
    std::int32_t value = -1;
    std::int32_t applied = -1;
    std::deque<std::int32_t> stack{-1};
};

// Texture format of a half-float RGBA render target (CreateTexture with the
// render-target flag 0x800); a device without one refuses it.
constexpr int kFormatHalfFloatRgba = 113;

// Vertex layouts by id; each maps to a fixed-function vertex format code.
enum GfxVertexFormat : int {
    GfxVertex_P = 0,         // position, diffuse
    GfxVertex_1 = 1,         // position, diffuse, one 2D set
    GfxVertex_2 = 2,         // position, diffuse, two 2D sets
    GfxVertex_N1 = 3,        // position, normal, one 2D set
    GfxVertex_N2 = 4,        // position, normal, two 2D sets
    GfxVertex_T = 5,         // transformed position, diffuse
    GfxVertex_TM = 6,        // transformed position, diffuse, one 2D set
    GfxVertex_ND2 = 7,       // position, normal, diffuse, two 2D sets
    GfxVertex_N244 = 8,      // position, normal, sets 2D, 4D, 4D
    GfxVertex_Decl68 = 9,    // vertex declaration, 68-byte vertices
    GfxVertex_N223 = 10,     // position, normal, sets 2D, 2D, 3D
    GfxVertex_Custom = 11,   // vertex declaration with the stride given at creation; also "no buffer"
    GfxVertex_Count
};

inline constexpr std::uint32_t kGfxVertexFvf[GfxVertex_Count] = {
    0x42, 0x142, 0x242, 0x112, 0x212, 0x44, 0x144, 0x252, 0x280312, 0, 0x100312, 0};
// Bytes per vertex; 0 for the custom format, whose stride comes with the buffer.
inline constexpr int kGfxVertexSize[GfxVertex_Count] = {16, 24, 32, 32, 40, 20, 28, 44, 64, 68, 52, 0};

// Vertex records of the fixed formats that the 2D and quad code fill.
struct GFXVERTEXP {
    float x, y, z;
    std::uint32_t colour;
};
struct GFXVERTEX1 {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
struct GFXVERTEXT {
    float x, y, z, rhw;
    std::uint32_t colour;
};
struct GFXVERTEXTM {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(GFXVERTEXP) == 16 && sizeof(GFXVERTEX1) == 24);
static_assert(sizeof(GFXVERTEXT) == 20 && sizeof(GFXVERTEXTM) == 28);

// An object of the model code that a viewport draws later, with the matrices
// it was queued with. The deferral flag is cleared while it draws.
class viewport_item {
public:
    virtual ~viewport_item() = default;
    virtual void draw() = 0;
    std::uint8_t deferred = 0;
};

struct GfxViewportEntry {
    viewport_item* item = nullptr;
    kvMatrix view;
    kvMatrix world;
};

// A viewport: callers fill the first eight fields; the device derives the rest.
struct GfxViewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t ortho = 0;  // 0 perspective
    float fov = 0.0f;        // degrees, or the view width in world units when ortho
    float znear = 0.0f;
    float zfar = 0.0f;
    float scale_x = 0.0f;    // 1 / tan(fov)
    float scale_y = 0.0f;    // scale_x * width / height
    kvMatrix projection;
    std::vector<GfxViewportEntry> items;
};

struct GfxRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct GfxColourValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

// The fixed-function material, passed to the device unchanged.
struct GfxMaterial {
    GfxColourValue diffuse;
    GfxColourValue ambient;
    GfxColourValue specular;
    GfxColourValue emissive;
    float power = 0.0f;
};

// A font description in the fields of the Windows logical font that the game's
// font tables carry.
struct GfxLogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strike_out = 0;
    std::uint8_t char_set = 0;
    std::uint8_t out_precision = 0;
    std::uint8_t clip_precision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitch_and_family = 0;
    char face_name[32] = {};
};

// Defined by the hardware device and the shader layer; opaque here.
struct GfxTexture;
struct GfxBitmap;        // an image handed to CreateTextureFromBitmap
struct GfxVertexShader;  // a compiled vertex shader or declaration
class ShaderProgram;

using GfxProgressFn = void (*)(float progress);

inline constexpr int kGfxViewportCount = 8;
