/*
 * Builds four small shader programs and feeds them their constants. pte2AssembleVertexProgram
 * parses and compiles a text and stores the effect with its vertex layout in terrain_programs. For
 * a draw, pte2SetBillboardConstants first works out the registers from the camera and the wind,
 * pte2BeginVertexProgram then hands them to the effect and starts its pass, and
 * pte2EndVertexProgram closes it. The registers are shared by the programs, so a later call
 * overwrites what an earlier one left.
 */
#include "scene/terrain/sky/vertex_programs.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/effect_interface.h"
#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "platform/message_box.h"

// The registers start at zero, which would put every vertex at clip position zero, so they have to
// be filled before the first draw.
terrain_programs_t terrain_programs;

namespace {

// These are Direct3D 9's own numbers for element types and, below, for element usages.
constexpr int kFloat1 = 0, kFloat2 = 1, kFloat3 = 2, kD3DColor = 4, kEnd = 17;
constexpr int kPosition = 0, kNormal = 3, kTexcoord = 5, kColour = 10;

// Serves programs 1 and 3. The offsets match grass_vertex: position at 0, colour at 12, u and v at
// 16, and side and up at 24, which the billboard text reads as a_tex1.
const GfxVertexElement kColourFade[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kD3DColor, 0, kColour, 0},
                                        {0, 16, kFloat2, 0, kTexcoord, 0}, {0, 24, kFloat2, 0, kTexcoord, 1},
                                        {0xff, 0, kEnd, 0, 0, 0}};
const GfxVertexElement kLit[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kFloat3, 0, kNormal, 0},
                                 {0, 24, kD3DColor, 0, kColour, 0}, {0, 28, kFloat2, 0, kTexcoord, 0},
                                 {0, 36, kFloat2, 0, kTexcoord, 1}, {0xff, 0, kEnd, 0, 0, 0}};
const GfxVertexElement kSwaying[] = {{0, 0, kFloat3, 0, kPosition, 0},  {0, 12, kD3DColor, 0, kColour, 0},
                                     {0, 16, kFloat2, 0, kTexcoord, 0}, {0, 24, kFloat2, 0, kTexcoord, 1},
                                     {0, 32, kFloat1, 0, kTexcoord, 2}, {0xff, 0, kEnd, 0, 0, 0}};

// Registers c0..c3 the transposed world-view-projection, c4 the fade
// (scale, offset, -, top); the clip position keeps the device's conventions
// (depth range, rows from the top).
const char* const kCommon = R"(@common
uniform vec4 c[14];
uniform bool depth01;
uniform sampler2D tex0;
vec4 to_clip(vec4 p) {
    vec4 clip = vec4(dot(c[0], p), dot(c[1], p), dot(c[2], p), dot(c[3], p));
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    return clip;
}
// The quad's corner offset (sideways, up) turned to face the camera (c6..c8).
vec4 billboard(vec3 position, vec2 offset) {
    vec4 o = vec4(offset, 0.0, 1.0);
    return vec4(position + vec3(dot(o, c[6]), dot(o, c[7]), dot(o, c[8])), 1.0);
}
)";

// Programs 1 and 3 leave the texture modulated by the colour; the grass keeps
// the texture's colour and takes its alpha times the vertex's.
const char* const kModulate = R"(@fragment ps_main
in vec4 colour;
in vec2 uv0;
out vec4 frag;
void main() { frag = texture(tex0, uv0) * colour; }
)";

// The fade is taken off the vertex's own alpha. With scale 0.1 and offset 1, alpha 1 holds up to
// depth 10, is 0.5 at 15 and 0 at 20; the min stops nearer vertices from gaining alpha.
const std::string kColourFadeText = std::string(kCommon) + R"(@vertex vs_main
in vec3 a_position;
in vec4 a_colour;
in vec2 a_tex0;
in vec2 a_tex1;
out vec4 colour;
out vec2 uv0;
out vec2 uv1;
void main() {
    vec4 clip = to_clip(vec4(a_position, 1.0));
    colour = vec4(a_colour.rgb, min(a_colour.a - (clip.w * c[4].x - c[4].y), a_colour.a));
    uv0 = a_tex0;
    uv1 = a_tex1;
    gl_Position = clip;
}
)" + kModulate;

// Lit by c6 (light direction), c7 (ambient) and c8 (diffuse).
const std::string kLitText = std::string(kCommon) + R"(@vertex vs_main
in vec3 a_position;
in vec3 a_normal;
in vec4 a_colour;
in vec2 a_tex0;
in vec2 a_tex1;
out vec4 colour;
out vec2 uv0;
out vec2 uv1;
void main() {
    vec4 clip = to_clip(vec4(a_position, 1.0));
    vec3 lit = dot(c[6].xyz, a_normal) * c[8].rgb + c[7].rgb;
    colour = vec4(clamp(lit, 0.0, 1.0), min(a_colour.a - (clip.w * c[4].x - c[4].y), a_colour.a));
    uv0 = a_tex0;
    uv1 = a_tex1;
    gl_Position = clip;
}
)" + kModulate;

// Here the fade starts from c4's w and the vertex alpha is only a ceiling: with scale 0.1 the
// limit is 2 - 0.1 d, so a vertex of alpha 0.5 keeps it up to depth 15 and is gone at 20.
const std::string kBillboardText = std::string(kCommon) + R"(@vertex vs_main
in vec3 a_position;
in vec4 a_colour;
in vec2 a_tex0;
in vec2 a_tex1;
out vec4 colour;
out vec2 uv0;
void main() {
    vec4 p = billboard(a_position, a_tex1);
    float d = dot(p, c[3]);
    colour = vec4(a_colour.rgb, min(c[4].w - (d * c[4].x - c[4].y), a_colour.a));
    uv0 = a_tex0;
    gl_Position = to_clip(p);
}
)" + kModulate;

// The sway: the angle brought into -pi..pi (c13) and its sine from the odd
// power series (c10); the tips (offset up, texcoord 1's y) move the most.
const std::string kSwayingText = std::string(kCommon) + R"(@vertex vs_main
in vec3 a_position;
in vec4 a_colour;
in vec2 a_tex0;
in vec2 a_tex1;
out vec4 colour;
out vec2 uv0;
void main() {
    vec4 p = billboard(a_position, a_tex1);
    float d = dot(p, c[3]);
    colour = vec4(a_colour.rgb, min(c[4].w - (d * c[4].x - c[4].y), a_colour.a));
    float phi = length(vec3(a_tex1.x, c[12].y, 0.0)) * c[12].x;
    phi = fract((phi + c[13].x) * c[13].y) * c[13].z - c[13].x;
    float phi2 = phi * phi;
    float s = phi * c[10].x + phi * phi2 * c[10].y + phi * phi2 * phi2 * c[10].z + phi * phi2 * phi2 * phi2 * c[10].w;
    p.x += a_tex1.y * c[9].z * s;
    uv0 = a_tex0;
    gl_Position = to_clip(p);
}
@fragment ps_main
in vec4 colour;
in vec2 uv0;
out vec4 frag;
void main() {
    vec4 t = texture(tex0, uv0);
    frag = vec4(t.rgb, t.a * colour.a);
}
)";

struct program_spec {
    const std::string* text;
    const GfxVertexElement* declaration;
    int elements;
    const char* assembly_failure;
    const char* creation_failure;
};

// Entry 0 is empty so that program numbers index the table directly; callers check valid() first,
// since its text pointer is null.
const program_spec& spec(int number) {
    static const program_spec specs[5] = {
        {},
        {&kColourFadeText, kColourFade, int(std::size(kColourFade)), "Failed to set up Vertex Shader1",
         "Failed to set up Vertex Shader2"},
        {&kLitText, kLit, int(std::size(kLit)), "Failed to set up Vertex Shader1", "Failed to set up Vertex Shader2"},
        {&kBillboardText, kColourFade, int(std::size(kColourFade)), "Failed to set up Vertex Shader2",
         "Failed to set up Billboard Shader2"},
        {&kSwayingText, kSwaying, int(std::size(kSwaying)), "Failed to set up Vertex Shader2",
         "Failed to set up Billboard Shader2"},
    };
    return specs[number];
}

bool valid(int number) { return number >= kProgramColourFade && number <= kProgramSwayingBillboard; }

void set_row(int r, float x, float y, float z, float w) {
    float* c = terrain_programs.registers[r];
    c[0] = x, c[1] = y, c[2] = z, c[3] = w;
}

}  // namespace

// An unknown number gives an empty text, not null. The pointer belongs to a string built at
// start-up, so do not call this from another file's static initialiser.
const char* pte2VertexProgramText(int number) { return valid(number) ? spec(number).text->c_str() : ""; }

void pte2AssembleVertexProgram(int number, const char* text) {
    if (!valid(number) || !g_gfx || !g_gfx->Is3D()) return;
    terrain_vertex_program& p = terrain_programs.programs[number];
    // An existing program is kept even if the text differs; pte2FreeVertexPrograms has to run
    // before a new text can take effect.
    if (p.effect) return;
    const program_spec& s = spec(number);
    EffectSource source;
    if (!text || !effect_parse(text, source)) {
        platform::message_box("Error", s.assembly_failure);
        return;
    }
    auto* effect = new effect_interface;
    std::string errors;
    if (!effect->CreatePair(source, "vs_main", "ps_main", &errors)) {
        // The slot stays null after a failure, so pte2BeginVertexProgram returns false and a later
        // call tries again.
        delete effect;
        platform::message_box("Error", s.creation_failure);
        return;
    }
    p.effect = effect;
    p.declaration.assign(s.declaration, s.declaration + s.elements);
}

void pte2AssembleVertexProgram(int number) { pte2AssembleVertexProgram(number, pte2VertexProgramText(number)); }

void pte2SetBillboardConstants(float fade) {
    terrain_programs_t& t = terrain_programs;
    // The wind advances per call, not by elapsed time, and does so even without a device.
    t.wind_time += 0.01f;
    if (!g_gfx) return;
    kvMatrix view, proj;
    g_gfx->GetWVM(view);
    g_gfx->GetPM(proj);
    const kvMatrix m = proj.Multiply(view);
    // Each register takes one row of the combined matrix, which is stored by columns, so that the
    // shader's dot products give x, y, z and w.
    for (int r = 0; r < 4; ++r) set_row(r, m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]);
    // Turned about y to face the camera: the view's third row seen from above.
    const float dx = view.m[8], dz = -view.m[10];
    constexpr float kHalfPi = 1.57079632679f;
    // The arctangent covers only half a turn, so the sign of dx picks the other half. For dx = 1,
    // dz = 0 the angle is a quarter turn, cs = 0 and sn = 1, and the sprite's side runs along z,
    // square to that direction.
    const float angle = dx > 0 ? std::atan(dz / dx) + kHalfPi : std::atan(dz / dx) - kHalfPi;
    const float cs = std::cos(angle), sn = std::sin(angle);
    set_row(6, cs, 0, -sn, 0);
    set_row(7, 0, 1, 0, 0);
    set_row(8, sn, 0, cs, 0);
    set_row(9, 0, 0, 0, 1);
    set_row(4, fade, 1.0f, 0.5f, 1.0f);
    const uint32_t light = pte_state.light_colour;
    set_row(5, static_cast<float>(light >> 16 & 255) / 256.0f, static_cast<float>(light >> 8 & 255) / 256.0f,
            static_cast<float>(light & 255) / 256.0f, 1.0f);
    // The swaying program reads the third value as its reach: a tip 2 units up moves at most about
    // 0.2 in x, and the foot, with up = 0, stays put.
    set_row(9, std::sin(t.wind_time) / 10.0f, 0.5f, 0.1f, 0.0f);
    // The phase is this first value times the length of (side, 0.5). Both edges of a sprite have
    // the same length and swing together, while sprites of different widths swing at different
    // rates.
    set_row(12, 3.0f * t.wind_time, 0.5f, 0.5f, 1.0f);
    const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
    // The bit patterns are pi, 1 / (2 pi), 2 pi and 0.05. The first three wrap the phase: 4
    // becomes (4 + pi) / (2 pi) = 1.137, its fraction 0.137 gives 0.858, and less pi that is
    // -2.283, the same angle as 4.
    set_row(13, f(0x40490FDBu), f(0x3E22F983u), f(0x40C90FDBu), f(0x3D4CCCCDu));
    // Sine series factors 1, -1/6, 1/120 and -1/5040; so few terms are close only near zero, hence
    // the wrapping of the phase.
    set_row(10, f(0x3F800000u), f(0xBE2AAAABu), f(0x3C088889u), f(0xB9500D01u));
    set_row(11, f(0x3F800000u), f(0xBF000000u), f(0x3D2AAAABu), f(0xBAB60B61u));
}

bool pte2BeginVertexProgram(int number) {
    if (!valid(number)) return false;
    terrain_vertex_program& p = terrain_programs.programs[number];
    auto* device = dynamic_cast<GfxD3D*>(g_gfx);
    // The cast also gives null when g_gfx is null, so a missing device ends here as well.
    if (!p.effect || !device) return false;
    device->SetVertexDeclaration(p.declaration.data(), static_cast<int>(p.declaration.size()));
    p.effect->SetVectorArray("c", &terrain_programs.registers[0][0], kBillboardRegisters);
    // Tells to_clip whether depth runs from 0 to w; if not, it stretches z to -w to w.
    p.effect->SetBool("depth01", device->DepthZeroToOne());
    p.effect->SetInt("tex0", 0);
    return p.effect->BeginPass(0);
}

void pte2EndVertexProgram(int number) {
    // Call it only after pte2BeginVertexProgram returned true, as pte2DrawGrass does, so that
    // passes stay paired.
    if (valid(number) && terrain_programs.programs[number].effect) terrain_programs.programs[number].effect->EndPass();
}

void pte2FreeVertexPrograms() {
    for (terrain_vertex_program& p : terrain_programs.programs) {
        delete p.effect;
        // Clearing the slot leaves no dangling pointer and lets the program be assembled again;
        // the registers and wind time are kept.
        p = terrain_vertex_program{};
    }
}
