// The client frame benchmark's raw GL counterpart of our world pass: what the
// pass drew, gathered while it ran, drawn again by a minimal GL 3.3 program
// on the same context with the same matrices and textures. Planets come
// first (surface, clouds, glow rim and ring, each a program of its own with
// the same arithmetic as ours, so that both light the same pixels), then the
// depth is cleared and the lit meshes are drawn (one program, a vertex array
// per mesh, the world matrix set per draw).
#pragma once
#include <map>
#include <vector>

#include "bench/raw_gl_draws.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/math/kv_matrix.h"
#include "engine/model/mesh.h"

namespace raw_gl {

// One lit mesh as the render queue drew it.
struct QueuedMesh {
    kvMesh* mesh;
    kvMatrix view, model, projection;
};

// One planet as our pass drew it: the sphere's matrices (row-vector
// convention, uploaded as they are), its light and textures.
struct QueuedPlanet {
    kvMesh* mesh = nullptr;
    kvMatrix wvp, wv, normal;
    kvMatrix cloud_wvp, cloud_normal;  // turned by the clouds' drift
    float light[4] = {}, colour[4] = {}, ambient[4] = {}, rim[4] = {};
    unsigned surface_texture = 0, cloud_texture = 0, ring_texture = 0;
    bool clouds = false, ring = false, depth01 = false;
};

struct RawWorldPass {
    RawWorldPass() {
        lit = compile(
            "#version 330 core\nin vec4 a_position;\nin vec3 a_normal;\nin vec4 a_tex0;\n"
            "uniform mat4 u_world, u_view, u_proj;\nuniform vec3 u_light;\n"
            "out float v_light;\nout vec2 v_uv;\n"
            "void main() { vec4 clip = u_proj * (u_view * (u_world * vec4(a_position.xyz, 1.0)));\n"
            "  clip.y = -clip.y; gl_Position = clip;\n"
            "  v_light = clamp(0.2 + max(dot(mat3(u_world) * a_normal, -u_light), 0.0), 0.0, 1.0); v_uv = a_tex0.xy; }\n",
            "#version 330 core\nin float v_light;\nin vec2 v_uv;\nuniform sampler2D u_tex;\nout vec4 frag;\n"
            "void main() { vec4 t = texture(u_tex, v_uv); frag = vec4(t.rgb * v_light, t.a); }\n");
        gl.UseProgram(lit);
        world = gl.GetUniformLocation(lit, "u_world");
        view = gl.GetUniformLocation(lit, "u_view");
        proj = gl.GetUniformLocation(lit, "u_proj");
        const float light[3] = {0.3f, -0.2f, 1};
        gl.Uniform3fv(gl.GetUniformLocation(lit, "u_light"), 1, light);
        gl.Uniform1i(gl.GetUniformLocation(lit, "u_tex"), 0);
        // The sphere programs share one vertex stage: the position scaled
        // (surface 1, clouds 1.01, glow 1.05), the view normal and position.
        const char* sphere_vertex =
            "#version 330 core\nin vec4 a_position;\nin vec3 a_normal;\nin vec4 a_tex0;\n"
            "uniform mat4 u_wvp, u_wv, u_normal;\nuniform float u_scale;\nuniform bool u_depth01;\n"
            "out vec2 v_uv;\nout vec3 v_normal;\nout vec3 v_pos;\n"
            "void main() { vec4 p = vec4(a_position.xyz * u_scale, 1.0); vec4 clip = p * u_wvp;\n"
            "  if (!u_depth01) clip.z = clip.z * 2.0 - clip.w;\n"
            "  clip.y = -clip.y; gl_Position = clip;\n"
            "  v_normal = (vec4(a_normal, 0.0) * u_normal).xyz; v_pos = (p * u_wv).xyz; v_uv = a_tex0.xy; }\n";
        const char* uniforms =
            "#version 330 core\nin vec2 v_uv;\nin vec3 v_normal;\nin vec3 v_pos;\n"
            "uniform vec4 u_light, u_colour, u_ambient, u_rim;\nuniform sampler2D u_tex;\nout vec4 frag;\n";
        const std::string head(uniforms);
        surface = compile(sphere_vertex,
                          (head + "void main() { vec4 base = texture(u_tex, v_uv);\n"
                                  "  float d = max(dot(normalize(v_normal), normalize(u_light.xyz)), 0.0);\n"
                                  "  frag = vec4(clamp(base.rgb * (u_ambient.rgb + u_colour.rgb * d), 0.0, 1.0), 1.0); }\n")
                              .c_str());
        clouds = compile(sphere_vertex,
                         (head + "void main() { vec3 c = texture(u_tex, v_uv).rgb;\n"
                                 "  float cover = clamp(dot(c, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);\n"
                                 "  float d = max(dot(normalize(v_normal), normalize(u_light.xyz)), 0.0);\n"
                                 "  frag = vec4(clamp(u_colour.rgb * d + u_ambient.rgb * 0.1, 0.0, 1.0), cover); }\n")
                             .c_str());
        glow = compile(sphere_vertex,
                       (head + "void main() { vec3 n = normalize(v_normal);\n"
                               "  float rim = pow(1.0 - abs(dot(n, normalize(-v_pos))), 3.0);\n"
                               "  float sun = clamp(dot(n, normalize(u_light.xyz)) * 0.75 + 0.4, 0.0, 1.0);\n"
                               "  frag = vec4(u_rim.rgb * rim * sun, 1.0); }\n")
                           .c_str());
        ring = compile(sphere_vertex, (head + "void main() { frag = texture(u_tex, v_uv); }\n").c_str());
        for (unsigned p : {surface, clouds, glow, ring}) {
            gl.UseProgram(p);
            gl.Uniform1i(gl.GetUniformLocation(p, "u_tex"), 0);
        }
    }
    ~RawWorldPass() {
        for (auto& [mesh, b] : buffers) {
            gl.DeleteVertexArrays(1, &b.vao);
            gl.DeleteBuffers(2, b.names);
        }
        for (unsigned p : {lit, surface, clouds, glow, ring}) gl.DeleteProgram(p);
        if (white) gl.DeleteTextures(1, &white);
    }
    bool ready() const { return lit && surface && clouds && glow && ring; }

    struct Buffers {
        unsigned vao = 0, names[2] = {}, texture = 0;
        int count = 0;
    };
    // The mesh's vertices and indices in static buffers of their own (the
    // planet meshes' rings are rebuilt in place: the sphere's buffers are
    // made from the vertices of their first drawing).
    const Buffers& buffers_of(kvMesh* mesh) {
        auto found = buffers.find(mesh);
        if (found != buffers.end()) return found->second;
        Buffers b;
        b.count = int(mesh->indices.size());
        gl.GenVertexArrays(1, &b.vao);
        gl.GenBuffers(2, b.names);
        gl.BindVertexArray(b.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, b.names[0]);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(kvVertex)), mesh->vertices.data(),
                      GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.names[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * 2), mesh->indices.data(),
                      GL_STATIC_DRAW);
        const GLsizei stride = GLsizei(sizeof(kvVertex));
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
        gl.BindVertexArray(0);
        // As our render queue: a material without a map of its own draws on white.
        if (!mesh->materials.empty() && mesh->materials[0].texture[0] >= 0)
            b.texture = static_cast<GfxD3D*>(g_gfx)->GlTexture(mesh->materials[0].texture[0]);
        if (!b.texture) b.texture = white_texture();
        return buffers.emplace(mesh, b).first->second;
    }

    // Clears the frame to black and waits for the device.
    static void clear() {
        GLint depth_mask = GL_TRUE;
        gl.GetIntegerv(GL_DEPTH_WRITEMASK, &depth_mask);
        gl.DepthMask(GL_TRUE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.DepthMask(depth_mask ? GL_TRUE : GL_FALSE);
        gl.Finish();
    }
    // Draws the planets and the meshes over the cleared frame and waits for
    // the device; the GL state it changes is put back for the game's device.
    void draw(const std::vector<QueuedPlanet>& planets, const std::vector<QueuedMesh>& meshes) {
        GLint saved[8] = {};
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &saved[0]);
        gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved[1]);
        gl.GetIntegerv(GL_ACTIVE_TEXTURE, &saved[2]);
        gl.GetIntegerv(GL_DEPTH_TEST, &saved[3]);
        gl.GetIntegerv(GL_BLEND, &saved[4]);
        gl.GetIntegerv(GL_CULL_FACE, &saved[5]);
        gl.GetIntegerv(GL_DEPTH_WRITEMASK, &saved[6]);
        gl.ActiveTexture(GL_TEXTURE0);
        GLint texture = 0;
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        for (const QueuedPlanet& p : planets) draw_planet(p);
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_CULL_FACE);
        gl.UseProgram(lit);
        for (const QueuedMesh& q : meshes) {
            const Buffers& b = buffers_of(q.mesh);
            gl.UniformMatrix4fv(proj, 1, GL_FALSE, q.projection.m);
            gl.UniformMatrix4fv(world, 1, GL_FALSE, q.model.m);
            gl.UniformMatrix4fv(view, 1, GL_FALSE, q.view.m);
            gl.BindTexture(GL_TEXTURE_2D, b.texture);
            gl.BindVertexArray(b.vao);
            gl.DrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.Finish();
        gl.UseProgram(GLuint(saved[0]));
        gl.BindVertexArray(GLuint(saved[1]));
        gl.BindTexture(GL_TEXTURE_2D, GLuint(texture));
        gl.ActiveTexture(GLenum(saved[2]));
        const GLenum caps[3] = {GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE};
        for (int i = 0; i < 3; ++i) saved[3 + i] ? gl.Enable(caps[i]) : gl.Disable(caps[i]);
        gl.DepthMask(saved[6] ? GL_TRUE : GL_FALSE);
    }

    unsigned lit = 0, surface = 0, clouds = 0, glow = 0, ring = 0;
    int world = -1, view = -1, proj = -1;
    std::map<kvMesh*, Buffers> buffers;

private:
    unsigned white = 0;
    unsigned white_texture() {
        if (white) return white;
        const uint32_t texel = 0xFFFFFFFFu;
        GLint bound = 0;
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        gl.GenTextures(1, &white);
        gl.BindTexture(GL_TEXTURE_2D, white);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
        gl.BindTexture(GL_TEXTURE_2D, GLuint(bound));
        return white;
    }

    // Our sphere meshes hold the surface in their first eight ranges and the
    // ring in the ninth.
    static constexpr size_t kRingRange = 8;

    void use_sphere(unsigned program, const QueuedPlanet& p, const kvMatrix& wvp, const kvMatrix& normal, float scale) {
        gl.UseProgram(program);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_wvp"), 1, GL_TRUE, wvp.m);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_wv"), 1, GL_TRUE, p.wv.m);
        gl.UniformMatrix4fv(gl.GetUniformLocation(program, "u_normal"), 1, GL_TRUE, normal.m);
        gl.Uniform1f(gl.GetUniformLocation(program, "u_scale"), scale);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_depth01"), p.depth01);
        gl.Uniform4fv(gl.GetUniformLocation(program, "u_light"), 1, p.light);
        gl.Uniform4fv(gl.GetUniformLocation(program, "u_colour"), 1, p.colour);
        gl.Uniform4fv(gl.GetUniformLocation(program, "u_ambient"), 1, p.ambient);
        gl.Uniform4fv(gl.GetUniformLocation(program, "u_rim"), 1, p.rim);
    }
    void draw_ranges(const kvMesh& mesh, size_t first, size_t end) {
        for (size_t i = first; i < end && i < mesh.ranges.size(); ++i) {
            const kvRange& r = mesh.ranges[i];
            gl.DrawElements(GL_TRIANGLES, r.face_count * 3, GL_UNSIGNED_SHORT,
                            reinterpret_cast<void*>(uintptr_t(r.first_index) * 2));
        }
    }
    // As our pass: the surface tested against depth only when a ring needs
    // it; the clouds blended over it; the glow rim added, untested; the ring
    // added, tested, both faces.
    void draw_planet(const QueuedPlanet& p) {
        const Buffers& b = buffers_of(p.mesh);
        gl.BindVertexArray(b.vao);
        p.ring ? gl.Enable(GL_DEPTH_TEST) : gl.Disable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.DepthMask(p.ring && !p.clouds ? GL_TRUE : GL_FALSE);
        gl.Enable(GL_CULL_FACE);
        gl.FrontFace(GL_CCW);
        gl.CullFace(GL_FRONT);
        gl.Disable(GL_BLEND);
        use_sphere(surface, p, p.wvp, p.normal, 1.0f);
        gl.BindTexture(GL_TEXTURE_2D, p.surface_texture);
        draw_ranges(*p.mesh, 0, kRingRange);
        if (p.clouds) {
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthMask(p.ring ? GL_TRUE : GL_FALSE);
            gl.Enable(GL_BLEND);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            use_sphere(clouds, p, p.cloud_wvp, p.cloud_normal, 1.01f);
            gl.BindTexture(GL_TEXTURE_2D, p.cloud_texture);
            draw_ranges(*p.mesh, 0, kRingRange);
        }
        gl.Disable(GL_DEPTH_TEST);
        gl.DepthMask(p.ring ? GL_TRUE : GL_FALSE);
        gl.CullFace(GL_BACK);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_ONE, GL_ONE);
        use_sphere(glow, p, p.wvp, p.normal, 1.05f);
        draw_ranges(*p.mesh, 0, kRingRange);
        if (p.ring) {
            gl.Enable(GL_DEPTH_TEST);
            gl.Disable(GL_CULL_FACE);
            gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            use_sphere(ring, p, p.wvp, p.normal, 1.0f);
            gl.BindTexture(GL_TEXTURE_2D, p.ring_texture);
            draw_ranges(*p.mesh, kRingRange, kRingRange + 1);
            gl.DepthMask(GL_TRUE);
            gl.Clear(GL_DEPTH_BUFFER_BIT);
        }
    }
};

}  // namespace raw_gl
