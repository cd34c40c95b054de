// The hardware graphics device: the game's device operations drawn through
// OpenGL 3.3 core. Fixed-function states are emulated by GLSL generated from
// the current state; the frame is drawn into an off-screen back buffer whose
// rows run top to bottom like the game's, and Flip presents it through the
// gamma pass.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/gfx/gfx.h"
#include "engine/gfx/d3d/gfx_d3d_gamma.h"
#include "engine/gfx/d3d/gfx_d3d_pipeline.h"
#include "engine/gfx/d3d/gfx_d3d_stream.h"
#include "engine/gfx/d3d/gfx_d3d_table.h"
#include "engine/gfx/d3d/gfx_d3d_texture.h"
#include "engine/gfx/matrix_stacks.h"
#include "engine/gfx/shader_program.h"
#include "engine/gfx/texture_decode.h"

namespace platform {
class GlContext;
}
class TextureFont;
struct GfxBitmap;
class GfxD3DPipeline;
class GfxModelPreloader;

// The fixed-function state the generated programs follow (beside the cache).
struct GfxFixedState {
    int alpha_test = 1, alpha_func = 5, alpha_ref = 31;
    int fog_mode = 1;  // 1 exp, 2 exp2, 3 linear, 0 none
    float fog_start = 0.5f, fog_end = 0.8f, fog_density = 0.001f;
    uint32_t fog_colour = 0x00b0b0b0;
    uint32_t texture_factor = 0xffffffff;
    bool specular_direct = true;  // the device's specular state set outside the cache
    bool z_direct = true;         // z test switched directly by 2D code
    // Stage operations: colour op, arg1, arg2, alpha op, arg1, arg2, coordinate
    // set; then the coordinate generation (the high word of the coordinate index
    // state: 1 camera-space normal, 2 camera-space position, 3 reflection
    // vector) and the texture transform flags (count 1-4, 256 projected).
    struct Stage {
        int colour_op = 4, colour_arg1 = 2, colour_arg2 = 0, alpha_op = 2, alpha_arg1 = 2, alpha_arg2 = 0, tex_index = 0;
        int tex_gen = 0, transform_flags = 0;
    } stages[kGfxStageCount];
    // Per stage texture matrix (row vectors), used when the transform flags count.
    kvMatrix texture_matrix[kGfxStageCount];

    GfxFixedState() {
        // Later stages start disabled, each on its own coordinate set.
        for (int s = 1; s < kGfxStageCount; ++s) stages[s] = {1, 2, 1, 1, 2, 1, s};
    }
};

class GfxD3D : public Gfx {
public:
    explicit GfxD3D(uint8_t adapter = 0);
    ~GfxD3D() override;

    // Hands in the window the context is made on (an SDL window); without
    // one, CreateDevice makes its own hidden window of the display mode's size.
    void SetWindow(void* sdl_window) { window_ = sdl_window; }

    int CreateDevice(void* instance, void* window) override;
    void StartLoaders(const char* model_dir, bool wait_for_streamer) override;
    void StopLoaders() override;
    bool IsDeviceAvailable() override;
    int ReleaseDevice() override;
    const char* GetDeviceName() override { return description_.c_str(); }
    int GetLastError() override { return last_error_; }
    void QueueViewportItem(int viewport, const kvMatrix& view, const kvMatrix& world, viewport_item* item) override;
    void WaitForModel(const char* model_file) override;

    int LoadTexture(const char* file, int format, unsigned flags, int width, int height) override;
    int FindTexture(const char* name, bool local_only, int width, int height, unsigned flags) override;
    int CloneTexture(int texture) override;
    int CreateTextureFromBitmap(GfxBitmap* bitmap, int format, unsigned flags) override;
    int CreateTexture(int width, int height, const char* name, int format, unsigned flags) override;
    void* LockTexture(int texture, int* format, int* pitch) override;
    int UnlockTexture(int texture, int ignored) override;
    void FreeTexture(int texture) override;
    void SetTexture(int texture, int stage) override;
    void ReloadTextures() override;
    void AddTextureRef(int texture) override;
    GfxTexture* GetTextureRecord(int texture) override { return GetTexture(texture); }
    int GetTextureCount() override { return textures_.size(); }
    int GetTextureWidth(int texture) override;
    int GetTextureHeight(int texture) override;
    int GetTextureBytes(int texture) override;
    int GetTextureFormat(int texture) override;

    void SelectViewport(int viewport) override;
    void SetViewport(int viewport, const GfxViewport& v) override;

    int Flip(int texture, int x, int y) override;
    int Clear(unsigned flags) override;
    int SaveScreenshot(const char* file) override;
    bool ResetDevice(GfxProgressFn progress) override;
    bool BeginRenderToTexture(int texture, bool fit_viewport) override;
    bool EndRenderToTexture() override;
    bool IsInScene() override { return scene_level_ > 0; }

    void SetPerspective(float fov_degrees, float znear, float zfar) override;
    void SetOrtho(float width, float znear, float zfar) override;
    void CopyPM(kvMatrix& out) override { out = stacks_.pm.top(); }
    kvMatrix& GetPM(kvMatrix& out) override { return out = stacks_.pm.top(); }
    void LoadPM(const kvMatrix& m) override { SetPM(m); }
    void SetPM(const kvMatrix& m) override { stacks_.pm.set(m); sent_pm_ = m; }
    void IdentityPM() override { stacks_.pm.identity(); sent_pm_ = stacks_.pm.top(); }
    void PushPM() override { stacks_.pm.push(); }
    void PopPM() override { if (stacks_.pm.pop()) sent_pm_ = stacks_.pm.top(); }
    void IdentityMWM() override { stacks_.mwm.identity(); sent_mwm_ = stacks_.mwm.top(); }
    void MultMWM(const kvMatrix& m) override { stacks_.mwm.mult(m); }
    void PushMWM() override { stacks_.mwm.push(); }
    void PopMWM() override { if (stacks_.mwm.pop()) sent_mwm_ = stacks_.mwm.top(); }
    void CopyMWM(kvMatrix& out) override { out = stacks_.mwm.top(); }
    kvMatrix& GetMWM(kvMatrix& out) override { return out = stacks_.mwm.top(); }
    void LoadMWM(const kvMatrix& m) override { SetMWM(m); }
    void SetMWM(const kvMatrix& m) override { stacks_.mwm.set(m); sent_mwm_ = m; }
    void MultWVM(const kvMatrix& m) override { stacks_.wvm.mult(m); sent_wvm_ = sent_wvm_.Multiply(m); }
    void CopyWVM(kvMatrix& out) override { out = stacks_.wvm.top(); }
    kvMatrix& GetWVM(kvMatrix& out) override { return out = stacks_.wvm.top(); }
    void LoadWVM(const kvMatrix& m) override { SetWVM(m); }
    void SetWVM(const kvMatrix& m) override { stacks_.wvm.set(m); sent_wvm_ = m; }
    void IdentityWVM() override { stacks_.wvm.identity(); sent_wvm_ = stacks_.wvm.top(); }
    void PushWVM() override { stacks_.wvm.push(); }
    void PopWVM() override { if (stacks_.wvm.pop()) sent_wvm_ = stacks_.wvm.top(); }

    void BeginScene() override;
    void EndScene() override;
    void SetFog(int mode, float start, float end, float density, uint32_t colour, bool force) override;
    void SetClearValue(int kind, const void* value) override;
    bool Is3D() override { return true; }
    bool SetRenderOption(int) override { return true; }
    bool SetSpecular(bool on) override;
    bool SetKeepTexturesLoaded(bool on) override { keep_textures_loaded_ = on; return true; }
    bool GetKeepTexturesLoaded() const { return keep_textures_loaded_; }
    float GetPixelShaderVersion() override { return 3.0f; }
    float GetVertexShaderVersion() override { return 3.0f; }
    void SetTextureFactor(uint32_t colour) override { fixed_.texture_factor = colour; }
    void FlushStates() override;
    void SetTextureStageState(int stage, int state, uint32_t value) override;
    // The texture matrix of a stage (the device transform of that stage's coordinates).
    void SetTextureTransform(int stage, const kvMatrix& m);
    void SetSamplerState(int sampler, int state, uint32_t value) override;
    bool HasWBuffer() override { return false; }

    void SetBuffers(int vertex_buffer, int index_buffer) override;
    void DrawIndexedRaw(int min_index, int vertex_count, int start_index, int primitive_count, int primitive_type,
                        int base_vertex) override;
    void DrawVertexBuffer(int vertex_buffer, int start_vertex, int primitive_count, int primitive_type,
                          bool keep_shader) override;
    void DrawIndexedWithShader(int vertex_buffer, int min_index, int vertex_count, int index_buffer, int start_index,
                               int primitive_count, GfxVertexShader* shader, int primitive_type) override;
    void DrawIndexed(int vertex_buffer, int min_index, int vertex_count, int index_buffer, int start_index,
                     int primitive_count, int primitive_type, int base_vertex) override;
    void DrawUserPrimitiveA(const void* vertices, int primitive_count, int stride, uint32_t fvf,
                            int primitive_type) override;
    void DrawUserPrimitiveB(const void* vertices, int primitive_count, int stride, GfxVertexShader* shader,
                            int primitive_type) override;
    void DrawTriangle(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                      const float* uv2) override;
    void DrawLine3DV(const kvVector& from, const kvVector& to, uint32_t colour) override;
    void DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour) override;
    void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour) override;
    void DrawBox3D(const kvVector& a, const kvVector& b, uint32_t colour) override;
    void QueueQuad(kvMatrix world, int texture, bool alpha_blend, bool zwrite_vertex_alpha, const kvVector corners[4],
                   const float uv[8]) override;
    void DrawQueuedQuads() override;
    void DropQueuedQuads() override { quads_.clear(); }
    void DrawAxes(const kvMatrix& m, float length) override;
    void DrawAxesAlt(const kvMatrix& m, float length) override { DrawAxes(m, length); }

    int CreateLight() override;
    int GetLightCount() override;
    int GetLightId(int n) override;
    void DeleteLight(int light) override;
    void SetLightDirection(int light, const kvVector& v) override;
    void SetLightDiffuse(int light, uint32_t colour) override;
    void SetLightSpecular(int light, uint32_t colour) override;
    void SetLightAmbient(int light, uint32_t colour) override;
    void SetLightRange(int light, float range) override;
    void SetLightFalloff(int light, float falloff) override;
    void SetLightAttenuation(int light, float a0, float a1, float a2) override;
    void SetLightCone(int light, float inner, float outer) override;
    void EnableLight(int light, bool on) override;
    void SetLightType(int light, int type) override;
    void SetLightPosition(int light, const kvVector& v) override;
    void GetLightType(int light, int& type) override;
    void GetLightDirection(int light, kvVector& v) override;
    void GetLightPosition(int light, kvVector& v) override;
    void GetLightDiffuse(int light, uint32_t& colour) override;
    void GetLightSpecular(int light, uint32_t& colour) override;
    void GetLightAmbient(int light, uint32_t& colour) override;
    void GetLightRange(int light, float& range) override;
    void GetLightFalloff(int light, float& falloff) override;
    void GetLightAttenuation(int light, float& a0, float& a1, float& a2) override;
    void GetLightCone(int light, float& inner, float& outer) override;
    void IsLightEnabled(int light, bool& on) override;

    int CreateVertexBuffer(int count, int format, unsigned usage, int stride) override;
    int FreeVertexBuffer(int buffer) override;
    void* LockVertexBuffer(int buffer, int first, int count, unsigned lock_flags, bool discard) override;
    void UnlockVertexBuffer(int buffer) override;
    int GetVertexBufferCount(int buffer) override;
    int GetVertexBufferFormat(int buffer) override;
    int CreateIndexBuffer(int count) override { return create_index_buffer(count, false); }
    int CreateDynamicIndexBuffer(int count) override { return create_index_buffer(count, true); }
    int FreeIndexBuffer(int buffer) override;
    uint16_t* LockIndexBuffer(int buffer, int first, int count) override;
    void UnlockIndexBuffer(int buffer) override;
    int GetIndexBufferCount(int buffer) override;

    int CreatePixelShader(const char* text, int length) override;
    bool SetPixelShader(int shader) override;
    void SetPixelShaderConstants(int first_register, const float* values, int register_count) override;
    bool HasPixelShaders() override { return GetPixelShaderVersion() >= 1.0f; }
    void RegisterShaderProgram(ShaderProgram* program) override { programs_.push_back(program); }
    void UnregisterShaderProgram(ShaderProgram* program) override;
    void DrawIndexedFVF(int vertex_buffer, int min_index, int vertex_count, int index_buffer, int start_index,
                        int primitive_count, int primitive_type) override;
    void DrawIndexedUserPrimitive(const void* vertices, int format, int vertex_count, const uint16_t* indices,
                                  int primitive_count, int primitive_type, bool keep_shader) override;
    void SetMaterial(const GfxMaterial& material) override { material_ = material; }

    void DrawText(const char* text, int x, int y, uint32_t colour, int halign, int valign, const GfxRect* clip,
                  uint32_t background) override;
    int GetTextWidth(const char* text, int length) override;
    int GetTextHeight(const char* text, int length) override;
    void DeleteFont(int font) override;
    void SelectFont(int font) override;
    int CreateFontIndirect(const char* face, const GfxLogFont* font) override;
    int CreateFont(const char* face, int points, int style) override;
    void FlushText() override;
    int DrawTextBox(const char* text, int x, int top, int right, int ignored, uint32_t colour, int halign, int valign,
                    int ignored2, uint32_t background);

    void Blit(int texture, int x, int y, int src_x, int src_y, int width, int height, uint32_t key,
              float scale) override;
    void AlphaBlit(int texture, int x, int y, int src_x, int src_y, int width, int height, uint32_t key);
    void CopyScreenToTexture(int texture, int screen_x, int screen_y, int tex_x, int tex_y, int width,
                             int height) override;
    void CopyTextureRect(int dst, int src, int dst_x, int dst_y, int src_x, int src_y, int width, int height,
                         uint32_t key) override;
    void StretchTexture(int dst, int src) override;
    void ConvertTexture(int dst, int src) override;
    void FillTexture(int texture, uint32_t colour) override;
    void DrawRect(int left, int top, int right, int bottom, uint32_t colour) override;
    void FillRect(int left, int top, int right, int bottom, uint32_t colour) override;
    int BeginOcclusionQuery() override;
    int EndOcclusionQuery(int query) override;

    int SetCursorImage(const char* file, int hot_x, int hot_y) override;
    int ShowCursor(bool visible) override;
    int SetCursorPos(int x, int y) override;
    int GetTextureMemory() override;

    // --- the device's own operations ----------------------------------------
    // The few device states that 3D passes set directly, outside the cache:
    // z enable (7), z write (14), alpha test (15), its reference (24) and
    // function (25), blend (19, 20, 27), specular (29), colour write mask (168),
    // and the stencil: enable (52), its fail, z-fail and pass operations (53-55),
    // function (56), reference (57), read mask (58) and write mask (59).
    void SetRenderState(int state, uint32_t value);
    // Sample count of the off-screen back buffer (2-16; anything else turns it
    // off); it takes effect at the next reset, while HDR lighting is off.
    void SetMultisample(int samples) { multisample_ = samples < 2 || samples > 16 ? 0 : samples; }
    int GetMultisample() const { return multisample_; }
    // Whether the GL takes that many samples for the back buffer (1 and 0 always).
    bool IsMultisampleSupported(int samples) const { return samples <= 1 || (samples <= 16 && samples <= max_samples_); }
    // Samples of the back buffer being drawn (0 single-sampled).
    int BackBufferSamples() const { return ms_samples_; }
    void SetGamma(float gamma);
    // The vertex declaration that draws of buffers without an FVF code
    // (formats 9 and 11) read their vertices through; null clears it.
    void SetVertexDeclaration(const GfxVertexElement* elements, int count);
    bool HasVertexDeclaration() const { return has_declaration_; }
    // The model preloader the loaders run (the process-wide one unless a test
    // gives its own); set before StartLoaders.
    void SetModelPreloader(GfxModelPreloader& preloader) { preloader_ = &preloader; }
    // Ids of the effect textures the preloader loaded, in load order.
    const std::vector<int>& PreloadedTextures() const { return preloaded_textures_; }
    // Cursor state (the image file, visible) for the shell and tests.
    bool CursorVisible() const { return cursor_visible_; }
    bool HasCursorImage() const { return cursor_image_ != nullptr; }
    const GammaRamp& GetGammaRamp() const { return gamma_ramp_; }
    void WaitForDevice() {}
    GfxTexture* GetTexture(int id);
    GfxTexture* TextureAt(int id) { return GetTexture(id); }
    bool EnsureTextureLoaded(GfxTexture* t);
    void EvictIdleTextures();
    int GetTextureProp0(int id) { GfxTexture* t = GetTexture(id); return t ? t->prop[0] : 0; }
    int GetTextureProp1(int id) { GfxTexture* t = GetTexture(id); return t ? t->prop[1] : 0; }
    // Rectangle copy between two textures' level 0 (surfaces alike); key 0 copies all.
    bool CopySurfaceRect(GfxTexture* dst, GfxTexture* src, int dst_x, int dst_y, int src_x, int src_y, int width,
                         int height, uint32_t key, bool plain);
    void DrawViewportItems(int viewport);

    // Read-back of the back buffer (or the render target) as RGBA rows top to bottom.
    std::vector<uint8_t> ReadPixels(int x, int y, int width, int height);
    // How many cache entries FlushStates has sent to GL since creation.
    uint64_t StateSends() const { return state_sends_; }
    int BackBufferWidth() const { return bb_width_; }
    int BackBufferHeight() const { return bb_height_; }
    float FrameSeconds() const { return frame_seconds_; }
    // A texture's pixels read back from GL as RGBA rows top to bottom (tests, copies).
    std::vector<uint8_t> ReadTexture(int texture);

    // Used by the fonts and the effects: GL texture of an id, and pre-transformed drawing.
    unsigned GlTexture(int texture);
    void DrawFontBatch(unsigned atlas, const void* vertices, int quad_count);
    void DrawFontLine(const void* vertices, bool screen);
    GfxD3DPipeline& Pipeline() { return *pipeline_; }
    unsigned VertexArray() const { return vao_; }
    const kvMatrix& SentWorld() const { return sent_mwm_; }
    // Whether clip-space depth runs 0 to w as the game's does (clip control),
    // rather than GL's -w to w: the effects' own programs map depth by it.
    bool DepthZeroToOne() const;
    // The pixels draws land in now: the viewport, fitted to a target while one is bound.
    GfxRect DeviceViewport() const { return device_viewport_; }
    // The fog programs apply after their own lighting: start, end, density
    // and mode (0 while fog is off), and the colour.
    void FogParameters(float params[4], float colour[4]) const;
    // The alpha test that every draw's program applies, the effects' own
    // included: on or off, the comparison and the reference.
    bool AlphaTestEnabled() const { return fixed_.alpha_test != 0; }
    int AlphaTestFunction() const { return fixed_.alpha_func; }
    int AlphaTestReference() const { return fixed_.alpha_ref & 0xff; }
    const kvMatrix& SentView() const { return sent_wvm_; }
    const kvMatrix& SentProjection() const { return sent_pm_; }

    // The list of all devices, newest first.
    static GfxD3D* device_list;
    GfxD3D* next_device = nullptr;
    uint8_t pixel_shader_capable = 1;

private:
    friend class GfxD3DPipeline;
    struct VertexBuffer {
        unsigned gl = 0;
        int format = 11, count = 0, id = -1, stride = 0;
        unsigned usage = 0;
        std::vector<uint8_t> shadow;
        int lock_first = 0, lock_count = 0;
        unsigned lock_flags = 0;
        unsigned vao = 0;          // attributes of the buffer, made at its first draw
        uint64_t vao_layout = 0;   // the input layout they were set for
        uint64_t vao_indices = 0;  // the index buffer object its vertex array holds (its serial)
        bool loader_locked = false;  // a loader thread is filling the shadow (table lock)
    };
    struct IndexBuffer {
        unsigned gl = 0;
        // Names the GL buffer object for good: a deleted buffer's name may
        // come back for another one, a serial never does.
        uint64_t serial = 0;
        int count = 0, id = -1;
        bool dynamic = false;
        std::vector<uint16_t> shadow;
        bool loader_locked = false;
    };
    struct Light {
        int type = 3;
        GfxColourValue diffuse, specular, ambient;
        kvVector position{0, 0, 0}, direction{1, 0, 0};
        float range = 0, falloff = 0, att0 = 1, att1 = 0, att2 = 0, theta = 0, phi = 0;
        bool enabled = false;
    };
    struct Quad {
        int texture;
        bool zwrite_vertex_alpha, alpha_blend;
        kvVector corners[4];
        float uv[8];
        kvMatrix world;
    };
    struct LockedTexture {
        std::vector<uint8_t> pixels;
        int pitch = 0;
    };

    void use_display_mode();
    bool create_gl_objects();
    void release_gl_objects();
    void release_device_objects();
    void restore_device_objects(GfxProgressFn progress);
    void set_initial_states();
    void set_initial_stages(int samplers);
    void apply_viewport();
    void set_gl_viewport();  // the device viewport as it stands, onto GL
    void release_blit_program();  // the own 2D program lives with the context that made it
    void blit(int texture, int x, int y, int src_x, int src_y, int width, int height, uint32_t key, float scale,
              bool alpha_blit);
    void bind_target();
    void resize_back_buffer(int w, int h);
    int add_texture_record(std::unique_ptr<GfxTexture> t);
    int create_from_bitmap(GfxBitmap* bitmap, int format, unsigned flags, const char* name);
    bool create_texture_from_file(GfxTexture& t);
    bool upload_decoded(GfxTexture& t, const DecodedTexture& d);
    void upload_rgba(GfxTexture& t, int w, int h, const uint8_t* rgba, bool mips);
    bool upload_blank(GfxTexture& t, int w, int h, bool mips);
    bool clear_texture(GfxTexture& t, uint32_t colour);
    void release_resource(GfxTexture& t);
    int create_index_buffer(int count, bool dynamic);
    void draw_user(const void* vertices, int primitive_count, int stride, uint32_t fvf, int primitive_type);
    void prepare_draw(uint32_t fvf, bool keep_shader);
    // The FVF whose shading inputs a draw of that format has: the format's
    // own, else the current declaration's, else position only.
    uint32_t input_fvf(int format) const;
    // The attributes a draw reads, by FVF code or through the current
    // declaration: a signature of the layout, and its pointers from offset 0
    // of the bound buffer.
    bool reads_declaration(int format) const;
    uint64_t input_layout(uint32_t fvf, bool declaration, int stride) const;
    void set_input_attributes(uint32_t fvf, bool declaration, int stride);
    void bind_stream_input(uint32_t fvf, bool declaration, int stride);
    void bind_buffer_input(VertexBuffer& vb);
    void preload_effect_textures(const std::atomic<bool>& done, bool s3tc);
    void upload_preloaded();
    int load_texture(const char* file, int format, unsigned flags, int w, int h, const DecodedTexture* decoded);
    bool create_multisample_buffer(int samples);
    void release_multisample_buffer();
    void resolve_multisample();
    void streamer_main();
    void record_error(int code) { last_error_ = code; }

    void* window_ = nullptr;
    std::unique_ptr<platform::GlContext> context_;
    std::unique_ptr<GfxD3DPipeline> pipeline_;
    uint8_t adapter_ = 0;
    std::string description_ = "No device";
    int last_error_ = 0;
    int scene_level_ = 0;
    bool present_pending_ = false;
    int multisample_ = 0;
    float gamma_ = 1.0f;
    GammaRamp gamma_ramp_{};
    GfxMatrixStacks stacks_;
    kvMatrix sent_pm_, sent_mwm_, sent_wvm_;

    GfxTable<GfxTexture> textures_;
    std::map<int, LockedTexture> locked_;
    GfxTable<VertexBuffer> vertex_buffers_;
    GfxTable<IndexBuffer> index_buffers_;
    int bound_vb_ = -1, bound_ib_ = -1;
    uint64_t index_buffer_serial_ = 0;  // the last serial given to an index buffer object
    std::map<int, Light> lights_;
    uint64_t lights_serial_ = 0;  // grows at every change of the table, so draws resend lights only then
    GfxMaterial material_;
    GfxFixedState fixed_;
    struct Fog {
        int mode = 3;
        float start = 200.0f, end = 2000.0f, density = 0.01f;
        uint32_t colour = 0xff000000;
    } fog_cache_;
    uint32_t clear_colour_ = 0xff000000;
    float clear_depth_ = 1.0f;
    int clear_stencil_ = 0;
    // The stencil as the render states last set it (operations and function by the device's numbers).
    struct Stencil {
        uint32_t fail = 1, zfail = 1, pass = 1, func = 8, ref = 0, read_mask = 0xFFFFFFFFu, write_mask = 0xFFFFFFFFu;
    } stencil_;
    void apply_stencil();
    // The alpha channel's own blend factors, while the separate-alpha state is on.
    struct SeparateAlpha {
        bool on = false;
        int src = 2, dst = 1;
    } separate_alpha_;
    void apply_blend_func(int src, int dst);
    std::vector<ShaderProgram*> programs_;
    std::map<int, std::string> pixel_shaders_;
    int next_pixel_shader_ = 0;
    int current_pixel_shader_ = -1;
    std::map<int, std::unique_ptr<TextureFont>> fonts_;
    int next_font_ = 0;
    int current_font_ = -1;
    std::deque<Quad> quads_;  // newest first
    uint32_t last_eviction_ = 0;
    float frame_seconds_ = 0.1f;
    bool keep_textures_loaded_ = false;
    uint64_t state_sends_ = 0;
    std::vector<int> supported_formats_;
    int compressed_no_alpha_ = 0, compressed_alpha_ = 0;

    std::vector<GfxVertexElement> declaration_;
    bool has_declaration_ = false;
    uint32_t declaration_fvf_ = 0x002;
    uint32_t declaration_serial_ = 0;  // grows when the declaration's elements change

    // Cursor.
    void* cursor_image_ = nullptr;  // the platform cursor made from the image
    bool cursor_visible_ = false;
    int cursor_hot_x_ = -1, cursor_hot_y_ = -1;
    std::string cursor_file_;

    // GL objects of the frame.
    unsigned vao_ = 0;
    GfxD3DStream stream_;
    unsigned bb_fbo_ = 0, bb_colour_ = 0, bb_depth_ = 0;
    // Multisampled colour and depth drawn into while a sample count is set;
    // resolved into the back buffer before anything reads it.
    unsigned ms_fbo_ = 0, ms_colour_ = 0, ms_depth_ = 0;
    int ms_samples_ = 0;
    int max_samples_ = 0;
    unsigned rt_fbo_ = 0, rt_depth_ = 0;
    // Draws into a texture that a render target is copied into on the card.
    unsigned copy_fbo_ = 0;
    void copy_target_on_card(const GfxTexture& dst, int sx, int sy, int dx, int dy, int w, int h);
    // Depth buffers of render targets by size, kept for the next target of that
    // size (the HDR chain switches between a handful of sizes every frame).
    struct TargetDepth {
        int width = 0, height = 0;
        unsigned buffer = 0;
    };
    std::vector<TargetDepth> rt_depths_;
    int rt_texture_ = -1;  // -1 while drawing to the back buffer
    int rt_width_ = 0, rt_height_ = 0;
    GfxRect device_viewport_{}, saved_viewport_{};
    int bb_width_ = 0, bb_height_ = 0;
    unsigned bound_textures_[8] = {};
    unsigned bound_targets_[8] = {};
    // Per stage sampling state (sampler objects, as the game's stages keep it
    // whatever texture is bound): min, mag and mip filter, u, v and w address.
    unsigned samplers_[8] = {};
    unsigned point_sampler_ = 0;
    int sampler_state_[8][6] = {};
    bool sampler_applied_[8] = {};  // the GL sampler holds sampler_state_
    void apply_sampler(int stage);
    void restore_stage_bindings(int count);

    // Texture streamer: the window thread uploads what the streamer decoded.
    std::mutex stream_lock_;
    std::deque<int> stream_queue_;
    std::counting_semaphore<0x7fffffff> stream_signal_{0};
    std::binary_semaphore empty_stream_{0};
    struct Decoded {
        int id;
        bool ok;
        DecodedTexture texture;
    };
    std::deque<Decoded> stream_done_;
    // Effect textures decoded by the preloader, waiting for the window thread.
    struct PreloadedEffect {
        std::string file;
        int format;
        unsigned flags;
        bool ok;
        DecodedTexture texture;
    };
    std::deque<PreloadedEffect> preload_done_;
    std::vector<int> preloaded_textures_;
    GfxModelPreloader* preloader_ = nullptr;  // null: the process-wide one
    GfxModelPreloader& preloader();
    bool preload_claimed_ = false;  // the preloader's texture step ran (once per process)
    std::set<int> stream_taken_;  // queued ids the streamer is decoding
    std::thread streamer_;
    bool streamer_quit_ = false;
    bool loaders_started_ = false;
    bool loaders_stopped_ = false;
    bool loader_s3tc_ = false;  // read by the loaders instead of the context
    void upload_streamed();

    // Only the window thread (the one that made the device) has the GL
    // context. Buffers a loader thread creates or fills, and GL objects it
    // frees, wait here until the window thread takes them: at its next state
    // flush (every draw), Flip, WaitForModel or StartLoaders.
    bool on_window_thread() const { return std::this_thread::get_id() == window_thread_; }
    void hand_off_buffer(int id, bool vertex);
    enum class GlObject { texture, buffer, vertex_array };
    void delete_gl_later(unsigned name, GlObject kind);
    void take_loader_work();
    void realize_vertex_buffer(VertexBuffer& b);
    void realize_index_buffer(IndexBuffer& b);
    std::thread::id window_thread_ = std::this_thread::get_id();
    std::mutex handoff_lock_;
    std::vector<int> handoff_vertex_buffers_, handoff_index_buffers_;
    std::vector<std::pair<unsigned, GlObject>> handoff_dead_;
    std::atomic<bool> handoff_pending_{false};
};
