// Our effect layer: a text file of GLSL sections with techniques and passes,
// and named parameters that are set on the CPU and committed to the pass's
// program. The file format:
//   @common              GLSL put in front of every shader of the file
//   @vertex <name>       a vertex shader
//   @fragment <name>     a fragment shader
//   @technique <Name>    starts a technique
//   @pass <vertex> <fragment>   one pass of the technique
//   @switch <Name>...    boolean parameters compiled into the programs as
//                        constants: a pass has a program for each set of
//                        switches drawn with, built at its first draw
// Every pass applies the device's alpha test to its fragments' alpha, as the
// fixed-function programs do: a program for each comparison drawn with.
// Vertex inputs are a_position, a_normal, a_colour, a_tex0, a_tex1, a_tex2,
// a_tangent, a_binormal, a_blendweight and a_blendindices.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"

struct EffectSource {
    struct Shader {
        bool vertex = true;
        std::string name;
        std::string code;
    };
    struct Technique {
        std::string name;
        std::vector<std::pair<std::string, std::string>> passes;  // vertex, fragment names
    };
    std::string common;
    std::vector<Shader> shaders;
    std::vector<Technique> techniques;
    std::vector<std::string> switches;
};

// False with a reason when a directive is unknown, a pass names a missing
// shader, a technique has no pass, or there are more than 32 switches.
bool effect_parse(const std::string& text, EffectSource& out, std::string* reason = nullptr);

class effect_interface {
public:
    // Compiles every pass of every technique; false with the compiler's text.
    bool Create(const EffectSource& source, std::string* errors);
    // Compiles one vertex and one (optional) fragment shader by name.
    bool CreatePair(const EffectSource& source, const std::string& vertex, const std::string& fragment,
                    std::string* errors);
    ~effect_interface();
    void Release();

    bool SetTechnique(const char* name);
    int PassCount() const;
    // Makes the pass's program current and commits the parameters to it.
    bool BeginPass(int pass);
    void EndPass();
    void CommitChanges();

    void SetMatrix(const char* name, const kvMatrix& m);
    void SetFloat(const char* name, float v);
    void SetVector(const char* name, const float v[4]);
    void SetVectorArray(const char* name, const float* v, int count);
    void SetBool(const char* name, bool v);
    void SetInt(const char* name, int v);
    // A texture id of the device.
    void SetTexture(const char* name, int texture);

    // The effect whose pass is in progress (draws that keep the current shader use it).
    static effect_interface* Active();
    // Makes the pass's program current again after other drawing changed it.
    void Rebind();

private:
    struct Param {
        enum Kind { matrix, floats, integer, texture } kind = floats;
        std::vector<float> values;
        int integer_value = 0;
        unsigned serial = 1;  // bumped when the value changes
    };
    // What a pass's program holds of one parameter: its location (-2 not yet
    // looked up) and the serial of the value last sent to it.
    struct Uniform {
        int location = -2;
        unsigned serial = 0;
    };
    // One program of a pass, for one set of switches (bit k: switch k on)
    // and one alpha test comparison (0 none).
    struct Variant {
        uint32_t switches = 0;
        int alpha_compare = 0;
        unsigned program = 0;
        std::vector<Uniform> uniforms;  // by parameter index
        Uniform alpha_ref;              // its serial: the reference last sent
    };
    struct Pass {
        std::string vertex, fragment;
        std::vector<Variant> variants;  // the first has every switch off
    };
    struct Technique {
        std::string name;
        std::vector<Pass> passes;
    };
    bool build(const std::string& vertex, const std::string& fragment, uint32_t switches, int alpha_compare,
               Variant& out, std::string* errors);
    // The program of the pass in progress for the switches and the device's
    // alpha test as they are now.
    Variant& current_variant();
    void send_alpha_reference(Variant& variant);
    uint32_t switch_mask() const;
    void find_switches();

    // A uniform branch costs a software rasteriser both of its sides on
    // every pixel; a switch drops the side not taken from the program.
    EffectSource source_;
    std::vector<size_t> switch_params_;  // parameter index of each switch
    unsigned bound_program_ = 0;         // the program this effect made current last
    std::vector<Technique> techniques_;
    int technique_ = 0;
    int pass_ = -1;
    Param& param(const char* name);

    // Looked up by the callers' texts without making a string of each: a
    // lit draw sets half a dozen parameters by name, so a hash beats a tree
    // of string comparisons.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> param_index_;
    std::vector<std::string> param_names_;
    std::vector<Param> params_;
};
