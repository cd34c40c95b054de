// The client frame benchmark's raw GL counterparts of the flight frame's
// passes other than the world pass, with the same targets at the same sizes:
// the sky as one textured quad over the mode, drawn into a half-float scene
// target the size of ours (with its depth); the cockpit's five display
// targets cleared and its meshes drawn under the cockpit's projection; and
// the high-dynamic-range end pass as ours runs it (luminance 64 -> 16 -> 4
// -> 1, adaptation, bright pass, three bloom sizes blurred across and down,
// composition into the frame; no blurs where ours found nothing to bloom),
// each pass a minimal program with the same number of samples a pixel.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench/raw_world_pass.h"
#include "scene/shader_manager.h"

namespace raw_gl {

// Builds full-screen passes from one shared quad, small fragment programs and textures that are
// each wrapped in a framebuffer. begin() remembers the destination framebuffer and leaves the
// scene target bound; draw_sky() draws into whatever is bound, so it follows begin().
// draw_cockpit() adds meshes to the scene target, and draw_hdr() reads that target and writes the
// result to the remembered destination. One piece of state outlives a frame: the pair of
// adaptation targets, swapped at the end of draw_hdr().
struct RawTarget {
    unsigned texture = 0, fbo = 0;
    int width = 0, height = 0;
};

// Owns the GL names it creates and frees them in its destructor, so it needs the same context
// current throughout its life. Pass it by reference: two copies would delete the same names.
struct RawFramePasses {
    RawFramePasses(int mode_width, int mode_height, int display_size)
        : layout(hdr_layout(mode_width, mode_height)), mode_width(mode_width), mode_height(mode_height) {
        const char* quad =
            "#version 330 core\nin vec4 a_position;\nout vec2 pos;\n"
            "void main() { pos = a_position.xy; gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0); }\n";
        // All fragment programs share this head, so use() can set the same uniforms for each.
        // px.xy is a sampling step and px.zw a factor on the coordinates; programs that need
        // neither ignore them.
        const std::string head = "#version 330 core\nin vec2 pos;\nuniform sampler2D t0, t1, t2;\nuniform vec4 px;\nout vec4 frag;\n";
        sky = compile(quad, (head + "void main() { frag = texture(t0, pos); }\n").c_str());
        // Nine samples a pixel, averaged as logarithms; the 1e-4 keeps the logarithm finite on
        // black.
        lum_down = compile(quad, (head + "void main() { float s = 0.0;\n"
                                         "  for (int i = -1; i <= 1; ++i) for (int j = -1; j <= 1; ++j)\n"
                                         "    s += log(1e-4 + dot(texture(t0, pos * px.zw + vec2(i, j) * px.xy).rgb, vec3(0.3, 0.6, 0.1)));\n"
                                         "  frag = vec4(s / 9.0, 0.0, 0.0, 1.0); }\n")
                                            .c_str());
        lum_average = compile(quad, (head + "void main() { float s = 0.0;\n"
                                            "  for (int k = 0; k < 16; ++k) s += texture(t0, pos + vec2(k % 4, k / 4) * px.xy).r;\n"
                                            "  frag = vec4(s / 16.0, 0.0, 0.0, 1.0); }\n")
                                               .c_str());
        // exp() turns the mean logarithm back into a geometric mean. Red moves a tenth of the way
        // from the previous value to the new one. Green is the exposure that the later passes
        // multiply by: a mean of 0.72 gives 0.36 / 0.72 = 0.5, a mean of 0.36 or less gives 1, and
        // 1.44 or more gives 0.25.
        adapt = compile(quad, (head + "void main() { float now = exp(texture(t0, vec2(0.5)).r);\n"
                                      "  float before = texture(t1, vec2(0.5)).r;\n"
                                      "  frag = vec4(mix(before, now, 0.1), clamp(0.36 / max(now, 1e-3), 0.25, 1.0), 0.0, 1.0); }\n")
                                         .c_str());
        // Colour passes through unchanged, and alpha carries the share of it above white after
        // exposure: brightness 2 gives (2 - 1) / 2 = 0.5, brightness 1 or less gives 0. So one
        // target serves both the blurs and the composition.
        bright = compile(quad, (head + "void main() { vec3 c = texelFetch(t0, ivec2(pos * vec2(textureSize(t0, 0))), 0).rgb;\n"
                                       "  float l = dot(c, vec3(0.3, 0.6, 0.1)) * texture(t1, vec2(0.5)).g;\n"
                                       "  frag = vec4(c, max(l - 1.0, 0.0) / max(l, 1e-3)); }\n")
                                          .c_str());
        // Half of a symmetric kernel, indexed by abs(k): four weights serve seven samples.
        const std::string weights = "const float w[4] = float[4](0.266, 0.213, 0.110, 0.036);\n";
        // Multiplying by alpha here leaves just the part above white, so the vertical blurs need
        // no alpha of their own.
        blur_h = compile(quad, (head + weights + "void main() { vec3 s = vec3(0.0);\n"
                                                 "  for (int k = -3; k <= 3; ++k) { vec4 c = texture(t0, pos + vec2(float(k) * px.x, 0.0));\n"
                                                 "    s += c.rgb * c.a * w[abs(k)]; }\n"
                                                 "  frag = vec4(s, 1.0); }\n")
                                          .c_str());
        // texelFetch ignores the wrap mode and is undefined outside the texture, so the row is
        // clamped by hand.
        const std::string column = "vec3 column() { vec3 s = vec3(0.0); ivec2 size = textureSize(t0, 0);\n"
                                   "  ivec2 at = ivec2(pos * vec2(size));\n"
                                   "  for (int k = -3; k <= 3; ++k) s += texelFetch(t0, ivec2(at.x, clamp(at.y + k, 0, size.y - 1)), 0).rgb * w[abs(k)];\n"
                                   "  return s; }\n";
        blur_v = compile(quad, (head + weights + column + "void main() { frag = vec4(column(), 1.0); }\n").c_str());
        blur_v_add = compile(quad, (head + weights + column +
                                    "void main() { frag = vec4(column() + texture(t1, pos - 0.5 * px.xy).rgb, 1.0); }\n")
                                       .c_str());
        // The curve c / (1 + c) * 1.6 compresses highlights: an exposed value of 1 becomes 0.8,
        // and about 1.67 reaches full white. Bloom is added at half strength before the exposure,
        // so both are scaled alike.
        compose = compile(quad, (head + "void main() { vec2 uv = pos * px.zw;\n"
                                        "  vec3 c = texelFetch(t0, ivec2(uv * vec2(textureSize(t0, 0))), 0).rgb;\n"
                                        "  c = (c + texture(t2, uv).rgb * 0.5) * texture(t1, vec2(0.5)).g;\n"
                                        "  frag = vec4(c / (1.0 + c) * 1.6, 1.0); }\n")
                                           .c_str());
        compose_plain = compile(quad, (head + "void main() { vec2 uv = pos * px.zw;\n"
                                              "  vec3 c = texelFetch(t0, ivec2(uv * vec2(textureSize(t0, 0))), 0).rgb;\n"
                                              "  c *= texture(t1, vec2(0.5)).g;\n"
                                              "  frag = vec4(c / (1.0 + c) * 1.6, 1.0); }\n")
                                                 .c_str());
        raw_gl::unit_quad(&vao, &buffer);
        gl.BindVertexArray(0);
        // A sky picture: a gradient, so that every texel is sampled as a picture's.
        std::vector<uint8_t> rgba(size_t(512) * 512 * 4);
        // Red is half the column and blue half the row, which keeps 0 to 511 within a byte: column
        // 300 gives 150. A row is 512 * 4 = 2048 bytes, hence i / 2048.
        for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = uint8_t(i / 4 % 512 / 2), rgba[i + 2] = uint8_t(i / 2048 / 2), rgba[i + 3] = 255;
        gl.GenTextures(1, &sky_texture);
        gl.BindTexture(GL_TEXTURE_2D, sky_texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The default minifying filter expects mip levels; with level 0 alone the texture would be
        // incomplete and sample as black.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        scene = target(layout.width, layout.height, true);
        spare = target(layout.width, layout.height, true);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, layout.width, layout.height);
        // target() leaves the framebuffer it made last bound, here that of spare, so the scene's
        // must be bound again before the depth buffer is attached.
        gl.BindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        for (int i = 0; i < 3; ++i) {
            bloom_a[i] = target(layout.bloom_width[i], layout.bloom_height[i], true);
            bloom_b[i] = target(layout.bloom_width[i], layout.bloom_height[i], true);
        }
        // Sides of 1, 4, 16 and 64 for k = 0 to 3; the reduction runs from index 3 down to 0.
        for (int k = 0; k < 4; ++k) luminance[k] = target(1 << (2 * k), 1 << (2 * k), true);
        // Two targets because a pass must not sample the texture it is writing. Both start cleared
        // to 0, so the first frames adapt upwards from black.
        adapted[0] = target(1, 1, true);
        adapted[1] = target(1, 1, true);
        for (RawTarget& d : displays) d = target(display_size, display_size, false);
    }
    ~RawFramePasses() {
        std::vector<RawTarget*> all = {&scene, &spare, &adapted[0], &adapted[1]};
        for (int i = 0; i < 3; ++i) all.push_back(&bloom_a[i]), all.push_back(&bloom_b[i]);
        for (RawTarget& t : luminance) all.push_back(&t);
        for (RawTarget& t : displays) all.push_back(&t);
        for (RawTarget* t : all) {
            gl.DeleteFramebuffers(1, &t->fbo);
            gl.DeleteTextures(1, &t->texture);
        }
        gl.DeleteRenderbuffers(1, &depth);
        gl.DeleteTextures(1, &sky_texture);
        gl.DeleteBuffers(1, &buffer);
        gl.DeleteVertexArrays(1, &vao);
        // A program that failed to link is 0, which glDeleteProgram ignores.
        for (unsigned p : {sky, lum_down, lum_average, adapt, bright, blur_h, blur_v, blur_v_add, compose, compose_plain})
            gl.DeleteProgram(p);
    }
    // Call after construction and before drawing: compile() reports a failed link just by
    // returning 0. Leaves the scene framebuffer bound.
    bool ready() const {
        gl.BindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        return complete && sky && lum_down && lum_average && adapt && bright && blur_h && blur_v && blur_v_add && compose &&
               compose_plain;
    }

    // The frame's start: the scene target bound and cleared at the mode's
    // part, as our view step does; `frame` is where the composition goes.
    void begin(unsigned frame) {
        frame_fbo = frame;
        gl.BindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        gl.Viewport(0, 0, mode_width, mode_height);
        // glClear obeys the depth mask, so without this a preceding pass that switched depth
        // writes off would keep the old depth. The viewport does not limit a clear; only the
        // scissor box does.
        gl.DepthMask(GL_TRUE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Waits for the GPU, so that a clock read after the return includes this step's work.
        gl.Finish();
    }
    void draw_sky() {
        // With the depth test off nothing is written to depth either, so the cleared depth is
        // still intact for the meshes drawn after the sky.
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_CULL_FACE);
        gl.BindVertexArray(vao);
        // use() binds texture 0 on both units, so the sky picture has to be bound after it.
        use(sky, 0, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, sky_texture);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.Finish();
    }
    // The five display targets cleared (the pages ours draws into them are
    // ours alone), then the cockpit's meshes over the scene, depth cleared.
    void draw_cockpit(RawWorldPass& world, const std::vector<QueuedMesh>& meshes) {
        for (RawTarget& d : displays) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, d.fbo);
            gl.Viewport(0, 0, d.width, d.height);
            gl.Clear(GL_COLOR_BUFFER_BIT);
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        gl.Viewport(0, 0, mode_width, mode_height);
        gl.DepthMask(GL_TRUE);
        // Colour stays and depth goes, so nothing already in the scene can hide the cockpit, while
        // its own meshes still sort against each other.
        gl.Clear(GL_DEPTH_BUFFER_BIT);
        world.draw({}, meshes);
    }
    // `bloom`: the blurs run and their sum joins the composition; without,
    // as ours on a frame with nothing above white, neither.
    void draw_hdr(bool bloom) {
        // Each pass must overwrite its target. With blending left on, the bright pass's alpha,
        // which is data and not coverage, would mix in old contents.
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_CULL_FACE);
        gl.BindVertexArray(vao);
        const float sx = float(mode_width) / float(layout.width), sy = float(mode_height) / float(layout.height);
        // A step of 1/192 is a third of a pixel of the 64-wide target, which spreads the three
        // samples each way evenly over that pixel.
        pass(luminance[3], lum_down, scene.texture, 0, 1.0f / (64.0f * 3.0f), 1.0f / (64.0f * 3.0f), sx, sy);
        for (int k = 3; k > 0; --k) {
            const float texel = 1.0f / float(luminance[k].width);
            pass(luminance[k - 1], lum_average, luminance[k].texture, 0, texel, texel);
        }
        // Reads last frame's value from adapted[1] and writes adapted[0]. It must precede the
        // bright pass and the composition, which both read the exposure from adapted[0].
        pass(adapted[0], adapt, luminance[0].texture, adapted[1].texture);
        pass(spare, bright, scene.texture, adapted[0].texture, 0, 0, 1, 1, layout.bright_part[0], layout.bright_part[1]);
        // Runs from index 2 down because each size adds the finished result of the next:
        // bloom_b[2] is blurred alone, bloom_b[1] adds it, and bloom_b[0] ends up with the sum of
        // all three. Without bloom the body never runs.
        for (int i = 2; i >= 0 && bloom; --i) {
            const float px = 1.0f / float(bloom_a[i].width), py = 1.0f / float(bloom_a[i].height);
            const float part_x = layout.bloom_part[i][0], part_y = layout.bloom_part[i][1];
            pass(bloom_a[i], blur_h, spare.texture, 0, px, py, 1, 1, part_x, part_y);
            pass(bloom_b[i], i < 2 ? blur_v_add : blur_v, bloom_a[i].texture, i < 2 ? bloom_b[i + 1].texture : 0, px, py,
                 1, 1, part_x, part_y);
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, frame_fbo);
        gl.Viewport(0, 0, mode_width, mode_height);
        // The plain program is needed when the blurs were skipped, since bloom_b[0] then still
        // holds the sum of an earlier frame, or black.
        use(bloom ? compose : compose_plain, spare.texture, adapted[0].texture, 0, 0, sx, sy);
        // use() fills units 0 and 1 only, so the bloom sum goes on unit 2 here; unit 0 is made
        // active again afterwards for code that binds without choosing a unit.
        gl.ActiveTexture(GL_TEXTURE2);
        gl.BindTexture(GL_TEXTURE_2D, bloom_b[0].texture);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        gl.ActiveTexture(GL_TEXTURE0);
        // Swaps texture and framebuffer together, so this frame's value is adapted[1] for the next
        // call.
        std::swap(adapted[0], adapted[1]);
        gl.Finish();
    }

    HdrLayout layout;
    int mode_width, mode_height;
    // frame_fbo belongs to the caller and is not deleted here; it is 0, the default framebuffer,
    // until begin() sets it.
    unsigned frame_fbo = 0, vao = 0, buffer = 0, sky_texture = 0, depth = 0;
    unsigned sky = 0, lum_down = 0, lum_average = 0, adapt = 0, bright = 0, blur_h = 0, blur_v = 0, blur_v_add = 0,
             compose = 0, compose_plain = 0;
    RawTarget scene, spare, bloom_a[3], bloom_b[3], luminance[4], adapted[2], displays[5];

private:
    // Half floats keep scene values above 1, which the bright pass looks for; the 8-bit format
    // would clip them.
    static RawTarget target(int w, int h, bool half_float) {
        RawTarget t{0, 0, w, h};
        gl.GenTextures(1, &t.texture);
        gl.BindTexture(GL_TEXTURE_2D, t.texture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, half_float ? GL_RGBA16F : GL_RGBA8, w, h, 0, GL_RGBA,
                      half_float ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Samples that fall past an edge repeat the edge texel; wrapping would bring in light from
        // the opposite side.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.GenFramebuffers(1, &t.fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        gl.ClearColor(0, 0, 0, 1);
        // Storage allocated without data has undefined contents, and the adaptation reads its
        // history before anything has been drawn there.
        gl.Clear(GL_COLOR_BUFFER_BIT);
        return t;
    }
    // px: one texel of the pass's step; the rest: the part of the source
    // (scale) and of the target (part) the pass covers.
    void use(unsigned program, unsigned t0, unsigned t1, float px = 0, float py = 0, float sx = 1, float sy = 1) {
        gl.UseProgram(program);
        // A program that does not use a sampler has no location for it; the lookup gives -1 and
        // the call is silently ignored.
        gl.Uniform1i(gl.GetUniformLocation(program, "t0"), 0);
        gl.Uniform1i(gl.GetUniformLocation(program, "t1"), 1);
        gl.Uniform1i(gl.GetUniformLocation(program, "t2"), 2);
        const float v[4] = {px, py, 1.0f / sx, 1.0f / sy};
        gl.Uniform4fv(gl.GetUniformLocation(program, "px"), 1, v);
        gl.ActiveTexture(GL_TEXTURE1);
        gl.BindTexture(GL_TEXTURE_2D, t1);
        // Unit 0 comes last so that it stays active for the caller, which draw_sky() and later
        // binds build on.
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, t0);
    }
    // A pass over the target's part that ours fills (the mode's share of
    // the power-of-two targets; the luminance targets whole).
    void pass(RawTarget& to, unsigned program, unsigned t0, unsigned t1, float px = 0, float py = 0, float sx = 1,
              float sy = 1, float part_x = 1, float part_y = 1) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, to.fbo);
        // Adding 0.999 before truncating rounds a partial pixel up: 100 * 0.604 = 60.4 becomes 61,
        // while a whole 64 stays 64. At least one pixel is kept. The quad fills this viewport, so
        // pos runs from 0 to 1 across the part, not the whole target.
        gl.Viewport(0, 0, std::max(1, int(float(to.width) * part_x + 0.999f)), std::max(1, int(float(to.height) * part_y + 0.999f)));
        use(program, t0, t1, px, py, sx, sy);
        // Relies on the caller having bound the quad's vertex array.
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
};

}  // namespace raw_gl
