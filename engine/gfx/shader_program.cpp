/*
 * Turns shader source into an effect_interface and steps draws through its passes. Both
 * constructors load the program and register it with g_gfx when there is a device; the destructor
 * undoes both. Load can be repeated because Release drops the compiled effect_ but keeps the names
 * and the vertex declaration. With effect_ null, Begin still sets that declaration, while End and
 * SetTechnique do nothing. A source that is found but does not compile ends the process.
 */
#include "engine/gfx/shader_program.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/gfx/gfx.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/kv_debug_log.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "shell/fatal_error.h"
#include "shell/files/vfs.h"

ShaderProgram::ShaderProgram(const char*, const char* source, const char* vertex_entry, const char* vertex_profile,
                             bool has_pixel_shader, const char* pixel_entry, const char* pixel_profile)
    : source_(source ? source : ""), vertex_entry_(vertex_entry ? vertex_entry : ""),
      vertex_profile_(vertex_profile ? vertex_profile : ""), has_pixel_shader_(has_pixel_shader),
      pixel_entry_(pixel_entry ? pixel_entry : ""), pixel_profile_(pixel_profile ? pixel_profile : "") {
    Load();
    register_with_device();
}

ShaderProgram::ShaderProgram(const char* effect_file) : source_(effect_file ? effect_file : ""), is_effect_(true) {
    Load();
    register_with_device();
}

ShaderProgram::~ShaderProgram() {
    Release();
    if (g_gfx) g_gfx->UnregisterShaderProgram(this);
}

void ShaderProgram::register_with_device() {
    if (g_gfx) g_gfx->RegisterShaderProgram(this);
}

void ShaderProgram::Release() {
    delete effect_;
    effect_ = nullptr;
    in_effect_ = false;
}

namespace {

// The program's source text: our own file shipped beside the program first,
// since a data tree's file of that name holds another device's code; the
// data tree only for a name we do not ship.
std::optional<std::string> program_text(const std::string& name) {
    const std::string shipped = platform::program_directory() + "/" + platform::path_from_game(name);
    // A shipped file that is found but cannot be read falls through to the data tree.
    if (const std::optional<std::string> found = platform::path_find_nocase(shipped); found && !name.empty())
        if (const auto bytes = platform::file_read_all(*found)) return std::string(bytes->begin(), bytes->end());
    vfs_file file(name.c_str());
    const uint8_t* data = file.IsOpen() ? file.ReadAll() : nullptr;
    if (!data) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(data), size_t(file.Length()));
}

}  // namespace

void ShaderProgram::Load() {
    // Released first, so that a reload does not leak the old effect and a missing file leaves
    // effect_ null.
    Release();
    const std::optional<std::string> source = program_text(source_);
    if (!source) {
        // A missing program is not fatal: the fixed-function pipeline draws instead.
        g_kv_debug_log.Printf("Shader %s not found!", source_.c_str());
        return;
    }
    const std::string& text = *source;
    EffectSource src;
    std::string errors;
    // Held in a local until every step has succeeded: effect_ is set only at the end, and each
    // failure path deletes this object.
    auto* e = new effect_interface;
    if (is_effect_) {
        if (!effect_parse(text, src, &errors) || !e->Create(src, &errors)) {
            delete e;
            g_kv_debug_log.Printf("Failed to create effect %s\n", source_.c_str());
            fatal_error("FATAL ERROR! Failed to create effect");
            std::exit(1);
        }
    } else {
        // The vertex entry alone first, so that a failure names the shader that failed.
        const bool vertex_ok = effect_parse(text, src, &errors) && e->CreatePair(src, vertex_entry_, "", &errors);
        if (!vertex_ok) {
            delete e;
            g_kv_debug_log.Printf("Couldn't compile shader %s", vertex_entry_.c_str());
            g_kv_debug_log.Printf("errors: %s", errors.c_str());
            g_kv_debug_log.Printf("Failed to create vertex shader %s\n", vertex_entry_.c_str());
            fatal_error("FATAL ERROR! Failed to create vertex shader");
            std::exit(1);
        }
        // The pixel entry is compiled only when the program has one (every device here can run it).
        auto pixel_ok = [&] {
            // Looks for the name among the parsed pixel shaders first, so that a missing one gets
            // a message of its own in the log; a hit builds the pair again, now with both entries.
            for (const EffectSource::Shader& shader : src.shaders)
                if (!shader.vertex && shader.name == pixel_entry_) return e->CreatePair(src, vertex_entry_, pixel_entry_, &errors);
            errors += "no pixel shader named " + pixel_entry_;
            return false;
        };
        if (has_pixel_shader_ && !pixel_ok()) {
            delete e;
            g_kv_debug_log.Printf("couldn't compile pixel shader %s", pixel_entry_.c_str());
            g_kv_debug_log.Printf("errors: %s", errors.c_str());
            g_kv_debug_log.Printf("Failed to create pixel shader %s\n", pixel_entry_.c_str());
            fatal_error("FATAL ERROR! Failed to create pixel shader");
            std::exit(1);
        }
    }
    effect_ = e;
}

int ShaderProgram::CreateVertexDeclaration(const GfxVertexElement* elements, int count) {
    if (!elements || count < 0) {
        g_kv_debug_log.Print("kvGFX2: Unable to create vertex declaration!\n");
        return -1;
    }
    // Copies the elements, so the caller's array need not outlive the call; a count of 0 removes
    // the declaration.
    declaration_.assign(elements, elements + count);
    return 0;
}

// Returns the pass count for pass 0 of an effect, -1 for its later passes, and 0 for a shader pair
// or while nothing is loaded. An effect with three passes is drawn with Begin(0), which returns 3,
// then Begin(1), Begin(2) and End. Each later Begin closes the pass before it, so pass 0 has to
// come first.
int ShaderProgram::Begin(int pass) {
    // The declaration is set every time, null when the program has none.
    if (auto* device = dynamic_cast<GfxD3D*>(g_gfx))
        device->SetVertexDeclaration(declaration_.empty() ? nullptr : declaration_.data(), int(declaration_.size()));
    if (!effect_) return 0;
    if (!is_effect_) {
        effect_->BeginPass(0);
        return 0;
    }
    if (pass == 0) {
        in_effect_ = true;
        effect_->BeginPass(0);
        return effect_->PassCount();
    }
    effect_->EndPass();
    effect_->BeginPass(pass);
    return -1;
}

void ShaderProgram::End() {
    if (!effect_) return;
    effect_->EndPass();
    in_effect_ = false;
}

void ShaderProgram::SetTechnique(const char* name) {
    // The call is ignored for a shader pair and while nothing is loaded.
    if (effect_ && is_effect_) effect_->SetTechnique(name);
}
