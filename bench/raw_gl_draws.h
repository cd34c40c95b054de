// The device benchmark's counterparts drawn with raw OpenGL 3.3 on the same
// context: the same vertices and triangles, with the least a GL program needs
// (one program, one vertex array, uniforms set once).
#pragma once
#include <cstring>
#include <string>

#include "platform/gl_api.h"

namespace raw_gl {

using platform::gl;

inline unsigned compile(const char* vertex, const char* fragment) {
    auto shader = [](GLenum kind, const char* text) {
        const GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        return s;
    };
    const GLuint p = gl.CreateProgram(), vs = shader(GL_VERTEX_SHADER, vertex), fs = shader(GL_FRAGMENT_SHADER, fragment);
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.BindAttribLocation(p, 0, "a_position");
    gl.BindAttribLocation(p, 1, "a_normal");
    gl.BindAttribLocation(p, 2, "a_colour");
    gl.BindAttribLocation(p, 3, "a_tex0");
    gl.LinkProgram(p);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

// The unit square as a strip of two triangles (positions only, attribute
// 0) in a vertex array of its own: what full-screen passes draw.
inline void unit_quad(unsigned* vao, unsigned* buffer) {
    const float corners[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    gl.GenVertexArrays(1, vao);
    gl.GenBuffers(1, buffer);
    gl.BindVertexArray(*vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, *buffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
}

// Screen-pixel vertices (x, y, z, rhw, colour, u, v) streamed from caller
// memory, by orphaning a small buffer at every draw or by unsynchronised
// writes into a ring that is orphaned when it wraps.
struct PreTransformed {
    enum Mode { orphan, unsynchronised };
    explicit PreTransformed(Mode mode, int width, int height) : mode(mode) {
        program = compile(
            "#version 330 core\nin vec4 a_position;\nin vec4 a_colour;\nin vec4 a_tex0;\nuniform vec4 u_viewport;\n"
            "out vec4 v_colour;\nout vec2 v_uv;\n"
            "void main() { vec2 ndc = (a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;\n"
            "  gl_Position = vec4(ndc, a_position.z, 1.0); v_colour = a_colour; v_uv = a_tex0.xy; }\n",
            "#version 330 core\nin vec4 v_colour;\nin vec2 v_uv;\nuniform float u_alpha_ref;\nout vec4 frag;\n"
            "void main() { if (!(floor(v_colour.a * 255.0 + 0.5) > u_alpha_ref)) discard; frag = v_colour; }\n");
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &buffer);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.BufferData(GL_ARRAY_BUFFER, kRing, nullptr, GL_STREAM_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 28, nullptr);
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 28, reinterpret_cast<void*>(16));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(20));
        gl.UseProgram(program);
        const float vp[4] = {0, 0, float(width), float(height)};
        gl.Uniform4fv(gl.GetUniformLocation(program, "u_viewport"), 1, vp);
        gl.Uniform1f(gl.GetUniformLocation(program, "u_alpha_ref"), 31);
    }
    ~PreTransformed() {
        gl.DeleteProgram(program);
        gl.DeleteBuffers(1, &buffer);
        gl.DeleteVertexArrays(1, &vao);
    }
    // Binds what the draws use (after other drawing on the context).
    void begin() {
        gl.UseProgram(program);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    void draw_strip(const void* vertices, int count) {
        const GLsizeiptr bytes = GLsizeiptr(count) * 28;
        if (mode == orphan) {
            gl.BufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_STREAM_DRAW);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
            return;
        }
        if (used + bytes > kRing) {
            gl.BufferData(GL_ARRAY_BUFFER, kRing, nullptr, GL_STREAM_DRAW);
            used = 0;
        }
        void* p = gl.MapBufferRange(GL_ARRAY_BUFFER, used, bytes,
                                    GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        std::memcpy(p, vertices, size_t(bytes));
        gl.UnmapBuffer(GL_ARRAY_BUFFER);
        gl.DrawArrays(GL_TRIANGLE_STRIP, GLint(used / 28), count);
        used += bytes;
    }
    static constexpr GLsizeiptr kRing = 4 << 20;
    Mode mode;
    unsigned program = 0, vao = 0, buffer = 0;
    GLsizeiptr used = 0;
};

// A lit, fogged mesh (position, normal, colour, two coordinate sets) from a
// static vertex and index buffer: one directional light, exponential fog.
struct LitMesh {
    LitMesh(const void* vertices, int vertex_bytes, const uint16_t* indices, int index_count, const float* world,
            const float* view, const float* proj) {
        program = compile(
            "#version 330 core\nin vec4 a_position;\nin vec3 a_normal;\nin vec4 a_colour;\nin vec4 a_tex0;\n"
            "uniform mat4 u_world, u_view, u_proj;\nuniform vec3 u_light;\nuniform float u_density;\n"
            "out vec4 v_colour;\nout float v_fog;\n"
            "void main() { vec4 view_pos = u_view * (u_world * vec4(a_position.xyz, 1.0));\n"
            "  vec4 clip = u_proj * view_pos; clip.y = -clip.y; gl_Position = clip;\n"
            "  vec3 n = mat3(u_view) * (mat3(u_world) * a_normal);\n"
            "  v_colour = vec4(clamp(0.25 + max(dot(n, -u_light), 0.0), 0.0, 1.0) * a_colour.rgb, a_colour.a);\n"
            "  v_fog = clamp(exp(-u_density * abs(view_pos.z)), 0.0, 1.0); }\n",
            "#version 330 core\nin vec4 v_colour;\nin float v_fog;\nout vec4 frag;\n"
            "void main() { frag = vec4(mix(vec3(0.7), v_colour.rgb, v_fog), v_colour.a); }\n");
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &vbo);
        gl.GenBuffers(1, &ibo);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, vertex_bytes, vertices, GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, index_count * 2, indices, GL_STATIC_DRAW);
        const GLsizei stride = 44;
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(24));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(28));
        gl.UseProgram(program);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_world"), 1, GL_FALSE, world);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_view"), 1, GL_FALSE, view);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_proj"), 1, GL_FALSE, proj);
        const float light[3] = {0, 0, 1};
        gl.Uniform3fv(gl.GetUniformLocation(program, "u_light"), 1, light);
        gl.Uniform1f(gl.GetUniformLocation(program, "u_density"), 0.001f);
    }
    ~LitMesh() {
        gl.DeleteProgram(program);
        gl.DeleteBuffers(1, &vbo);
        gl.DeleteBuffers(1, &ibo);
        gl.DeleteVertexArrays(1, &vao);
    }
    void begin() {
        gl.UseProgram(program);
        gl.BindVertexArray(vao);
    }
    void draw(int index_count) { gl.DrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_SHORT, nullptr); }
    unsigned program = 0, vao = 0, vbo = 0, ibo = 0;
};

// Screen-pixel vertices (x, y, z, rhw, colour, u, v) in one buffer per call,
// coloured by a texture times the vertex colour and alpha blended: the
// least a 2D batch needs (one program, one vertex array, one orphaned buffer).
struct TexturedScreen {
    TexturedScreen(int width, int height) {
        program = compile(
            "#version 330 core\nin vec4 a_position;\nin vec4 a_colour;\nin vec4 a_tex0;\nuniform vec4 u_viewport;\n"
            "out vec4 v_colour;\nout vec2 v_uv;\n"
            "void main() { vec2 ndc = (a_position.xy + 0.5 - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;\n"
            "  gl_Position = vec4(ndc, a_position.z, 1.0); v_colour = a_colour; v_uv = a_tex0.xy; }\n",
            "#version 330 core\nin vec4 v_colour;\nin vec2 v_uv;\nuniform sampler2D u_texture;\n"
            "uniform float u_alpha_ref;\nout vec4 frag;\n"
            "void main() { frag = texture(u_texture, v_uv) * v_colour;\n"
            "  if (frag.a * 255.0 < u_alpha_ref) discard; }\n");
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &buffer);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 28, nullptr);
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 28, reinterpret_cast<void*>(16));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(20));
        gl.UseProgram(program);
        const float vp[4] = {0, 0, float(width), float(height)};
        gl.Uniform4fv(gl.GetUniformLocation(program, "u_viewport"), 1, vp);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_texture"), 0);
        alpha_ref = gl.GetUniformLocation(program, "u_alpha_ref");
    }
    ~TexturedScreen() {
        gl.DeleteProgram(program);
        gl.DeleteBuffers(1, &buffer);
        gl.DeleteVertexArrays(1, &vao);
    }
    // An RGBA texture of the given texels (bytes R, G, B, A), one level,
    // nearest sampling.
    static unsigned texture(int width, int height, const void* rgba) {
        unsigned t = 0;
        gl.GenTextures(1, &t);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, t);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return t;
    }
    // Binds what the draws use. The device leaves a sampler object of its own
    // on unit 0, whose filter would override the textures' own (and sample a
    // texture without mip levels as black): none is used here, and end()
    // puts the device's back.
    void begin() {
        GLint sampler = 0;
        gl.GetIntegerv(GL_SAMPLER_BINDING, &sampler);
        device_sampler = unsigned(sampler);
        gl.BindSampler(0, 0);
        gl.UseProgram(program);
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void end() { gl.BindSampler(0, device_sampler); }
    // count vertices of 28 bytes as the given primitives with the texture
    // bound; fragments below the alpha reference (of 255) are not drawn.
    void draw(GLenum mode, const void* vertices, int count, unsigned tex, float alpha_reference = 0) {
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, tex);
        gl.Uniform1f(alpha_ref, alpha_reference);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * 28, vertices, GL_STREAM_DRAW);
        gl.DrawArrays(mode, 0, count);
    }
    unsigned program = 0, vao = 0, buffer = 0, device_sampler = 0;
    int alpha_ref = -1;
};

}  // namespace raw_gl
