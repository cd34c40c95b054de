/*
 * Turns sectioned GLSL text into programs and holds named parameter values on the CPU until a pass
 * sends them. effect_parse fills an EffectSource, Create or CreatePair compiles it with all
 * switches off and no alpha test, and the setters only store values and bump serials. BeginPass
 * picks the program for the current switches and the device's alpha test, makes it current and
 * sends what changed. Values set after that reach the program only through another CommitChanges
 * or Rebind, so that call has to come before the draw. One file-wide pointer names the effect
 * whose pass is in progress.
 */
#include "engine/gfx/effect_interface.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <string_view>

#include "engine/gfx/gfx.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/d3d/gfx_d3d_pipeline.h"
#include "platform/gl_api.h"

using platform::gl;

namespace {
// Not owned. EndPass and Release clear it only when it still points at their own object, so ending
// one effect leaves another's pass in progress.
effect_interface* g_active = nullptr;

// The device's alpha test comparison (0 none, as for "always") and reference.
int device_alpha_compare(int* reference) {
    // Without a GfxD3D device the result is 0 and reference is not written, so callers set it
    // beforehand.
    const auto* device = dynamic_cast<const GfxD3D*>(g_gfx);
    if (!device) return 0;
    const int compare = device->AlphaTestEnabled() ? device->AlphaTestFunction() : 0;
    *reference = device->AlphaTestReference();
    // Values outside 1 to 7 all become 0, so a comparison of 8 shares the program without a test
    // instead of compiling its own.
    return compare >= 1 && compare < 8 ? compare : 0;
}

// The name of a fragment shader's colour output (its first vec4 output), empty without one.
std::string colour_output(const std::string& code) {
    // Static, so the pattern is compiled once. A precision word is optional, but the declaration
    // must hold one name: "out vec4 a, b;" does not match.
    static const std::regex declaration(R"(\bout\s+(?:(?:lowp|mediump|highp)\s+)?vec4\s+(\w+)\s*;)");
    std::smatch m;
    return std::regex_search(code, m, declaration) ? m[1].str() : std::string();
}

// The fragment shader with the alpha test after its own main: the effect's
// main runs under another name, then the test reads what it wrote.
std::string with_alpha_test(const std::string& code, int compare) {
    const std::string output = colour_output(code);
    // With no output to read there is nothing to test; the program then lacks u_alpha_ref, which
    // send_alpha_reference tolerates.
    if (compare == 0 || output.empty()) return code;
    // The macro renames the effect's main, and #undef has to come before the real main or that one
    // would be renamed too. For an output named colour the test reads colour.a.
    return "#define main effect_main\n" + code + "\n#undef main\nuniform float u_alpha_ref;\nvoid main() {\n  effect_main();\n" +
           gfx_alpha_test_source(compare, output + ".a") + "}\n";
}

// Dropping the carriage return lets files with Windows line ends parse. The second search always
// finds something, because the first one did.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
}  // namespace

// Sections are read in one pass and shader names are checked afterwards. out is emptied first, and
// after a failure it holds whatever was read up to there.
bool effect_parse(const std::string& text, EffectSource& out, std::string* reason) {
    out = EffectSource{};
    std::istringstream in(text);
    std::string line;
    // Where plain lines go, null outside a section. It can point into out.shaders, which may
    // reallocate when a shader is added, so it is aimed again right after each push_back.
    std::string* body = nullptr;
    int number = 0;
    // Line numbers count from 1. The checks after the loop report the last line read, not the line
    // of the faulty technique.
    auto fail = [&](const std::string& why) {
        if (reason) *reason = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] != '@') {
            // The untrimmed line is kept, blank ones included. Comment lines are dropped only
            // outside a section; inside one they belong to the shader.
            if (body) *body += line + "\n";
            else if (!t.empty() && t.rfind("//", 0) != 0) return fail("text outside a section");
            continue;
        }
        std::istringstream words(t.substr(1));
        std::string directive, a, b;
        // Missing words stay empty and further ones are ignored, so "@pass v" gives a pass with an
        // empty fragment name.
        words >> directive >> a >> b;
        if (directive == "common") {
            // A second @common section adds to the first.
            body = &out.common;
        } else if (directive == "vertex" || directive == "fragment") {
            if (a.empty()) return fail("shader without a name");
            out.shaders.push_back({directive == "vertex", a, {}});
            body = &out.shaders.back().code;
        } else if (directive == "technique") {
            if (a.empty()) return fail("technique without a name");
            out.techniques.push_back({a, {}});
            body = nullptr;
        } else if (directive == "pass") {
            if (out.techniques.empty()) return fail("pass outside a technique");
            out.techniques.back().passes.emplace_back(a, b);
            body = nullptr;
        } else if (directive == "switch") {
            // Read again from behind the directive, since a and b would hold just two names.
            std::istringstream names(t.substr(1 + directive.size()));
            for (std::string name; names >> name;) out.switches.push_back(name);
            // Each switch needs its own bit in the 32-bit mask built by switch_mask.
            if (out.switches.size() > 32) return fail("more than 32 switches");
            body = nullptr;
        } else {
            return fail("unknown directive @" + directive);
        }
    }
    // Searched after the whole text is read, so a pass may stand before its shaders. The vertex
    // flag is part of the match, so a vertex and a fragment shader can share a name.
    auto find = [&](const std::string& name, bool vertex) {
        for (const auto& s : out.shaders)
            if (s.name == name && s.vertex == vertex) return true;
        return false;
    };
    for (const auto& tech : out.techniques) {
        if (tech.passes.empty()) return fail("technique " + tech.name + " has no pass");
        // The fragment name may be empty, and build then supplies a shader. An empty vertex name
        // fails, as no shader has one.
        for (const auto& [v, f] : tech.passes)
            if (!find(v, true) || (!f.empty() && !find(f, false)))
                return fail("technique " + tech.name + " names a missing shader");
    }
    return true;
}

effect_interface* effect_interface::Active() { return g_active; }

effect_interface::~effect_interface() { Release(); }

// Frees the programs, so the GL context must be current. Parameters and their values survive, and
// since the record of what was sent goes with the variants, new programs receive every value
// afresh.
void effect_interface::Release() {
    if (g_active == this) g_active = nullptr;
    for (auto& t : techniques_)
        for (auto& p : t.passes)
            for (auto& v : p.variants)
                if (v.program) gl.DeleteProgram(v.program);
    techniques_.clear();
    bound_program_ = 0;
}

// Each switch becomes a macro: with switches A and B and a mask of 2, A is false and B is true.
// The #version line comes first because GLSL demands it, then the macros, so that the common code
// can use them too.
bool effect_interface::build(const std::string& vertex, const std::string& fragment, uint32_t switches,
                             int alpha_compare, Variant& out, std::string* errors) {
    std::string header = "#version 330 core\n";
    for (size_t k = 0; k < source_.switches.size(); ++k)
        header += "#define " + source_.switches[k] + (switches >> k & 1 ? " true\n" : " false\n");
    header += source_.common;
    // This fragment shader stays when the name is empty or matches nothing. It never gets an alpha
    // test.
    std::string vs, fs = "out vec4 frag_unused;\nvoid main() { frag_unused = vec4(0.0); }\n";
    // The search does not stop at a match, so of two shaders with the same kind and name the later
    // one is used.
    for (const auto& s : source_.shaders) {
        if (s.vertex && s.name == vertex) vs = s.code;
        if (!s.vertex && s.name == fragment) fs = with_alpha_test(s.code, alpha_compare);
    }
    out.switches = switches;
    out.alpha_compare = alpha_compare;
    out.program = gfx_compile_program(header + vs, header + fs, errors);
    return out.program != 0;
}

bool effect_interface::Create(const EffectSource& source, std::string* errors) {
    Release();
    source_ = source;
    find_switches();
    // Every pass is built with its switches off now, so that a broken file
    // fails here; the other sets build when first drawn.
    for (const auto& tech : source_.techniques) {
        Technique t{tech.name, {}};
        for (const auto& [v, f] : tech.passes) {
            Pass p{v, f, {Variant{}}};
            if (!build(v, f, 0, 0, p.variants[0], errors)) {
                // The unfinished technique is stored first so that Release finds it: if its second
                // pass fails, the program of its first pass is still deleted.
                techniques_.push_back(std::move(t));
                Release();
                return false;
            }
            t.passes.push_back(std::move(p));
        }
        techniques_.push_back(std::move(t));
    }
    technique_ = 0;
    // A source without techniques compiles nothing and also gives false, with errors left as it
    // was.
    return !techniques_.empty();
}

// The pair becomes the single pass of one nameless technique, so it is drawn with BeginPass(0).
// Techniques in the source are not built.
bool effect_interface::CreatePair(const EffectSource& source, const std::string& vertex, const std::string& fragment,
                                  std::string* errors) {
    Release();
    source_ = source;
    find_switches();
    Pass p{vertex, fragment, {Variant{}}};
    if (!build(vertex, fragment, 0, 0, p.variants[0], errors)) return false;
    techniques_.push_back(Technique{"", {std::move(p)}});
    technique_ = 0;
    return true;
}

// Registers each switch as a parameter; a new one has integer value 0, which means off. Indexes
// are kept because references into params_ break when it grows.
void effect_interface::find_switches() {
    switch_params_.clear();
    for (const std::string& name : source_.switches) {
        param(name.c_str());
        switch_params_.push_back(param_index_.find(name)->second);
    }
}

// Bit k follows switch k, so the third switch alone gives 4. Only the integer value counts:
// SetBool and SetInt can turn a switch on, SetFloat cannot.
uint32_t effect_interface::switch_mask() const {
    uint32_t mask = 0;
    for (size_t k = 0; k < switch_params_.size(); ++k)
        if (params_[switch_params_[k]].integer_value != 0) mask |= 1u << k;
    return mask;
}

// Callers must have checked technique_ and pass_. The reference holds until another variant is
// added to the same pass.
effect_interface::Variant& effect_interface::current_variant() {
    Pass& pass = techniques_[size_t(technique_)].passes[size_t(pass_)];
    const uint32_t mask = switch_mask();
    int reference = 0;
    const int compare = device_alpha_compare(&reference);
    for (Variant& v : pass.variants)
        if (v.switches == mask && v.alpha_compare == compare) return v;
    // A fresh variant has no locations and zero serials, so the next commit sends it every
    // parameter it uses.
    Variant v;
    std::string errors;
    // Switches on may not compile where all off did: those draws keep the
    // program with every switch off.
    if (!build(pass.vertex, pass.fragment, mask, compare, v, &errors)) return pass.variants[0];
    pass.variants.push_back(std::move(v));
    return pass.variants.back();
}

// An unknown or null name keeps the current technique; of equal names the first is taken.
bool effect_interface::SetTechnique(const char* name) {
    for (size_t i = 0; i < techniques_.size(); ++i)
        if (name && techniques_[i].name == name) {
            technique_ = int(i);
            return true;
        }
    return false;
}

// Gives 0 before Create and after Release, which makes the range checks in the other methods
// refuse every pass.
int effect_interface::PassCount() const {
    return technique_ < int(techniques_.size()) ? int(techniques_[size_t(technique_)].passes.size()) : 0;
}

bool effect_interface::BeginPass(int pass) {
    if (pass < 0 || pass >= PassCount()) return false;
    pass_ = pass;
    g_active = this;
    Rebind();
    return true;
}

// The GL program stays current. With pass_ at -1, CommitChanges and Rebind do nothing until the
// next BeginPass.
void effect_interface::EndPass() {
    pass_ = -1;
    if (g_active == this) g_active = nullptr;
}

// UseProgram is called without comparing against bound_program_, because other drawing may have
// changed the GL state without this effect knowing.
void effect_interface::Rebind() {
    if (pass_ < 0 || pass_ >= PassCount()) return;
    bound_program_ = current_variant().program;
    gl.UseProgram(bound_program_);
    CommitChanges();
}

// Programs keep their uniforms: only values changed since this pass's
// program last got them are sent, and each location is looked up once.
void effect_interface::CommitChanges() {
    if (pass_ < 0 || pass_ >= PassCount()) return;
    Variant& pass = current_variant();
    const unsigned p = pass.program;
    // A switch or the alpha test changed since the pass began: the values
    // go to the program drawn with now.
    if (p != bound_program_) {
        bound_program_ = p;
        gl.UseProgram(p);
    }
    send_alpha_reference(pass);
    // Parameters may have been registered since the last commit. Both lists share one index, and
    // the new entries start as not looked up.
    if (pass.uniforms.size() < params_.size()) pass.uniforms.resize(params_.size());
    // Units go in parameter order to textures this program really uses: if the first of three has
    // no location, the other two get units 0 and 1.
    int unit = 0;
    for (size_t i = 0; i < params_.size(); ++i) {
        Param& param = params_[i];
        Uniform& u = pass.uniforms[i];
        // A name the program lacks gives -1, which is stored as well, so it is not looked up
        // again.
        if (u.location == -2) u.location = gl.GetUniformLocation(p, param_names_[i].c_str());
        const GLint loc = u.location;
        if (loc < 0) continue;
        if (param.kind == Param::texture) {
            // The device's texture may have moved to another unit since.
            if (g_gfx) g_gfx->SetTexture(param.integer_value, unit);
            // Uniform calls write to the program in use, and device code has just run in
            // SetTexture.
            gl.UseProgram(p);
            gl.Uniform1i(loc, unit++);
            // Parameter serials start at 1, so 0 forces a send if this name later holds a number
            // or matrix.
            u.serial = 0;
            continue;
        }
        if (u.serial == param.serial) continue;
        u.serial = param.serial;
        switch (param.kind) {
        case Param::matrix: gl.UniformMatrix4fv(loc, GLsizei(param.values.size() / 16), GL_FALSE, param.values.data()); break;
        case Param::floats:
            // One value means a float uniform; otherwise the values are vec4s, so 8 of them are
            // sent as an array of two.
            if (param.values.size() == 1) gl.Uniform1f(loc, param.values[0]);
            else gl.Uniform4fv(loc, GLsizei(param.values.size() / 4), param.values.data());
            break;
        case Param::integer: gl.Uniform1i(loc, param.integer_value); break;
        case Param::texture: break;
        }
    }
}

// The reference goes with the draw as the device holds it now; the serial
// keeps the value last sent (plus one, so 0 means none yet).
void effect_interface::send_alpha_reference(Variant& variant) {
    if (variant.alpha_compare == 0) return;
    int reference = 0;
    device_alpha_compare(&reference);
    Uniform& u = variant.alpha_ref;
    if (u.location == -2) u.location = gl.GetUniformLocation(variant.program, "u_alpha_ref");
    if (u.location < 0 || u.serial == unsigned(reference) + 1) return;
    u.serial = unsigned(reference) + 1;
    gl.Uniform1f(u.location, float(reference));
}

// Finds the name or appends it to all three containers at the same index. Entries are never
// removed, so indexes stay valid, but the returned reference lasts only until the next new name.
effect_interface::Param& effect_interface::param(const char* name) {
    const std::string_view key(name);
    auto it = param_index_.find(key);
    if (it == param_index_.end()) {
        it = param_index_.emplace(std::string(key), params_.size()).first;
        params_.emplace_back();
        param_names_.emplace_back(key);
    }
    return params_[it->second];
}

// An equal value of the same kind leaves the serial alone, which spares the GL call at the next
// commit.
void effect_interface::SetMatrix(const char* name, const kvMatrix& m) {
    if (!name) return;
    Param& p = param(name);
    if (p.kind == Param::matrix && p.values.size() == 16 && std::equal(m.m, m.m + 16, p.values.begin())) return;
    p.kind = Param::matrix;
    p.values.assign(m.m, m.m + 16);
    ++p.serial;
}

void effect_interface::SetFloat(const char* name, float v) {
    if (!name) return;
    Param& p = param(name);
    // The size is compared too, since vectors share the floats kind.
    if (p.kind == Param::floats && p.values.size() == 1 && p.values[0] == v) return;
    p.kind = Param::floats;
    p.values.assign(1, v);
    ++p.serial;
}

void effect_interface::SetVector(const char* name, const float v[4]) {
    if (!name || !v) return;
    SetVectorArray(name, v, 1);
}

// count is in vec4s, so 2 stores 8 floats. A different length counts as a change even when the
// leading values agree.
void effect_interface::SetVectorArray(const char* name, const float* v, int count) {
    if (!name || !v || count <= 0) return;
    Param& p = param(name);
    const size_t n = size_t(4) * size_t(count);
    if (p.kind == Param::floats && p.values.size() == n && std::equal(v, v + n, p.values.begin())) return;
    p.kind = Param::floats;
    p.values.assign(v, v + n);
    ++p.serial;
}

void effect_interface::SetBool(const char* name, bool v) { SetInt(name, v ? 1 : 0); }

void effect_interface::SetInt(const char* name, int v) {
    if (!name) return;
    Param& p = param(name);
    // A new parameter has the floats kind, so setting 0 on it is still recorded as an integer.
    if (p.kind == Param::integer && p.integer_value == v) return;
    p.kind = Param::integer;
    p.integer_value = v;
    ++p.serial;
}

// Not compared with the old id, because CommitChanges hands textures to the device on every call.
void effect_interface::SetTexture(const char* name, int texture) {
    if (!name) return;
    Param& p = param(name);
    p.kind = Param::texture;
    p.integer_value = texture;
    ++p.serial;
}
