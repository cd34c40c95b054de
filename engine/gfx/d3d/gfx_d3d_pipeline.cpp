/*
 * Replaces fixed-function vertex and pixel processing with generated GLSL. For a draw, use() turns
 * the vertex format and the device's current states into a GfxPipelineKey, program_for() finds or
 * builds the program of that key, and send_uniforms() passes on the values that differ from what
 * that program last received. Whatever shapes the shader text has to be part of the key; values
 * that change without changing the text travel as uniforms. Both shader sources come from the same
 * key, so their v_ variables match. The GL context must be current on the calling thread.
 */
#include "engine/gfx/d3d/gfx_d3d_pipeline.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/shader_program.h"
#include "platform/gl_api.h"
#include "platform/gl_context.h"

using platform::gl;

// Tests the format bits in the order the fields lie in a vertex and adds up their sizes in bytes.
// For 0x152 the position takes 12, the normal starts at 12, the diffuse colour at 24 and one
// two-float set at 28, so the stride is 36.
GfxFvfLayout gfx_fvf_layout(uint32_t fvf) {
    GfxFvfLayout l;
    int offset = 0;
    // Bits 1 to 3 give the kind of position. Value 4 is a pre-transformed one of four floats;
    // other values are laid out as three floats.
    if ((fvf & 0xe) == 0x4) {
        l.transformed = true;
        offset = 16;
    } else {
        offset = 12;
    }
    if (fvf & 0x10) {
        l.normal = true;
        l.offset_normal = offset;
        offset += 12;
    }
    if (fvf & 0x40) {
        l.diffuse = true;
        l.offset_diffuse = offset;
        offset += 4;
    }
    if (fvf & 0x80) {
        l.specular = true;
        l.offset_specular = offset;
        offset += 4;
    }
    l.tex_sets = int(fvf >> 8 & 0xf);
    // The four-bit count can reach 15, but the two-bit size codes start at bit 16 and fill the
    // 32-bit word after eight sets; a ninth would shift by 32, which is undefined.
    if (l.tex_sets > 8) l.tex_sets = 8;
    for (int i = 0; i < l.tex_sets; ++i) {
        // The size codes are not in numeric order: 0 means two floats, so a format with no size
        // bits set has ordinary two-component sets.
        static const int sizes[4] = {2, 3, 4, 1};
        l.tex_size[i] = sizes[fvf >> (16 + 2 * i) & 3];
        l.offset_tex[i] = offset;
        offset += 4 * l.tex_size[i];
    }
    l.stride = offset;
    return l;
}

// Declaration usages: 0 position, 1 blend weight, 2 blend indices, 3 normal,
// 5 texture coordinate, 6 tangent, 7 binormal, 9 transformed position, 10 colour.
int gfx_element_location(const GfxVertexElement& e) {
    if (e.stream != 0 || e.type == 17) return -1;  // one stream; unused type
    // The results are positions in the attribute name list of gfx_compile_program(), so the two
    // have to change together. Coordinate sets 0 to 2 get locations 3 to 5; -1 means the element
    // is not fed to a program.
    switch (e.usage) {
    case 0: case 9: return e.usage_index == 0 ? 0 : -1;
    case 1: return 8;
    case 2: return 9;
    case 3: return e.usage_index == 0 ? 1 : -1;
    case 5: return e.usage_index >= 0 && e.usage_index < 3 ? 3 + e.usage_index : -1;
    case 6: return 6;
    case 7: return 7;
    case 10: return e.usage_index == 0 ? 2 : -1;
    default: return -1;
    }
}

// Reduces a declaration to format bits by way of gfx_element_location(). The list ends at count or
// at an element with stream 0xff, and a null list gives plain 0x002. Component sizes are not
// carried over, so gfx_fvf_layout() reads each set as two floats.
uint32_t gfx_declaration_fvf(const GfxVertexElement* elements, int count) {
    uint32_t fvf = 0x002;
    int tex_sets = 0;
    bool tex[3] = {};
    for (int i = 0; elements && i < count && elements[i].stream != 0xff; ++i) {
        const GfxVertexElement& e = elements[i];
        switch (gfx_element_location(e)) {
        // The position bits are cleared first because the starting value 0x002 would otherwise
        // combine with 0x004 into 0x006, which is not the pre-transformed kind.
        case 0: fvf = (fvf & ~0xeu) | (e.usage == 9 ? 0x004u : 0x002u); break;
        case 1: fvf |= 0x10; break;
        case 2: fvf |= 0x40; break;
        case 3: case 4: case 5: tex[e.usage_index] = true; break;
        default: break;
        }
    }
    while (tex_sets < 3 && tex[tex_sets]) ++tex_sets;
    // Sets count only while they follow on from set 0 without a gap: sets 0 and 2 alone give a
    // count of 1.
    return fvf | uint32_t(tex_sets) << 8;
}

// Each value is xored in and the sum multiplied, so the result depends on the order of the fields.
// Stages past the first disabled one and light slots past the first zero are left out; keys that
// differ only there share a hash and are told apart by comparison.
size_t GfxPipelineKeyHash::operator()(const GfxPipelineKey& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](int v) { h = (h ^ uint64_t(uint32_t(v))) * 1099511628211ull; };
    for (int v : {int(k.transformed), int(k.normal), int(k.diffuse), k.tex_sets, int(k.lighting), int(k.colour_vertex),
                  int(k.specular), int(k.normalize), k.fog_mode, k.alpha_func, k.tex_size[0], k.tex_size[1], k.tex_size[2]})
        mix(v);
    for (int i = 0; i < gfx_active_stages(k); ++i) {
        mix(k.texture_kind[i]);
        for (int v : k.stage[i]) mix(v);
    }
    for (int i = 0; i < 8 && k.light_types[i]; ++i) mix(k.light_types[i]);
    return size_t(h);
}

// A stage is nine numbers: colour operation, its two arguments, alpha operation, its two
// arguments, coordinate set, coordinate generation and transform flags. A colour operation of 0 or
// 1 ends the chain, so operations 4, 1, 4 give one active stage.
int gfx_active_stages(const GfxPipelineKey& key) {
    int n = 0;
    while (n < kGfxStageCount && key.stage[n][0] > 1) ++n;
    return n;
}

namespace {

const char* kHeader = "#version 330 core\n";

// A stage argument as GLSL (D3D argument codes with the complement and alpha-replicate modifiers).
std::string argument(int arg, int stage) {
    // The text returned is a plain name, a constructor call or a bracketed expression, which lets
    // operation() place it in a product without adding brackets.
    std::string v;
    switch (arg & 0xf) {
    case 0: v = "diffuse"; break;
    case 1: v = "current"; break;
    case 2: v = "tex" + std::to_string(stage) + "c"; break;
    case 3: v = "u_tfactor"; break;
    case 4: v = "specular_colour"; break;
    default: v = "current"; break;
    }
    // With both modifiers the alpha is replicated first and then complemented: 0x32 at stage 0
    // gives (vec4(1.0) - vec4(tex0c.a)).
    if (arg & 0x20) v = "vec4(" + v + ".a)";
    if (arg & 0x10) v = "(vec4(1.0) - " + v + ")";
    return v;
}

// Texture transform flags: the component count (0: no transform) and whether
// the coordinates are divided by their last counted component.
int transform_count(int flags) { return (flags & 0xff) <= 4 ? flags & 0xff : 0; }
// Flags 0x103 divide by the third component. A count of 1 is never projected, since no component
// would be left to divide.
bool transform_projected(int flags) { return (flags & 0x100) && transform_count(flags) >= 2; }

// A vertex coordinate set as four components, padded the way the texture
// matrix expects: 1 after the last given component, 0 beyond.
std::string padded_set(int set, int size) {
    // The 1 lets the matrix column after the last given component act as a translation, the third
    // column for a two-component set. GL itself would fill a missing third component with 0 and
    // the fourth with 1, so the padding is written out.
    const std::string a = "a_tex" + std::to_string(set);
    switch (size) {
    case 1: return "vec4(" + a + ".x, 1.0, 0.0, 0.0)";
    case 3: return "vec4(" + a + ".xyz, 1.0)";
    case 4: return a;
    default: return "vec4(" + a + ".xy, 1.0, 0.0)";
    }
}

// A stage operation on two arguments (D3D texture operation codes).
std::string operation(int op, const std::string& a, const std::string& b, const std::string& current) {
    switch (op) {
    case 2: return a;
    case 3: return b;
    // Needs no clamp while both arguments lie in 0 to 1, unlike the scaled products and sums
    // below.
    case 4: return a + " * " + b;
    case 5: return "clamp(" + a + " * " + b + " * 2.0, 0.0, 1.0)";
    case 6: return "clamp(" + a + " * " + b + " * 4.0, 0.0, 1.0)";
    case 7: return "clamp(" + a + " + " + b + ", 0.0, 1.0)";
    case 8: return "clamp(" + a + " + " + b + " - 0.5, 0.0, 1.0)";
    case 9: return "clamp((" + a + " + " + b + " - 0.5) * 2.0, 0.0, 1.0)";
    case 10: return "clamp(" + a + " - " + b + ", 0.0, 1.0)";
    case 11: return "clamp(" + a + " + " + b + " - " + a + " * " + b + ", 0.0, 1.0)";
    // mix() returns its second parameter at factor 1, so a is passed second: full alpha selects
    // the first argument. The blends differ only in where the factor comes from; texa is declared
    // in each stage's own block.
    case 12: return "mix(" + b + ", " + a + ", diffuse.a)";
    case 13: return "mix(" + b + ", " + a + ", texa)";
    case 14: return "mix(" + b + ", " + a + ", u_tfactor.a)";
    case 16: return "mix(" + b + ", " + a + ", current.a)";
    // Codes without a case pass the previous stage's result through.
    default: return current;
    }
}

}  // namespace

// Writes the declarations, then the stage coordinates, then position, lighting and fog. Lighting,
// generated coordinates and fog distance are worked out in camera space, so light positions and
// directions go through u_view as well.
std::string gfx_pipeline_vertex_source(const GfxPipelineKey& k) {
    std::ostringstream s;
    s << kHeader;
    const int stages = gfx_active_stages(k);
    // The light arrays hold the key's lights only: the driver uploads a
    // stage's whole uniform block again whenever the world matrix changes,
    // that is at nearly every draw, so unused elements cost at every draw.
    int lights = 0;
    while (lights < 8 && k.light_types[lights]) ++lights;
    char n[8];
    // At least one element, because GLSL does not allow an array of size zero.
    std::snprintf(n, sizeof n, "[%d]", std::max(lights, 1));
    // The inputs and uniforms are declared for every key. What main() does not use is dropped by
    // the linker and has location -1, which send_uniforms() tests for or GL ignores.
    s << "in vec4 a_position;\nin vec3 a_normal;\nin vec4 a_colour;\nin vec4 a_tex0;\nin vec4 a_tex1;\nin vec4 a_tex2;\n"
         "uniform mat4 u_world, u_view, u_proj;\nuniform vec4 u_viewport;\nuniform bool u_depth01;\n"
         "uniform mat4 u_texmat[8];\n"
         "uniform vec4 u_material[5];\nuniform vec4 u_ambient;\n"
      << "uniform vec4 u_light_diffuse" << n << ", u_light_specular" << n << ", u_light_ambient" << n << ";\n"
      << "uniform vec3 u_light_position" << n << ", u_light_direction" << n << ";\n"
      << "uniform vec4 u_light_att" << n << ", u_light_cone" << n << ";\n"
      << "uniform vec4 u_fog;\n"
         "out vec4 v_diffuse;\nout vec4 v_specular;\nout float v_fog;\n";
    for (int i = 0; i < stages; ++i) s << "out vec4 v_tex" << i << ";\n";
    s << "void main() {\n";
    // White is neutral when a stage multiplies by the diffuse colour.
    s << (k.diffuse ? "  vec4 vertex_colour = a_colour;\n" : "  vec4 vertex_colour = vec4(1.0);\n");
    s << "  v_specular = vec4(0.0);\n  v_fog = 1.0;\n";
    // Stage coordinates: a vertex set or one generated in camera space, then
    // the stage's texture matrix (not for pre-transformed vertices).
    for (int i = 0; i < stages; ++i) {
        // Coordinate generation is turned off for pre-transformed vertices, which have no
        // camera-space position or normal to generate from.
        const int set = k.stage[i][6], gen = k.transformed ? 0 : k.stage[i][7], count = transform_count(k.stage[i][8]);
        s << "  v_tex" << i << " = ";
        // Mode 1 gives the camera-space normal, mode 2 the camera-space position and mode 3 the
        // view direction reflected about the normal. The fourth component is 1, so the last matrix
        // column translates them.
        if (gen == 1 || gen == 3) {
            const std::string n = k.normal ? "normalize(mat3(u_view) * (mat3(u_world) * a_normal))" : "vec3(0.0)";
            if (gen == 1) s << "vec4(" << n << ", 1.0);\n";
            else s << "vec4(reflect(normalize((u_view * (u_world * vec4(a_position.xyz, 1.0))).xyz), " << n << "), 1.0);\n";
        } else if (gen == 2) {
            s << "vec4((u_view * (u_world * vec4(a_position.xyz, 1.0))).xyz, 1.0);\n";
        } else if (set >= 0 && set < k.tex_sets && set < 3) {
            s << padded_set(set, k.tex_size[set]) << ";\n";
        } else {
            // A set the vertex does not have reads as a two-component set of zeros with the usual
            // padding, so a texture matrix can still move it.
            s << "vec4(0.0, 0.0, 1.0, 0.0);\n";
        }
        if (count > 0 && !k.transformed) s << "  v_tex" << i << " = u_texmat[" << i << "] * v_tex" << i << ";\n";
    }
    // The fourth position component is the reciprocal of w. Multiplying by the recovered w cancels
    // GL's later divide and keeps interpolation perspective-correct. In a 640-pixel viewport
    // starting at 0, x 319.5 maps to 0, the centre.
    if (k.transformed) {
        // Screen pixels with the half-pixel offset of the game's rasteriser;
        // rows run top to bottom in every target.
        s << "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
             "  vec2 ndc = (a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;\n"
             "  float z = u_depth01 ? a_position.z : a_position.z * 2.0 - 1.0;\n"
             "  gl_Position = vec4(ndc * w, z * w, w);\n"
             "  v_diffuse = vertex_colour;\n";
    } else {
        // The projection yields depth 0 to w. Without the 0-to-1 clip range it is stretched to -w
        // to w: 0 becomes -w and w stays w. Negating y puts the top row at the same end of the
        // target as in the pre-transformed branch.
        s << "  vec4 view_pos = u_view * (u_world * vec4(a_position.xyz, 1.0));\n"
             "  vec4 clip = u_proj * view_pos;\n"
             "  if (!u_depth01) clip.z = clip.z * 2.0 - clip.w;\n"
             "  clip.y = -clip.y;\n"
             "  gl_Position = clip;\n";
        if (k.lighting) {
            s << "  vec3 n = " << (k.normal ? "mat3(u_view) * (mat3(u_world) * a_normal)" : "vec3(0.0)") << ";\n";
            // The length test is needed because normalize() of a zero vector is undefined.
            if (k.normalize) s << "  if (dot(n, n) > 0.0) n = normalize(n);\n";
            // The u_material elements are 0 diffuse, 1 ambient, 2 specular, 3 emissive, with the
            // power in the x of 4; send_uniforms() fills them in that order. The starting colour
            // is what a surface shows with no light on it.
            s << "  vec4 mat_diffuse = " << (k.colour_vertex && k.diffuse ? "vertex_colour" : "u_material[0]") << ";\n"
              << "  vec3 colour = u_material[3].rgb + u_material[1].rgb * u_ambient.rgb;\n"
                 "  vec3 spec = vec3(0.0);\n";
            // One block per enabled light, written for its type: no loop or
            // type test runs per vertex.
            for (int light = 0; light < 8 && k.light_types[light]; ++light) {
                // The braces keep i, l, att and d local, so the next light's block can declare
                // them again.
                s << "  {\n    const int i = " << light << ";\n    vec3 l; float att = 1.0;\n";
                // Type 3 has a direction only, with no falloff over distance. The sign is turned
                // because l points from the surface to the light.
                if (k.light_types[light] == 3) {
                    s << "    l = -normalize(mat3(u_view) * u_light_direction[i]);\n";
                } else {
                    // u_light_att holds the range, then the constant, linear and squared terms.
                    // Terms 1, 0 and 0.25 at distance 2 give a divisor of 2 and so half strength.
                    // Three zero terms mean full strength, and a range of 0 or less sets no limit.
                    // At distance 0 a fixed direction avoids dividing by zero.
                    s << "    vec3 lp = (u_view * vec4(u_light_position[i], 1.0)).xyz - view_pos.xyz;\n"
                         "    float d = length(lp);\n"
                         "    l = d > 0.0 ? lp / d : vec3(0.0, 0.0, -1.0);\n"
                         "    float denom = u_light_att[i].y + u_light_att[i].z * d + u_light_att[i].w * d * d;\n"
                         "    att = denom > 0.0 ? 1.0 / denom : 1.0;\n"
                         "    if (u_light_att[i].x > 0.0 && d > u_light_att[i].x) att = 0.0;\n";
                    // rho is the cosine between the cone axis and the ray to the vertex. Cosines
                    // fall as angles grow, so ct of the inner cone is the larger: beyond cp the
                    // light is off, inside ct it is full, and between them it fades by the falloff
                    // power. The 1e-6 keeps equal cone angles from dividing by zero.
                    if (k.light_types[light] == 2)
                        s << "    float rho = dot(normalize(mat3(u_view) * u_light_direction[i]), -l);\n"
                             "    float ct = cos(u_light_cone[i].x * 0.5), cp = cos(u_light_cone[i].y * 0.5);\n"
                             "    if (rho <= cp) att = 0.0;\n"
                             "    else if (rho < ct) att *= pow((rho - cp) / max(ct - cp, 1e-6), u_light_cone[i].z);\n";
                }
                // The light's ambient part fades with distance but not with the angle to the
                // surface, so it also reaches vertices turned away.
                s << "    float ndl = max(dot(n, l), 0.0);\n"
                     "    colour += att * (u_material[1].rgb * u_light_ambient[i].rgb + mat_diffuse.rgb * u_light_diffuse[i].rgb * ndl);\n";
                // Highlights use the half vector between the directions to the camera and to the
                // light. The ndl test keeps them off vertices facing away, and the power test
                // avoids pow(0, 0), which is undefined.
                if (k.specular)
                    s << "    if (ndl > 0.0 && u_material[4].x > 0.0) {\n"
                         "      vec3 h = normalize(normalize(-view_pos.xyz) + l);\n"
                         "      spec += att * u_material[2].rgb * u_light_specular[i].rgb * pow(max(dot(n, h), 0.0), u_material[4].x);\n"
                         "    }\n";
                s << "  }\n";
            }
            // The clamp comes after the sum over the lights, so the order of the blocks does not
            // clip the result early. Alpha comes from the diffuse source alone.
            s << "  v_diffuse = vec4(clamp(colour, 0.0, 1.0), mat_diffuse.a);\n"
                 "  v_specular = vec4(clamp(spec, 0.0, 1.0), 0.0);\n";
        } else {
            // Unlit vertices keep the zero specular set at the start of main().
            s << "  v_diffuse = vertex_colour;\n";
        }
        // Distance is depth along the camera axis, and v_fog 1.0 means no fog. Mode 3 is linear:
        // start 10, end 50 and depth 20 give 30 / 40 = 0.75. Modes 1 and 2 are the exponential and
        // squared exponential of density times depth.
        if (k.fog_mode) {
            s << "  float d = abs(view_pos.z);\n";
            if (k.fog_mode == 3) s << "  v_fog = clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 1e-6), 0.0, 1.0);\n";
            if (k.fog_mode == 1) s << "  v_fog = clamp(exp(-u_fog.z * d), 0.0, 1.0);\n";
            if (k.fog_mode == 2) s << "  v_fog = clamp(exp(-(u_fog.z * d) * (u_fog.z * d)), 0.0, 1.0);\n";
        }
    }
    s << "}\n";
    return s.str();
}

// Chains the active stages through the variable current, which starts as the diffuse colour, then
// adds specular, tests alpha and applies fog. The inputs must match the outputs the vertex source
// declares for the same key.
std::string gfx_pipeline_fragment_source(const GfxPipelineKey& k) {
    std::ostringstream s;
    s << kHeader;
    const int stages = gfx_active_stages(k);
    s << "in vec4 v_diffuse;\nin vec4 v_specular;\nin float v_fog;\n";
    for (int i = 0; i < stages; ++i) {
        static const char* samplers[4] = {"", "sampler2D", "samplerCube", "sampler3D"};
        s << "in vec4 v_tex" << i << ";\n";
        // With nothing bound no sampler is declared, and the stage reads constant white in its
        // place, so the bound texture's kind has to be part of the key.
        if (k.texture_kind[i] > 0 && k.texture_kind[i] < 4)
            s << "uniform " << samplers[k.texture_kind[i]] << " u_tex" << i << ";\n";
    }
    s << "uniform vec4 u_tfactor;\nuniform vec3 u_fog_colour;\n"
         "uniform float u_alpha_ref;\nout vec4 frag;\n"
         "void main() {\n"
         "  vec4 diffuse = v_diffuse;\n  vec4 specular_colour = v_specular;\n  vec4 current = diffuse;\n";
    for (int st = 0; st < stages; ++st) {  // a disabled stage turns the later ones off too
        const int* op = k.stage[st];
        const std::string v = "v_tex" + std::to_string(st), unit = "u_tex" + std::to_string(st);
        std::string sample = "vec4(1.0)";
        if (k.texture_kind[st] == 1) {
            const int count = transform_count(op[8]);
            // The index is held at 0 for a count of 0, where the text goes unused. Count 3 with
            // projection at stage 0 gives v_tex0.xy / v_tex0.z.
            const std::string last = v + "." + "xyzw"[count - 1 < 0 ? 0 : count - 1];
            sample = "texture(" + unit + ", " + (transform_projected(op[8]) ? v + ".xy / " + last : v + ".xy") + ")";
        } else if (k.texture_kind[st] == 2 || k.texture_kind[st] == 3) {
            sample = "texture(" + unit + ", " + v + ".xyz)";
        }
        s << "  {\n";
        s << "    vec4 tex" << st << "c = " << sample << ";\n";
        s << "    float texa = tex" << st << "c.a;\n";
        // Colour and alpha are each worked out as a full vec4, so one set of operation texts
        // serves both.
        const std::string ca = operation(op[0], argument(op[1], st), argument(op[2], st), "current");
        // Alpha operations 0 and 1 both keep the alpha of the previous stage.
        const int aop = op[3] == 0 ? 1 : op[3];
        const std::string aa = aop == 1 ? "current" : operation(aop, argument(op[4], st), argument(op[5], st), "current");
        s << "    vec4 c = " << ca << ";\n    vec4 a = " << aa << ";\n";
        // current is replaced only after c and a are done, because both may read the previous
        // stage's value.
        s << "    current = vec4(c.rgb, a.a);\n  }\n";
    }
    // Specular is added once after the last stage and leaves alpha alone, so the alpha test below
    // sees the stages' own result.
    if (k.specular) s << "  current.rgb = clamp(current.rgb + specular_colour.rgb, 0.0, 1.0);\n";
    s << gfx_alpha_test_source(k.alpha_func, "current.a");
    // Pre-transformed vertices get no fog factor from the vertex source, so the blend is left out
    // for them.
    if (k.fog_mode && !k.transformed) s << "  current.rgb = mix(u_fog_colour, current.rgb, v_fog);\n";
    s << "  frag = current;\n}\n";
    return s.str();
}

// Returns statements to paste into main(); alpha is a GLSL expression, not a value.
std::string gfx_alpha_test_source(int compare, const std::string& alpha) {
    // The comparison is of the alpha as the 8-bit value the reference is.
    static const char* tests[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
    // Code 8 passes every pixel and so needs no test, the same as 0 for a disabled test.
    if (compare < 1 || compare >= 8) return {};
    if (compare == 1) return "  discard;\n";
    // The comparison states when a pixel passes, hence the negation. For code 5 with reference
    // 128, alpha 0.5 becomes 128, 128 > 128 fails and the pixel is discarded.
    return "  if (!(floor(" + alpha + " * 255.0 + 0.5) " + tests[compare] + " u_alpha_ref)) discard;\n";
}

// Returns a linked program that the caller must delete, or 0 on failure. GL's log is appended to
// errors, which may be null, so text already there is kept.
unsigned gfx_compile_program(const std::string& vertex, const std::string& fragment, std::string* errors) {
    auto compile = [&](GLenum kind, const std::string& src) -> GLuint {
        GLuint sh = gl.CreateShader(kind);
        const char* text = src.c_str();
        gl.ShaderSource(sh, 1, &text, nullptr);
        gl.CompileShader(sh);
        GLint ok = 0;
        gl.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetShaderInfoLog(sh, sizeof log, nullptr, log);
            if (errors) *errors += log;
            gl.DeleteShader(sh);
            return 0;
        }
        return sh;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    // The fragment shader is not compiled once the vertex shader has failed, so a failure leaves
    // at most the vertex shader to delete.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment) : 0;
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        return 0;
    }
    const GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    // A name's index is its attribute location, as returned by gfx_element_location().
    const char* names[kGfxAttributeCount] = {"a_position", "a_normal",  "a_colour",      "a_tex0",
                                             "a_tex1",     "a_tex2",    "a_tangent",     "a_binormal",
                                             "a_blendweight", "a_blendindices"};
    // Bindings take effect at the next link, so they must come before LinkProgram. GL allows
    // binding names the shader does not use.
    for (GLuint i = 0; i < GLuint(kGfxAttributeCount); ++i) gl.BindAttribLocation(p, i, names[i]);
    gl.LinkProgram(p);
    // GL keeps an attached shader alive until its program goes, so deleting here leaves the
    // program to own both.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
        if (errors) *errors += log;
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

GfxD3DPipeline::~GfxD3DPipeline() { release(); }

// Needs the context the programs were made in. Entries of failed builds hold name 0, which
// DeleteProgram ignores. last_program_ points into programs_ and must be cleared with it, or the
// next use() could follow a dead pointer.
void GfxD3DPipeline::release() {
    for (auto& [key, program] : programs_) gl.DeleteProgram(program.name);
    programs_.clear();
    last_program_ = nullptr;
}

namespace {
// Reorders a packed 0xAARRGGBB colour to r, g, b, a, the order the shaders read.
void colour4(uint32_t argb, float* out) {
    out[0] = float(argb >> 16 & 0xff) / 255.0f;
    out[1] = float(argb >> 8 & 0xff) / 255.0f;
    out[2] = float(argb & 0xff) / 255.0f;
    out[3] = float(argb >> 24 & 0xff) / 255.0f;
}
void value4(const GfxColourValue& c, float* out) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
}  // namespace

// Makes the program for this vertex format and the current device state the one in use, with its
// uniforms brought up to date. Call it after the states, textures and matrices of the draw are
// set.
void GfxD3DPipeline::use(uint32_t fvf) {
    GfxD3D& d = device_;
    const GfxFvfLayout layout = gfx_fvf_layout(fvf);
    GfxPipelineKey k;
    k.transformed = layout.transformed;
    k.normal = layout.normal;
    k.diffuse = layout.diffuse;
    k.tex_sets = layout.tex_sets;
    k.lighting = !layout.transformed && d.states[GfxState_Lighting].applied == 1;
    if (k.lighting) {
        // The filter, the order and the limit of eight must match the gathering loop in
        // send_uniforms(): slot n of the key decides the code that reads slot n of the light
        // arrays. Types other than 2 and 3 count as 1.
        int n = 0;
        for (const auto& [id, l] : d.lights_)
            if (l.enabled && n < 8) k.light_types[n++] = l.type == 3 ? 3 : l.type == 2 ? 2 : 1;
    }
    k.colour_vertex = d.states[GfxState_ColorVertex].applied == 1;
    // Without lighting the specular output stays zero, so adding it would only create a second
    // program with the same result.
    k.specular = k.lighting && d.fixed_.specular_direct;
    k.normalize = d.states[GfxState_NormalizeNormals].applied == 1;
    // A mode left set while fog is off goes in as 0, as does an unused alpha comparison, so
    // neither adds programs.
    k.fog_mode = d.states[GfxState_FogEnable].applied == 1 ? d.fixed_.fog_mode : 0;
    k.alpha_func = d.fixed_.alpha_test ? d.fixed_.alpha_func : 0;
    // The vertex source has inputs for three coordinate sets, so the sizes of later ones do not
    // matter.
    for (int i = 0; i < 3 && i < layout.tex_sets; ++i) k.tex_size[i] = layout.tex_size[i];
    for (int st = 0; st < kGfxStageCount; ++st) {
        const auto& s = d.fixed_.stages[st];
        // Later stages keep their default values in the key, so settings behind a disabled stage
        // do not lead to more programs.
        if (s.colour_op <= 1) break;
        const int v[9] = {s.colour_op, s.colour_arg1, s.colour_arg2, s.alpha_op,       s.alpha_arg1,
                          s.alpha_arg2, s.tex_index,  s.tex_gen,    s.transform_flags};
        // The order is the one the source generators index by: 0 to 5 for operations and
        // arguments, 6 to 8 for coordinates.
        std::copy(v, v + 9, k.stage[st]);
        const unsigned target = d.bound_targets_[st];
        k.texture_kind[st] = d.bound_textures_[st] == 0 ? 0
                             : target == GL_TEXTURE_CUBE_MAP ? 2
                             : target == GL_TEXTURE_3D      ? 3
                                                            : 1;
    }
    // Draws in a row with the same key skip the hash lookup.
    if (!last_program_ || !(k == last_key_)) {
        last_program_ = &program_for(k);
        last_key_ = k;
    }
    Program& prog = *last_program_;
    gl.UseProgram(prog.name);
    // After a failed build name is 0: no program is in use and no uniforms are sent.
    if (prog.name) send_uniforms(prog, k.lighting);
}

// Programs are built at first use and kept. A failed build is stored too, with name 0, so it is
// not compiled again at each draw.
GfxD3DPipeline::Program& GfxD3DPipeline::program_for(const GfxPipelineKey& k) {
    auto it = programs_.find(k);
    if (it != programs_.end()) return it->second;
    std::string errors;
    Program prog;
    prog.name = gfx_compile_program(gfx_pipeline_vertex_source(k), gfx_pipeline_fragment_source(k), &errors);
    // The names follow the order of the Uniform values, which index prog.location.
    static const char* names[uniform_count] = {
        "u_world", "u_view", "u_proj", "u_viewport", "u_depth01", "u_texmat", "u_tfactor", "u_alpha_ref",
        "u_fog", "u_fog_colour", "u_material", "u_ambient", "u_light_diffuse",
        "u_light_specular", "u_light_ambient", "u_light_position", "u_light_direction", "u_light_att",
        "u_light_cone"};
    for (int i = 0; i < uniform_count; ++i) prog.location[i] = prog.name ? gl.GetUniformLocation(prog.name, names[i]) : -1;
    if (prog.name) {
        // Stage samplers and the depth range never change for a program.
        gl.UseProgram(prog.name);
        // Stage i samples texture unit i. The location is -1 for a stage that is inactive or has
        // no texture bound.
        for (int i = 0; i < kGfxStageCount; ++i) {
            const int sampler = gl.GetUniformLocation(prog.name, ("u_tex" + std::to_string(i)).c_str());
            if (sampler >= 0) gl.Uniform1i(sampler, i);
        }
        gl.Uniform1i(prog.location[u_depth01], device_.context_->has_clip_control() ? 1 : 0);
    }
    // The stored entry is returned by reference, so what send_uniforms() records in it lasts from
    // draw to draw.
    return programs_.emplace(k, prog).first->second;
}

namespace {
// Copies `count` values into the sent copy; true when any changed (or the
// program has had nothing yet).
template <typename T>
bool changed(T* sent, const T* now, size_t count, bool fresh) {
    // A fresh program has received nothing, so values equal to the initial sent copy still have to
    // go out.
    if (!fresh && std::equal(now, now + count, sent)) return false;
    std::copy(now, now + count, sent);
    return true;
}
}  // namespace

// GL keeps uniform values per program, so each has its own sent copy. prog must be the program in
// use, as the Uniform calls act on that one.
void GfxD3DPipeline::send_uniforms(Program& prog, bool lighting) {
    GfxD3D& d = device_;
    Sent& sent = prog.sent;
    // Read before it is cleared, because the whole call needs the old value.
    const bool fresh = prog.fresh;
    prog.fresh = false;
    auto loc = [&](Uniform u) { return prog.location[u]; };
    auto matrix = [&](Uniform u, kvMatrix& was, const kvMatrix& now) {
        // The location is tested first, so values the program does not use are not compared. GL
        // reads the 16 floats column by column.
        if (loc(u) >= 0 && changed(was.m, now.m, 16, fresh)) gl.UniformMatrix4fv(loc(u), 1, GL_FALSE, now.m);
    };
    matrix(u_world, sent.world, d.sent_mwm_);
    matrix(u_view, sent.view, d.sent_wvm_);
    matrix(u_proj, sent.proj, d.sent_pm_);
    // Left, top, width and height, matching the xy and zw the vertex source reads.
    const float vp[4] = {float(d.device_viewport_.left), float(d.device_viewport_.top),
                         float(d.device_viewport_.right - d.device_viewport_.left),
                         float(d.device_viewport_.bottom - d.device_viewport_.top)};
    if (loc(u_viewport) >= 0 && changed(sent.viewport, vp, 4, fresh)) gl.Uniform4fv(loc(u_viewport), 1, vp);
    if (loc(u_texmat) >= 0) {
        // The matrices go as one block: a change to one sends them together. The array length of 8
        // in the vertex source is tied to kGfxStageCount.
        float texmat[16 * kGfxStageCount];
        for (int i = 0; i < kGfxStageCount; ++i)
            std::copy(d.fixed_.texture_matrix[i].m, d.fixed_.texture_matrix[i].m + 16, texmat + 16 * i);
        if (changed(sent.texmat, texmat, 16 * kGfxStageCount, fresh))
            gl.UniformMatrix4fv(loc(u_texmat), kGfxStageCount, GL_FALSE, texmat);
    }
    float tf[4];
    colour4(d.fixed_.texture_factor, tf);
    if (loc(u_tfactor) >= 0 && changed(sent.tfactor, tf, 4, fresh)) gl.Uniform4fv(loc(u_tfactor), 1, tf);
    // Kept in 0 to 255 units, because the alpha test scales the pixel's alpha to the same range.
    const float ref = float(d.fixed_.alpha_ref & 0xff);
    if (loc(u_alpha_ref) >= 0 && changed(&sent.alpha_ref, &ref, 1, fresh)) gl.Uniform1f(loc(u_alpha_ref), ref);
    const float fog[4] = {d.fixed_.fog_start, d.fixed_.fog_end, d.fixed_.fog_density, 0};
    if (loc(u_fog) >= 0 && changed(sent.fog, fog, 4, fresh)) gl.Uniform4fv(loc(u_fog), 1, fog);
    float fc[4];
    colour4(d.fixed_.fog_colour, fc);
    if (loc(u_fog_colour) >= 0 && changed(sent.fog_colour, fc, 4, fresh)) gl.Uniform3fv(loc(u_fog_colour), 1, fc);
    // Lighting is part of the key, so a program that returns here does so at every draw, and
    // clearing fresh loses none of the light values below.
    if (!lighting) return;
    float mat[20];
    value4(d.material_.diffuse, mat);
    value4(d.material_.ambient, mat + 4);
    value4(d.material_.specular, mat + 8);
    value4(d.material_.emissive, mat + 12);
    mat[16] = d.material_.power;
    mat[17] = mat[18] = mat[19] = 0;
    if (changed(sent.material, mat, 20, fresh)) gl.Uniform4fv(loc(u_material), 5, mat);
    float amb[4];
    colour4(uint32_t(d.states[GfxState_Ambient].applied), amb);
    if (changed(sent.ambient, amb, 4, fresh)) gl.Uniform4fv(loc(u_ambient), 1, amb);
    // The light table mostly stays as it is for a whole frame of draws.
    if (!fresh && sent.lights_serial == d.lights_serial_) return;
    // The number is noted per program, so one that sat unused while lights changed still sees a
    // difference at its next draw.
    sent.lights_serial = d.lights_serial_;
    int count = 0;
    float dif[32] = {}, spe[32] = {}, amb_l[32] = {}, pos[24] = {}, dir[24] = {}, att[32] = {}, cone[32] = {};
    // Packs the enabled lights without gaps in the same order as use(), so slots line up with the
    // key's types. Slots left over stay zero and compare equal from one call to the next.
    for (const auto& [id, l] : d.lights_) {
        if (!l.enabled || count >= 8) continue;
        value4(l.diffuse, dif + 4 * count);
        value4(l.specular, spe + 4 * count);
        value4(l.ambient, amb_l + 4 * count);
        pos[3 * count] = l.position.x, pos[3 * count + 1] = l.position.y, pos[3 * count + 2] = l.position.z;
        dir[3 * count] = l.direction.x, dir[3 * count + 1] = l.direction.y, dir[3 * count + 2] = l.direction.z;
        att[4 * count] = l.range, att[4 * count + 1] = l.att0, att[4 * count + 2] = l.att1, att[4 * count + 3] = l.att2;
        cone[4 * count] = l.theta, cone[4 * count + 1] = l.phi, cone[4 * count + 2] = l.falloff;
        ++count;
    }
    // Eight elements are sent although the shader may declare fewer; GL ignores those past the end
    // of a uniform array. Each array is compared on its own, so moving a light does not send its
    // colours again.
    if (changed(sent.light_diffuse, dif, 32, fresh)) gl.Uniform4fv(loc(u_light_diffuse), 8, dif);
    if (changed(sent.light_specular, spe, 32, fresh)) gl.Uniform4fv(loc(u_light_specular), 8, spe);
    if (changed(sent.light_ambient, amb_l, 32, fresh)) gl.Uniform4fv(loc(u_light_ambient), 8, amb_l);
    if (changed(sent.light_position, pos, 24, fresh)) gl.Uniform3fv(loc(u_light_position), 8, pos);
    if (changed(sent.light_direction, dir, 24, fresh)) gl.Uniform3fv(loc(u_light_direction), 8, dir);
    if (changed(sent.light_att, att, 32, fresh)) gl.Uniform4fv(loc(u_light_att), 8, att);
    if (changed(sent.light_cone, cone, 32, fresh)) gl.Uniform4fv(loc(u_light_cone), 8, cone);
}
