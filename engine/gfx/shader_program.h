// A programmable-pipeline program: an effect file, or a vertex shader with an
// optional pixel shader from one source file. Every program registers with
// the device, which releases it before a reset and loads it again after.
#pragma once
#include <string>
#include <vector>

#include "engine/gfx/effect_interface.h"

// One element of a vertex declaration (stream offset, type, usage).
struct GfxVertexElement {
    int stream = 0, offset = 0, type = 0, method = 0, usage = 0, usage_index = 0;
};

class ShaderProgram;

// The vertex shader of a shader pair as draws take it (DrawIndexedWithShader,
// DrawUserPrimitiveB): drawing with it makes the pair's program current, its
// pixel shader with it.
struct GfxVertexShader {
    ShaderProgram* program = nullptr;
};

class ShaderProgram {
public:
    // Shader pair: the display name is not kept.
    ShaderProgram(const char* display_name, const char* source, const char* vertex_entry, const char* vertex_profile,
                  bool has_pixel_shader, const char* pixel_entry, const char* pixel_profile);
    explicit ShaderProgram(const char* effect_file);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Load();
    void Release();
    int CreateVertexDeclaration(const GfxVertexElement* elements, int count);
    int Begin(int pass);
    void End();
    void SetTechnique(const char* name);
    static void Delete(ShaderProgram* program) { delete program; }

    // The effect, or null while released or when the file was missing.
    effect_interface* Effect() { return effect_; }
    bool IsEffect() const { return is_effect_; }
    bool HasVertexDeclaration() const { return !declaration_.empty(); }
    // The pair's vertex shader; null for an effect or while nothing is loaded.
    GfxVertexShader* VertexShader() { return effect_ && !is_effect_ ? &vertex_shader_ : nullptr; }
    const std::string& SourceFile() const { return source_; }

private:
    void register_with_device();

    effect_interface* effect_ = nullptr;  // effect form, or the compiled pair
    GfxVertexShader vertex_shader_{this};
    std::vector<GfxVertexElement> declaration_;
    std::string source_;
    std::string vertex_entry_, vertex_profile_;
    bool has_pixel_shader_ = false;
    std::string pixel_entry_, pixel_profile_;
    bool is_effect_ = false;
    bool in_effect_ = false;
};
