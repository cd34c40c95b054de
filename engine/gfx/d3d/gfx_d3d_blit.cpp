// Blits, rectangle copies between textures and the screen, fills and render
// to texture of the hardware device.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/gfx/effect_interface.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/seams.h"
#include "engine/gfx/shader_program.h"
#include "platform/clock.h"
#include "platform/gl_api.h"
#include "platform/gl_context.h"

using platform::gl;

namespace {

// The device's own copy of the 2D program ("blit.fx"), used until the shader
// manager hands in its own through the seam.
const char* kBlitEffect = R"(
@common
uniform vec4 scale, offset, tscale, toffset, keyColor, rectColor, halfPixel;
uniform bool Mask;
uniform sampler2D tex;
@vertex quad
in vec4 a_position;
out vec2 uv;
void main() {
    vec2 p = offset.xy + a_position.xy * scale.xy + halfPixel.xy;
    uv = toffset.xy + a_position.xy * tscale.xy;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
@fragment blit
in vec2 uv;
out vec4 frag;
void main() {
    vec4 c = texture(tex, uv);
    if (Mask && all(lessThan(abs(c.rgb - keyColor.rgb), vec3(0.002)))) discard;
    frag = c;
}
@fragment rect
in vec2 uv;
out vec4 frag;
void main() { frag = rectColor; }
@technique Blit
@pass quad blit
@technique AlphaBlit
@pass quad blit
@technique Rect
@pass quad rect
)";

effect_interface* g_own_blit = nullptr;
unsigned g_quad_vbo = 0;

// Splits 0xAARRGGBB into red, green, blue, alpha order, each from 0 to 1, as the shader's vec4
// uniforms expect. 0x80FF0000 gives 1, 0, 0 and about 0.502.
void colour_floats(uint32_t argb, float* out) {
    out[0] = float(argb >> 16 & 0xff) / 255.0f;
    out[1] = float(argb >> 8 & 0xff) / 255.0f;
    out[2] = float(argb & 0xff) / 255.0f;
    out[3] = float(argb >> 24 & 0xff) / 255.0f;
}

// One of these flag bits is enough. CopySurfaceRect uses the answer to choose how key-coloured
// pixels are written when both textures pass.
bool default_pool(const GfxTexture& t) { return (t.flags & (2 | 8 | 0x400 | 0x800)) != 0; }

}  // namespace

// The seam is asked on each call, so a shader manager that comes up later takes over from the own
// program. Callers must handle null, which comes back when the own program cannot be built.
static effect_interface* blit_effect() {
    if (g_gfx_d3d_seams.blit_effect)
        if (ShaderProgram* p = g_gfx_d3d_seams.blit_effect())
            if (p->Effect()) return p->Effect();
    // Built at the first need and kept until release_blit_program. After a failure nothing is
    // kept, so the next call tries again and logs again.
    if (!g_own_blit) {
        EffectSource src;
        std::string errors;
        auto e = std::make_unique<effect_interface>();
        if (!effect_parse(kBlitEffect, src, &errors) || !e->Create(src, &errors)) {
            g_kv_debug_log.PrintPair("blit program: ", errors.c_str());
            return nullptr;
        }
        g_own_blit = e.release();
        // Corners of the unit square in triangle strip order: (0,0), (1,0), (0,1), (1,1), with z
        // 0. The vertex shader scales the same numbers into both the position and the texture
        // coordinate, so no second attribute is needed.
        const float quad[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
        gl.GenBuffers(1, &g_quad_vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, g_quad_vbo);
        gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    }
    return g_own_blit;
}

// Must run while the context that made these objects is still current, since it deletes GL names.
// Clearing both globals lets blit_effect build them afresh in the next context; a second call does
// nothing.
void GfxD3D::release_blit_program() {
    delete g_own_blit;
    g_own_blit = nullptr;
    if (g_quad_vbo) gl.DeleteBuffers(1, &g_quad_vbo);
    g_quad_vbo = 0;
}

namespace {
// The 2D program draws as a copy does, without the alpha test a 3D pass
// left on: a fill of a colour without alpha still covers its box, and a
// picture's faint texels still show.
struct without_alpha_test {
    // Holds a reference to the device's own setting, so the zero is what the program sees when its
    // pass begins. Create it before BeginPass and keep it alive until the quad is drawn.
    explicit without_alpha_test(int& test) : test_(test), was_(test) { test_ = 0; }
    ~without_alpha_test() { test_ = was_; }
    // A copy would write the old value back a second time, perhaps over a newer setting.
    without_alpha_test(const without_alpha_test&) = delete;
    without_alpha_test& operator=(const without_alpha_test&) = delete;

private:
    int& test_;
    int was_;
};

void draw_unit_quad(unsigned vao) {
    gl.BindVertexArray(vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, g_quad_vbo);
    // The vertex array is shared with other draws, which may have left attributes enabled that
    // point into their own buffers. With those off, the quad reads nothing but attribute 0.
    for (GLuint i = 0; i < 6; ++i) gl.DisableVertexAttribArray(i);
    gl.EnableVertexAttribArray(0);
    // The pointer takes the buffer bound at this moment, so the bind above has to come first.
    // Three floats feed a vec4 input, and GL fills in w as 1.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
}  // namespace

void GfxD3D::FillRect(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (!context_) return;
    effect_interface* e = blit_effect();
    if (!e) return;
    // A box covers what was drawn before it, text still queued included: the
    // front end erases a field's letters and cursor with boxes, several keys'
    // worth within one frame.
    FlushText();
    // Blending is off, so the colour replaces what lies under the box and its alpha is written to
    // the target as it stands.
    PushState(GfxState_CullMode, 1);
    PushState(GfxState_AlphaBlendEnable, 0);
    FlushStates();
    const int tw = rt_texture_ >= 0 ? rt_width_ : bb_width_, th = rt_texture_ >= 0 ? rt_height_ : bb_height_;
    // The box is measured in pixels of the smaller of the screen size and the target. The GL
    // viewport below gets the same size, so one unit stays one pixel: with W 800, a box from 100
    // to 300 has offset 0.125 and scale 0.25, which lands on pixels 100 to 299.
    const float W = float(std::min(width, tw)), H = float(std::min(height, th));
    // Set directly and after the flush, so that nothing the flush sends can turn the depth test
    // back on before the box is drawn.
    SetRenderState(7, 0);
    bind_target();
    e->SetTechnique("Rect");
    float c[4];
    colour_floats(colour, c);
    const float scale[4] = {float(x2 - x1) / W, float(y2 - y1) / H, 0, 0};
    const float offset[4] = {float(x1) / W, float(y1) / H, 0, 0};
    const float half[4] = {0, 0, 0, 0};
    e->SetVector("rectColor", c);
    e->SetVector("scale", scale);
    e->SetVector("offset", offset);
    e->SetVector("halfPixel", half);
    without_alpha_test plain(fixed_.alpha_test);
    e->BeginPass(0);
    gl.Viewport(0, 0, int(W), int(H));
    draw_unit_quad(vao_);
    e->EndPass();
    // The fill used a viewport from the target's corner; without this, later draws would land in
    // that area instead of the selected viewport.
    set_gl_viewport();
    PopState(GfxState_CullMode);
    PopState(GfxState_AlphaBlendEnable);
}

void GfxD3D::Blit(int texture, int x, int y, int sx, int sy, int w, int h, uint32_t key, float scale) {
    blit(texture, x, y, sx, sy, w, h, key, scale, false);
}

void GfxD3D::AlphaBlit(int texture, int x, int y, int sx, int sy, int w, int h, uint32_t key) {
    blit(texture, x, y, sx, sy, w, h, key, 1.0f, true);
}

// Top goes to GL unflipped, as the back buffer's rows already run from top to bottom.
void GfxD3D::set_gl_viewport() {
    gl.Viewport(device_viewport_.left, device_viewport_.top, device_viewport_.right - device_viewport_.left,
                device_viewport_.bottom - device_viewport_.top);
}

// Shared body of Blit and AlphaBlit. In the own program both techniques run the same shaders, so
// alpha_blit changes just two things here: the scale is ignored and filtering stays on nearest
// texels.
void GfxD3D::blit(int texture, int x, int y, int sx, int sy, int w, int h, uint32_t key, float scale, bool alpha_blit) {
    GfxD3D& d = *this;
    GfxTexture* t = d.GetTexture(texture);
    if (!t || t->is_surface) return;
    if (!d.EnsureTextureLoaded(t) || !t->gl_name) return;
    // -1 stands for the texture's full width or height, whatever sx and sy are.
    if (w == -1) w = t->width;
    if (h == -1) h = t->height;
    effect_interface* e = blit_effect();
    if (!e) return;
    d.PushState(GfxState_CullMode, 1);
    d.PushState(GfxState_ZEnable, 0);
    d.PushState(GfxState_AlphaBlendEnable, 1);
    d.PushState(GfxState_DestBlend, 6);
    d.PushState(GfxState_SrcBlend, 5);
    d.FlushStates();
    // Passes may have set these states directly, leaving the cache unaware of the change. Setting
    // them again after the flush makes sure the device holds them: depth test off, source alpha
    // against its inverse.
    d.SetRenderState(7, 0);
    d.SetRenderState(27, 1);
    d.SetRenderState(20, 6);
    d.SetRenderState(19, 5);
    // Positions are pixels of the target drawn into, which may be larger than the back buffer.
    const int W = rt_texture_ >= 0 ? rt_width_ : bb_width_, H = rt_texture_ >= 0 ? rt_height_ : bb_height_;
    e->SetTechnique(alpha_blit ? "AlphaBlit" : "Blit");
    float kc[4];
    colour_floats(key, kc);
    const float sc[4] = {alpha_blit ? float(w) / W : scale * w / W, alpha_blit ? float(h) / H : scale * h / H, 0, 0};
    // The half pixel taken off here is added back by halfPixel in the shader, so the quad starts
    // on a whole pixel. With W 800 and x 100, 99.5/800 + 0.5/800 is 0.125, which is pixel 100.
    const float of[4] = {(x - 0.5f) / W, (y - 0.5f) / H, 0, 0};
    // Source rectangle as fractions of the texture: 64 texels from sx 32 in a texture 256 wide
    // give scale 0.25 and offset 0.125.
    const float ts[4] = {float(w) / t->width, float(h) / t->height, 0, 0};
    const float to[4] = {float(sx) / t->width, float(sy) / t->height, 0, 0};
    const float half[4] = {0.5f / W, 0.5f / H, 0, 0};
    e->SetVector("keyColor", kc);
    e->SetVector("scale", sc);
    e->SetVector("offset", of);
    e->SetVector("tscale", ts);
    e->SetVector("toffset", to);
    e->SetVector("halfPixel", half);
    // Key 0 turns masking off, so black is keyed with a non-zero alpha byte, as 0xFF000000; the
    // shader compares colour alone. Its tolerance of 0.002 is less than one 8-bit step (about
    // 0.0039), so neighbouring colours are kept.
    e->SetBool("Mask", key != 0);
    e->SetInt("tex", 0);
    d.SetTexture(texture, 0);
    // An unscaled copy maps one texel to one pixel, where nearest sampling keeps it exact. Scaled
    // pictures are smoothed.
    const bool linear = !alpha_blit && scale != 1.0f;
    d.SetSamplerState(0, 6, linear ? 2 : 1);
    d.SetSamplerState(0, 5, linear ? 2 : 1);
    without_alpha_test plain(fixed_.alpha_test);
    e->BeginPass(0);
    gl.Viewport(0, 0, W, H);
    draw_unit_quad(vao_);
    e->EndPass();
    set_gl_viewport();
    d.PopState(GfxState_CullMode);
    d.PopState(GfxState_ZEnable);
    d.PopState(GfxState_AlphaBlendEnable);
    d.PopState(GfxState_DestBlend);
    d.PopState(GfxState_SrcBlend);
    // Stage 0 goes to linear filtering here, whatever it had before the blit.
    d.SetSamplerState(0, 6, 2);
    d.SetSamplerState(0, 5, 2);
}

// Works in memory: both textures are read back whole, the rectangle is merged, and the destination
// is uploaded again. The cost follows the texture sizes rather than the rectangle, and the
// read-back waits for the card to finish drawing. Returns false when nothing was copied.
bool GfxD3D::CopySurfaceRect(GfxTexture* dst, GfxTexture* src, int dx, int dy, int sx, int sy, int w, int h,
                             uint32_t key, bool plain) {
    fixed_.specular_direct = false;
    if (!dst || !src || !dst->gl_name || !src->gl_name || w <= 0 || h <= 0) return false;
    // Cutting a negative start moves the other side along by the same amount, so pixels keep their
    // pairing. With sx -4, dx 10 and w 20, the copy becomes sx 0, dx 14 and w 16. The far edges
    // are trimmed afterwards, since they depend on the final starts.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = std::min({w, src->width - sx, dst->width - dx});
    h = std::min({h, src->height - sy, dst->height - dy});
    if (w < 1 || h < 1) return false;
    // Reads on the scratch unit, so the textures bound for drawing stay in place.
    auto read = [&](const GfxTexture& t) {
        std::vector<uint8_t> px(size_t(t.width) * t.height * 4);
        gl.ActiveTexture(platform::kGlScratchUnit);
        gl.BindTexture(GL_TEXTURE_2D, t.gl_name);
        gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    // Source and destination are separate copies in memory, so a texture can be copied onto itself
    // with overlapping rectangles and still read its original pixels.
    const std::vector<uint8_t> s = read(*src);
    std::vector<uint8_t> d = read(*dst);
    // The two ways differ when a key is given. This one writes key-coloured pixels as transparent
    // black; the other leaves the destination's colour there, or copies them too when plain is
    // set. With key 0 no pixel matches, and both copy the whole rectangle.
    const bool load_with_key = (default_pool(*dst) && default_pool(*src)) || (key == 0 && !plain);
    // The key's alpha byte is dropped: matching goes by exact red, green and blue.
    const uint8_t kr = uint8_t(key >> 16), kg = uint8_t(key >> 8), kb = uint8_t(key);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const uint8_t* sp = &s[(size_t(sy + row) * src->width + sx + col) * 4];
            uint8_t* dp = &d[(size_t(dy + row) * dst->width + dx + col) * 4];
            const bool is_key = key != 0 && sp[0] == kr && sp[1] == kg && sp[2] == kb;
            if (load_with_key) {
                if (is_key) {
                    std::fill(dp, dp + 4, 0);  // key-coloured pixels become transparent black
                } else {
                    std::copy(sp, sp + 4, dp);
                }
            } else if (plain || !is_key) {
                std::copy(sp, sp + 4, dp);
            }
            // A destination without alpha keeps none (black stays black); a
            // source without alpha gives opaque pixels.
            if (dst->opaque() || src->opaque()) dp[3] = 255;
        }
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, dst->gl_name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The whole level goes back, which is why the destination was read first: pixels outside the
    // rectangle and skipped key pixels return unchanged. Level 0 is the one written.
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, dst->width, dst->height, GL_RGBA, GL_UNSIGNED_BYTE, d.data());
    return true;
}

// Copies from the bound render target without passing through bytes, so values above 1 survive.
// The caller makes sure a target is bound. Far edges are trimmed, but a negative start refuses the
// copy instead of being shifted as in CopySurfaceRect.
void GfxD3D::copy_target_on_card(const GfxTexture& dst, int sx, int sy, int dx, int dy, int w, int h) {
    w = std::min({w, rt_width_ - sx, dst.width - dx});
    h = std::min({h, rt_height_ - sy, dst.height - dy});
    if (w < 1 || h < 1 || sx < 0 || sy < 0 || dx < 0 || dy < 0) return;
    if (!copy_fbo_) gl.GenFramebuffers(1, &copy_fbo_);
    // A framebuffer blit obeys the scissor box, which would cut the copy.
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, rt_fbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, copy_fbo_);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, dst.gl_name, 0);
    // Both rectangles have the same size, so nearest filtering moves texels one to one.
    gl.BlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Detached so that the framebuffer does not hold on to a texture that may be freed later.
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // The read and draw bindings were both changed above; drawing has to return to the current
    // target.
    bind_target();
}

void GfxD3D::CopyScreenToTexture(int texture, int screen_x, int screen_y, int tex_x, int tex_y, int w, int h) {
    GfxTexture* t = GetTexture(texture);
    if (!t || !context_ || !EnsureTextureLoaded(t)) return;
    if (w == -1) w = t->width;
    if (h == -1) h = t->height;
    // A temporary record that lets the screen pass through CopySurfaceRect as if it were a
    // texture.
    GfxTexture screen;
    if (rt_texture_ >= 0 && GetTexture(rt_texture_)) {
        screen = *GetTexture(rt_texture_);
        // A half-float scene into a half-float copy goes on the card: a copy
        // through bytes would clamp its bright parts (a shield's tint on a lit
        // hull) to white.
        if (screen.format == kFormatHalfFloatRgba && t->format == kFormatHalfFloatRgba && t->gl_name) {
            copy_target_on_card(*t, screen_x, screen_y, tex_x, tex_y, w, h);
            return;
        }
    } else {
        // With multisampling on, drawing lands in a separate buffer, and the back buffer texture
        // would hold an older picture until it is resolved.
        resolve_multisample();
        screen.gl_name = bb_colour_;
        screen.width = bb_width_;
        screen.height = bb_height_;
        screen.flags = 2;
    }
    // The screen's alpha is what its drawing left there (text and blended
    // pictures leave less than full); a copy of it, drawn back with its
    // alpha, would let whatever was drawn over it since show through.
    screen.format = 22;
    // The argument order turns round here: CopySurfaceRect takes the destination position first,
    // while this method is given the screen position first.
    CopySurfaceRect(t, &screen, tex_x, tex_y, screen_x, screen_y, w, h, 0, false);
}

// With -1 the size comes from the source; CopySurfaceRect then trims it to fit the destination. A
// missing or unloadable texture makes the call do nothing.
void GfxD3D::CopyTextureRect(int dst, int src, int dx, int dy, int sx, int sy, int w, int h, uint32_t key) {
    GfxTexture* d = GetTexture(dst);
    GfxTexture* s = GetTexture(src);
    if (!d || !s || !EnsureTextureLoaded(d) || !EnsureTextureLoaded(s)) return;
    if (w == -1) w = s->width;
    if (h == -1) h = s->height;
    CopySurfaceRect(d, s, dx, dy, sx, sy, w, h, key, false);
}

void GfxD3D::StretchTexture(int dst, int src) {
    GfxTexture* d = GetTexture(dst);
    GfxTexture* s = GetTexture(src);
    if (!d || !s || !EnsureTextureLoaded(d) || !EnsureTextureLoaded(s) || !d->gl_name || !s->gl_name) return;
    // Resampled in memory to the destination's exact size, so the upload below replaces its whole
    // top level.
    const auto px = texture_resample(ReadTexture(src), s->width, s->height, d->width, d->height);
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, d->gl_name);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, d->width, d->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
}

// The pixels travel as RGBA bytes and GL stores them in the destination's own format, so
// stretching already does the conversion, even between equal sizes.
void GfxD3D::ConvertTexture(int dst, int src) { StretchTexture(dst, src); }

void GfxD3D::FillTexture(int texture, uint32_t colour) {
    GfxTexture* t = GetTexture(texture);
    if (!t || !EnsureTextureLoaded(t) || !t->gl_name || t->gl_target == GL_TEXTURE_3D) return;
    // What the texture's format keeps of the colour: no alpha below 32-bit ARGB.
    const uint8_t a = t->format == 21 || t->format == 0 ? uint8_t(colour >> 24) : 255;
    const uint32_t kept = (colour & 0xFFFFFFu) | uint32_t(a) << 24;
    // The quick way on the card; the filled copy below serves when it is refused.
    if (clear_texture(*t, kept)) return;
    std::vector<uint8_t> px(size_t(t->width) * t->height * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = uint8_t(kept >> 16);
        px[i + 1] = uint8_t(kept >> 8);
        px[i + 2] = uint8_t(kept);
        px[i + 3] = a;
    }
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, t->gl_name);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
}

// Clears the texture's top level to the colour (0xAARRGGBB) through the
// render-target framebuffer, without a filled copy in memory: false when the
// device is drawing into a texture (that framebuffer is in use) or the
// texture cannot be drawn into.
bool GfxD3D::clear_texture(GfxTexture& t, uint32_t colour) {
    // Attaching here while a target is bound would replace the texture being drawn into.
    if (rt_texture_ >= 0 || !rt_fbo_) return false;
    gl.BindFramebuffer(GL_FRAMEBUFFER, rt_fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gl_name, 0);
    // A depth buffer left by the last target may be smaller, and GL limits drawing to the area its
    // attachments share. BeginRenderToTexture attaches a fitting one again.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    const bool drawable = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (drawable) {
        gl.ClearColor(float(colour >> 16 & 0xff) / 255.0f, float(colour >> 8 & 0xff) / 255.0f,
                      float(colour & 0xff) / 255.0f, float(colour >> 24) / 255.0f);
        // A clear obeys the write mask, so channels masked off by an earlier pass would keep their
        // old contents.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    bind_target();
    return drawable;
}

// Calls do not nest: a second one just switches the target, and a single EndRenderToTexture ends
// them. On failure the device is put back on the base target or the back buffer.
bool GfxD3D::BeginRenderToTexture(int texture, bool fit_viewport) {
    GfxTexture* t = GetTexture(texture);
    if (!t || !context_ || !EnsureTextureLoaded(t) || !t->gl_name || t->gl_target == GL_TEXTURE_3D) return false;
    // Saved when leaving the back buffer but not when switching between targets, so a chain of
    // targets still ends with the viewport it began with.
    if (rt_texture_ < 0) saved_viewport_ = device_viewport_;
    gl.BindFramebuffer(GL_FRAMEBUFFER, rt_fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->gl_name, 0);
    rt_depth_ = 0;
    // Targets of equal size share one depth buffer, so a new target may start with the depth and
    // stencil values another one left until they are cleared.
    for (const TargetDepth& d : rt_depths_)
        if (d.width == t->width && d.height == t->height) rt_depth_ = d.buffer;
    if (!rt_depth_) {
        gl.GenRenderbuffers(1, &rt_depth_);
        gl.BindRenderbuffer(GL_RENDERBUFFER, rt_depth_);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t->width, t->height);
        rt_depths_.push_back({t->width, t->height, rt_depth_});
    }
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rt_depth_);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        record_error(-1);
        // EndRenderToTexture does nothing unless a target is recorded, so the failed one is
        // recorded first to let it undo the bindings.
        rt_texture_ = texture;
        EndRenderToTexture();
        return false;
    }
    rt_texture_ = texture;
    rt_width_ = t->width;
    rt_height_ = t->height;
    // Left and top stay; only the size follows the texture. Without fitting, the current viewport
    // applies unchanged, even where it reaches past the target.
    if (fit_viewport) {
        device_viewport_.right = device_viewport_.left + t->width;
        device_viewport_.bottom = device_viewport_.top + t->height;
    }
    set_gl_viewport();
    return true;
}

bool GfxD3D::EndRenderToTexture() {
    if (rt_texture_ < 0 || !context_) return false;
    const int ended = rt_texture_;
    // Cleared before the base target is begun, so that BeginRenderToTexture sees the device as off
    // any target and saves the viewport again.
    rt_texture_ = -1;
    // With a base target set, ending another target returns there rather than to the back buffer.
    // Ending the base itself goes to the back buffer, and the comparison also stops the two
    // methods from calling each other endlessly when the base cannot be bound.
    if (base_render_target >= 0 && base_render_target != ended) {
        // Restored before the call, because BeginRenderToTexture saves whatever viewport stands at
        // that moment.
        device_viewport_ = saved_viewport_;
        if (BeginRenderToTexture(base_render_target, false)) return true;
    }
    bind_target();
    device_viewport_ = saved_viewport_;
    set_gl_viewport();
    return true;
}
