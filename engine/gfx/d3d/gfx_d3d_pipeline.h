// Fixed-function emulation: one GLSL program per combination of vertex layout
// and the states that change the shading (lighting, fog, alpha test, texture
// stage operations), generated on first use and cached.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/gfx/math/kv_matrix.h"

class GfxD3D;

// Texture blend stages of the fixed-function emulation (and texture units).
constexpr int kGfxStageCount = 8;

// The parts of a vertex layout the shaders read, from a flexible vertex format code.
struct GfxFvfLayout {
    bool transformed = false;  // x, y, z, rhw in screen pixels
    bool normal = false, diffuse = false, specular = false;
    int tex_sets = 0;
    int tex_size[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    int offset_normal = 0, offset_diffuse = 0, offset_specular = 0, offset_tex[8] = {};
    int stride = 0;
};
GfxFvfLayout gfx_fvf_layout(uint32_t fvf);

struct GfxVertexElement;
// Attribute locations of the vertex inputs every program of the device uses:
// a_position, a_normal, a_colour, a_tex0..a_tex2, a_tangent, a_binormal,
// a_blendweight, a_blendindices.
constexpr int kGfxAttributeCount = 10;
// Where a declaration element goes (-1: not read), from its usage and index.
int gfx_element_location(const GfxVertexElement& e);
// The FVF code with the shading inputs a declaration gives (position or
// transformed position, normal, colour, texture sets), so the fixed-function
// programs can draw its vertices.
uint32_t gfx_declaration_fvf(const GfxVertexElement* elements, int count);

struct GfxPipelineKey {
    bool transformed = false, normal = false, diffuse = false;
    int tex_sets = 0;
    bool lighting = false, colour_vertex = false, specular = false, normalize = false;
    int fog_mode = 0;     // 0 off
    int alpha_func = 0;   // 0 no alpha test
    int tex_size[3] = {2, 2, 2};  // components of the vertex's coordinate sets
    // Per stage up to the first disabled one (the rest stay zero): colour op,
    // arg1, arg2, alpha op, arg1, arg2, coordinate set, coordinate generation,
    // texture transform flags.
    int stage[kGfxStageCount][9] = {};
    int texture_kind[kGfxStageCount] = {};  // 0 none, 1 2D, 2 cube, 3 volume
    // With lighting: the enabled lights in order, 1 point, 2 spot, 3
    // directional (0 ends the list), so each light's code is written for its type.
    int light_types[8] = {};
    bool operator==(const GfxPipelineKey&) const = default;
};
struct GfxPipelineKeyHash {
    size_t operator()(const GfxPipelineKey& key) const;
};
// Stages the key runs: those before the first disabled colour operation.
int gfx_active_stages(const GfxPipelineKey& key);

// Generated vertex and fragment source of a key (without compiling).
std::string gfx_pipeline_vertex_source(const GfxPipelineKey& key);
std::string gfx_pipeline_fragment_source(const GfxPipelineKey& key);

// The device's alpha test as a program applies it to its output's alpha
// (`alpha`, a GLSL expression) against the uniform u_alpha_ref (0-255):
// GLSL lines that discard the fragment when the comparison (D3D codes 1-8)
// fails. Empty for no test (0) and for "always" (8).
std::string gfx_alpha_test_source(int compare, const std::string& alpha);

// Compiles a vertex and fragment pair with the fixed attribute locations;
// 0 with the log in errors on failure.
unsigned gfx_compile_program(const std::string& vertex, const std::string& fragment, std::string* errors);

class GfxD3DPipeline {
public:
    explicit GfxD3DPipeline(GfxD3D& device) : device_(device) {}
    ~GfxD3DPipeline();
    // Makes the program of the current state current and sets its uniforms.
    void use(uint32_t fvf);
    void release();
    size_t program_count() const { return programs_.size(); }

private:
    enum Uniform {
        u_world, u_view, u_proj, u_viewport, u_depth01, u_texmat, u_tfactor, u_alpha_ref, u_fog, u_fog_colour,
        u_material, u_ambient, u_light_diffuse, u_light_specular, u_light_ambient,
        u_light_position, u_light_direction, u_light_att, u_light_cone, uniform_count
    };
    // What a program was last given, so a draw sends only what changed.
    struct Sent {
        kvMatrix world, view, proj;
        float viewport[4];
        float texmat[16 * kGfxStageCount];
        float tfactor[4], fog[4], fog_colour[4];
        float alpha_ref;
        float material[20], ambient[4];
        uint64_t lights_serial;  // the device's light table these were sent from
        float light_diffuse[32], light_specular[32], light_ambient[32], light_position[24], light_direction[24],
            light_att[32], light_cone[32];
    };
    struct Program {
        unsigned name = 0;
        int location[uniform_count] = {};
        bool fresh = true;  // nothing sent yet
        Sent sent;
    };
    Program& program_for(const GfxPipelineKey& key);
    void send_uniforms(Program& program, bool lighting);

    GfxD3D& device_;
    std::unordered_map<GfxPipelineKey, Program, GfxPipelineKeyHash> programs_;
    // The last key and its program: consecutive draws mostly share their state.
    GfxPipelineKey last_key_;
    Program* last_program_ = nullptr;
};
