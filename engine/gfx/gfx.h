// The game's graphics device interface. Every drawing goes through the
// virtual operations of `Gfx` on `g_gfx`: the hardware device or the console
// server's null device. The virtual operations are declared in their fixed
// slot order; the base gives every one a default so that a device overrides
// only what it supports.
#pragma once
#include <cstdint>

#include "engine/gfx/gfx_types.h"
#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/kv_vector.h"

class Gfx {
public:
    Gfx();
    Gfx(const Gfx&) = delete;
    Gfx& operator=(const Gfx&) = delete;

    // --- virtual operations, in slot order -------------------------------
    /* 0 */ virtual ~Gfx();
    // -1 when no device could be created; the console device always succeeds.
    /* 1 */ virtual int CreateDevice(void* instance, void* window) = 0;
    /* 2 */ virtual void StartLoaders(const char* /*model_dir*/, bool /*wait_for_streamer*/) {}
    /* 3 */ virtual void StopLoaders() {}
    /* 4 */ virtual bool IsDeviceAvailable() { return false; }
    /* 5 */ virtual int ReleaseDevice() = 0;
    /* 6 */ virtual const char* GetDeviceName() = 0;
    /* 7 */ virtual int GetLastError() = 0;
    /* 8 */ virtual void QueueViewportItem(int viewport, const kvMatrix& view, const kvMatrix& world, viewport_item* item) = 0;
    /* 9 */ virtual void WaitForModel(const char* model_file) = 0;

    // Textures: ids index the device's texture table; -1 is "no texture".
    /* 10 */ virtual int LoadTexture(const char* file, int format, unsigned flags, int width, int height);
    /* 11 */ virtual int FindTexture(const char* name, bool local_only, int width, int height, unsigned flags);
    /* 12 */ virtual int CloneTexture(int /*texture*/) { return 0; }
    /* 13 */ virtual int CreateTextureFromBitmap(GfxBitmap* bitmap, int format, unsigned flags);
    /* 14 */ virtual int CreateTexture(int width, int height, const char* name, int format, unsigned flags);
    /* 15 */ virtual void* LockTexture(int texture, int* format, int* pitch);
    /* 16 */ virtual int UnlockTexture(int /*texture*/, int /*ignored*/) { return 0; }
    /* 17 */ virtual void FreeTexture(int /*texture*/) {}
    /* 18 */ virtual void SetTexture(int /*texture*/, int /*stage*/) {}
    /* 19 */ virtual void ReloadTextures() {}
    /* 20 */ virtual void AddTextureRef(int /*texture*/) {}
    /* 21 */ virtual GfxTexture* GetTextureRecord(int /*texture*/) { return nullptr; }
    /* 22 */ virtual int GetTextureCount() { return 0; }
    /* 23 */ virtual int GetTextureWidth(int /*texture*/) { return 0; }
    /* 24 */ virtual int GetTextureHeight(int /*texture*/) { return 0; }
    /* 25 */ virtual int GetTextureBytes(int /*texture*/) { return 0; }
    /* 26 */ virtual int GetTextureFormat(int /*texture*/) { return 22; }

    // Viewports 0-7.
    /* 27 */ virtual void SelectViewport(int /*viewport*/) {}
    /* 28 */ virtual void SetViewport(int /*viewport*/, const GfxViewport& /*v*/) {}
    // 1 when a sphere (centre in the space the view matrix maps from) may be
    // visible in the current viewport, 0 when culled; size_factor 0 skips the
    // too-small test.
    /* 29 */ virtual int IsSphereVisible(const kvMatrix& view, const kvVector& centre, float radius, float size_factor);

    /* 30 */ virtual int Flip(int /*texture*/, int /*x*/, int /*y*/) { return 0; }
    // flags: 1 colour, 2 depth, 4 stencil.
    /* 31 */ virtual int Clear(unsigned flags) = 0;
    /* 32 */ virtual int SaveScreenshot(const char* /*file*/) { return 0; }
    /* 33 */ virtual bool ResetDevice(GfxProgressFn /*progress*/) { return false; }
    /* 34 */ virtual bool BeginRenderToTexture(int /*texture*/, bool /*fit_viewport*/) { return false; }
    /* 35 */ virtual bool EndRenderToTexture() { return false; }
    /* 36 */ virtual bool IsInScene() { return false; }

    // Matrix stacks: PM projection, MWM model to world, WVM world to view.
    /* 37 */ virtual void SetPerspective(float /*fov_degrees*/, float /*znear*/, float /*zfar*/) {}
    /* 38 */ virtual void SetOrtho(float /*width*/, float /*znear*/, float /*zfar*/) {}
    /* 39 */ virtual void CopyPM(kvMatrix& /*out*/) {}
    /* 40 */ virtual kvMatrix& GetPM(kvMatrix& out) { return out; }
    /* 41 */ virtual void LoadPM(const kvMatrix& /*m*/) {}
    /* 42 */ virtual void SetPM(const kvMatrix& /*m*/) {}
    /* 43 */ virtual void IdentityPM() {}
    /* 44 */ virtual void PushPM() {}
    /* 45 */ virtual void PopPM() {}
    /* 46 */ virtual void IdentityMWM() {}
    /* 47 */ virtual void MultMWM(const kvMatrix& /*m*/) {}
    /* 48 */ virtual void PushMWM() {}
    /* 49 */ virtual void PopMWM() {}
    /* 50 */ virtual void CopyMWM(kvMatrix& /*out*/) {}
    /* 51 */ virtual kvMatrix& GetMWM(kvMatrix& out) { return out; }
    /* 52 */ virtual void LoadMWM(const kvMatrix& /*m*/) {}
    /* 53 */ virtual void SetMWM(const kvMatrix& /*m*/) {}
    /* 54 */ virtual void MultWVM(const kvMatrix& /*m*/) {}
    /* 55 */ virtual void CopyWVM(kvMatrix& /*out*/) {}
    /* 56 */ virtual kvMatrix& GetWVM(kvMatrix& out) { return out; }
    /* 57 */ virtual void LoadWVM(const kvMatrix& /*m*/) {}
    /* 58 */ virtual void SetWVM(const kvMatrix& /*m*/) {}
    /* 59 */ virtual void IdentityWVM() {}
    /* 60 */ virtual void PushWVM() {}
    /* 61 */ virtual void PopWVM() {}
    // Screen point (pixels, depth 0-1 in z) of the current viewport to world point.
    /* 62 */ virtual void Unproject(kvVector& world, const kvVector& screen);
    // World point to screen point (pixels, depth 0-1 in z) of the current viewport.
    /* 63 */ virtual void Project(kvVector& screen, const kvVector& world);

    /* 64 */ virtual void BeginScene() {}
    /* 65 */ virtual void EndScene() {}
    // mode 1-3.
    /* 66 */ virtual void SetFog(int mode, float start, float end, float density, std::uint32_t colour, bool force);
    // kind: 1 colour (int32), 2 depth (float), 4 stencil (int32) found at value.
    /* 67 */ virtual void SetClearValue(int /*kind*/, const void* /*value*/) {}
    /* 68 */ virtual bool Is3D() { return false; }
    /* 69 */ virtual bool SetRenderOption(int /*flag*/) { return false; }
    /* 70 */ virtual bool SetSpecular(bool /*on*/) { return false; }
    /* 71 */ virtual bool SetKeepTexturesLoaded(bool /*on*/) { return false; }
    /* 72 */ virtual float GetPixelShaderVersion() { return 2.0f; }
    /* 73 */ virtual float GetVertexShaderVersion() { return 2.0f; }
    /* 74 */ virtual void SetTextureFactor(std::uint32_t /*colour*/) {}
    // Sends every cache entry whose value differs from the applied one.
    /* 75 */ virtual void FlushStates() {}
    /* 76 */ virtual void SetTextureStageState(int /*stage*/, int /*state*/, std::uint32_t /*value*/) {}
    /* 77 */ virtual void SetSamplerState(int /*sampler*/, int /*state*/, std::uint32_t /*value*/) {}
    /* 78 */ virtual bool HasWBuffer() { return false; }

    // Buffers and draws (primitive types and counts as the fixed-function API's).
    /* 79 */ virtual void SetBuffers(int /*vertex_buffer*/, int /*index_buffer*/) {}
    /* 80 */ virtual void DrawIndexedRaw(int min_index, int vertex_count, int start_index, int primitive_count, int primitive_type, int base_vertex);
    /* 81 */ virtual void DrawVertexBuffer(int vertex_buffer, int start_vertex, int primitive_count, int primitive_type, bool keep_shader);
    /* 82 */ virtual void DrawIndexedWithShader(int vertex_buffer, int min_index, int vertex_count, int index_buffer, int start_index, int primitive_count, GfxVertexShader* shader, int primitive_type);
    /* 83 */ virtual void DrawIndexed(int vertex_buffer, int min_index, int vertex_count, int index_buffer, int start_index, int primitive_count, int primitive_type, int base_vertex);
    /* 84 */ virtual void DrawUserPrimitiveA(const void* vertices, int primitive_count, int stride, std::uint32_t fvf, int primitive_type);
    /* 85 */ virtual void DrawUserPrimitiveB(const void* vertices, int primitive_count, int stride, GfxVertexShader* shader, int primitive_type);
    // Three positions (3 floats each) and three texture coordinate pairs.
    /* 86 */ virtual void DrawTriangle(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1, const float* uv2);
    /* 87 */ virtual void DrawLine3DV(const kvVector& /*from*/, const kvVector& /*to*/, std::uint32_t /*colour*/) {}
    /* 88 */ virtual void DrawLine2D(float x1, float y1, float x2, float y2, std::uint32_t colour);
    /* 89 */ virtual void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, std::uint32_t colour);
    /* 90 */ virtual void DrawBox3D(const kvVector& /*corner*/, const kvVector& /*opposite*/, std::uint32_t /*colour*/) {}
    /* 91 */ virtual void QueueQuad(kvMatrix world, int texture, bool alpha_blend, bool zwrite_vertex_alpha, const kvVector corners[4], const float uv[8]);
    /* 92 */ virtual void DrawQueuedQuads() {}
    /* 93 */ virtual void DropQueuedQuads() {}
    /* 94 */ virtual void DrawAxes(const kvMatrix& /*m*/, float /*length*/) {}
    /* 95 */ virtual void DrawAxesAlt(const kvMatrix& /*m*/, float /*length*/) {}

    // Lights, by small integer ids.
    /* 96 */ virtual int CreateLight() { return 0; }
    /* 97 */ virtual int GetLightCount() { return 0; }
    /* 98 */ virtual int GetLightId(int /*n*/) { return -1; }
    /* 99 */ virtual void DeleteLight(int /*light*/) {}
    /* 100 */ virtual void SetLightDirection(int /*light*/, const kvVector& /*v*/) {}
    /* 101 */ virtual void SetLightDiffuse(int /*light*/, std::uint32_t /*colour*/) {}
    /* 102 */ virtual void SetLightSpecular(int /*light*/, std::uint32_t /*colour*/) {}
    /* 103 */ virtual void SetLightAmbient(int /*light*/, std::uint32_t /*colour*/) {}
    /* 104 */ virtual void SetLightRange(int /*light*/, float /*range*/) {}
    /* 105 */ virtual void SetLightFalloff(int /*light*/, float /*falloff*/) {}
    /* 106 */ virtual void SetLightAttenuation(int /*light*/, float /*a0*/, float /*a1*/, float /*a2*/) {}
    /* 107 */ virtual void SetLightCone(int /*light*/, float /*inner*/, float /*outer*/) {}
    /* 108 */ virtual void EnableLight(int /*light*/, bool /*on*/) {}
    // 1 point, 2 spot, 3 directional.
    /* 109 */ virtual void SetLightType(int /*light*/, int /*type*/) {}
    /* 110 */ virtual void SetLightPosition(int /*light*/, const kvVector& /*v*/) {}
    // Getters leave their outputs untouched for an unknown light.
    /* 111 */ virtual void GetLightType(int /*light*/, int& /*type*/) {}
    /* 112 */ virtual void GetLightDirection(int /*light*/, kvVector& /*v*/) {}
    /* 113 */ virtual void GetLightPosition(int /*light*/, kvVector& /*v*/) {}
    /* 114 */ virtual void GetLightDiffuse(int /*light*/, std::uint32_t& /*colour*/) {}
    /* 115 */ virtual void GetLightSpecular(int /*light*/, std::uint32_t& /*colour*/) {}
    /* 116 */ virtual void GetLightAmbient(int /*light*/, std::uint32_t& /*colour*/) {}
    /* 117 */ virtual void GetLightRange(int /*light*/, float& /*range*/) {}
    /* 118 */ virtual void GetLightFalloff(int /*light*/, float& /*falloff*/) {}
    /* 119 */ virtual void GetLightAttenuation(int /*light*/, float& /*a0*/, float& /*a1*/, float& /*a2*/) {}
    /* 120 */ virtual void GetLightCone(int /*light*/, float& /*inner*/, float& /*outer*/) {}
    /* 121 */ virtual void IsLightEnabled(int /*light*/, bool& /*on*/) {}

    // Vertex and index buffers: ids are their own number space; -1 is failure.
    /* 122 */ virtual int CreateVertexBuffer(int /*count*/, int /*format*/, unsigned /*usage*/, int /*stride*/) { return 0; }
    /* 123 */ virtual int FreeVertexBuffer(int /*buffer*/) { return 0; }
    /* 124 */ virtual void* LockVertexBuffer(int buffer, int first, int count, unsigned lock_flags, bool discard);
    /* 125 */ virtual void UnlockVertexBuffer(int /*buffer*/) {}
    /* 126 */ virtual int GetVertexBufferCount(int /*buffer*/) { return 0; }
    /* 127 */ virtual int GetVertexBufferFormat(int /*buffer*/) { return 0; }
    /* 128 */ virtual int CreateIndexBuffer(int /*count*/) { return 0; }
    /* 129 */ virtual int CreateDynamicIndexBuffer(int /*count*/) { return 0; }
    /* 130 */ virtual int FreeIndexBuffer(int /*buffer*/) { return 0; }
    /* 131 */ virtual std::uint16_t* LockIndexBuffer(int /*buffer*/, int /*first*/, int /*count*/) { return nullptr; }
    /* 132 */ virtual void UnlockIndexBuffer(int /*buffer*/) {}
    /* 133 */ virtual int GetIndexBufferCount(int /*buffer*/) { return 0; }

    // Pixel shaders and shader programs.
    /* 134 */ virtual int CreatePixelShader(const char* /*text*/, int /*length*/) { return 0; }
    /* 135 */ virtual bool SetPixelShader(int /*shader*/) { return false; }
    /* 136 */ virtual void SetPixelShaderConstants(int /*first_register*/, const float* /*values*/, int /*register_count*/) {}
    /* 137 */ virtual bool HasPixelShaders() { return false; }
    /* 138 */ virtual void RegisterShaderProgram(ShaderProgram* /*program*/) {}
    /* 139 */ virtual void UnregisterShaderProgram(ShaderProgram* /*program*/) {}
    /* 140 */ virtual void DrawIndexedFVF(int vertex_buffer, int min_index, int vertex_count, int index_buffer, int start_index, int primitive_count, int primitive_type);
    /* 141 */ virtual void DrawIndexedUserPrimitive(const void* vertices, int format, int vertex_count, const std::uint16_t* indices, int primitive_count, int primitive_type, bool keep_shader);
    /* 142 */ virtual void SetMaterial(const GfxMaterial& /*material*/) {}

    // Text and fonts.
    /* 143 */ virtual void DrawText(const char* text, int x, int y, std::uint32_t colour, int halign, int valign, const GfxRect* clip, std::uint32_t background);
    /* 144 */ virtual int GetTextWidth(const char* /*text*/, int /*length*/) { return 0; }
    /* 145 */ virtual int GetTextHeight(const char* /*text*/, int /*length*/) { return 0; }
    /* 146 */ virtual void DeleteFont(int /*font*/) {}
    /* 147 */ virtual void SelectFont(int /*font*/) {}
    /* 148 */ virtual int CreateFontIndirect(const char* /*face*/, const GfxLogFont* /*font*/) { return 0; }
    // style: 1 bold, 2 italic.
    /* 149 */ virtual int CreateFont(const char* /*face*/, int /*points*/, int /*style*/) { return 0; }
    /* 150 */ virtual void FlushText() {}

    // Blits, surface copies and 2D fills.
    /* 151 */ virtual void Blit(int texture, int x, int y, int src_x, int src_y, int width, int height, std::uint32_t key, float scale);
    /* 152 */ virtual void CopyScreenToTexture(int texture, int screen_x, int screen_y, int tex_x, int tex_y, int width, int height);
    /* 153 */ virtual void CopyTextureRect(int dst, int src, int dst_x, int dst_y, int src_x, int src_y, int width, int height, std::uint32_t key);
    /* 154 */ virtual void StretchTexture(int /*dst*/, int /*src*/) {}
    /* 155 */ virtual void ConvertTexture(int /*dst*/, int /*src*/) {}
    /* 156 */ virtual void FillTexture(int /*texture*/, std::uint32_t /*colour*/) {}
    /* 157 */ virtual void DrawRect(int left, int top, int right, int bottom, std::uint32_t colour);
    /* 158 */ virtual void FillRect(int left, int top, int right, int bottom, std::uint32_t colour);

    // Cursor and memory.
    /* 159 */ virtual int SetCursorImage(const char* /*file*/, int /*hot_x*/, int /*hot_y*/) { return 0; }
    /* 160 */ virtual int ShowCursor(bool /*visible*/) { return 0; }
    /* 161 */ virtual int SetCursorPos(int /*x*/, int /*y*/) { return 0; }
    /* 162 */ virtual int GetTextureMemory() { return 0; }

    // Occlusion query: the samples that pass the depth test between Begin
    // (-1 when the device has none) and End, which waits for the count.
    /* 163 */ virtual int BeginOcclusionQuery() { return -1; }
    /* 164 */ virtual int EndOcclusionQuery(int /*query*/) { return 0; }

    // --- render-state cache (not virtual) ---------------------------------
    // Nothing reaches the device until FlushStates. Out-of-range indexes are ignored.
    void SetState(int index, int value);
    // Saves the current value; then sets value unless it is -1.
    void PushState(int index, int value);
    // Restores the saved value; returns the number of values left (1 when
    // balanced). The initial value is never popped off.
    int PopState(int index);

    // Stores the display mode (full screen = !windowed); the device reads it
    // when it is created or reset. Returns 0.
    int SetMode(bool windowed, int width, int height, int bpp, int extra = 2, std::uint8_t extra_flag = 0);

    // --- shared fields ------------------------------------------------------
    std::int32_t default_texture_format = 23;  // used when a texture asks for format 0
    // The target the frame draws into instead of the back buffer (the HDR
    // scene while the world draws), -1 for none: ending another
    // render-to-texture goes back to it, so the cockpit's displays and the
    // terrain's targets drawn meanwhile leave the frame where it was.
    std::int32_t base_render_target = -1;
    GfxStateEntry states[GfxState_Count];
    std::uint8_t fullscreen = 0;
    std::int32_t width = 640;
    std::int32_t height = 480;
    std::int32_t bpp = 16;
    std::int32_t mode_extra = 2;         // stored with the mode, read by no device
    std::uint8_t mode_extra_flag = 0;
    std::uint8_t wide_aspect = 0;        // set by ResetDevice
    GfxViewport viewports[kGfxViewportCount];
    std::uint8_t defer_texture_loading = 0;  // 1 while the world (re)initialises
    std::int32_t current_viewport = 0;
    // Never the same for two devices of one process, nor for one device
    // before and after its release: what was made on one (a buffer id kept
    // by a process-wide drawer) is never taken for the other's, even when
    // the new device lies at the old one's address.
    std::uint64_t identity = 0;

protected:
    // A fresh identity, for the constructor and a device's release.
    static std::uint64_t next_identity();

    // The flush that a drawing device runs in FlushStates: for each entry, in
    // index order, whose value differs from the applied one, records the value
    // as applied and hands (index, value) to send.
    template <class Send>
    void flush_changed_states(Send&& send) {
        for (int i = 0; i < GfxState_Count; ++i) {
            GfxStateEntry& e = states[i];
            if (e.value == e.applied) continue;
            e.applied = e.value;
            send(i, e.value);
        }
    }
    // After a device creation or reset: the next flush sends every entry.
    void forget_applied_states() {
        for (GfxStateEntry& e : states) e.applied = -1;
    }

    // The viewport update that both devices share: stores v unless its
    // rectangle, projection kind and ranges equal the stored ones, derives the
    // scales, empties the item list, and makes the new projection (SetOrtho or
    // SetPerspective) the top of PM and the viewport's projection. Returns
    // false when nothing changed or the index is outside 0-7.
    bool update_viewport(int index, const GfxViewport& v);
    // Current viewport index kept valid for the base operations that read it.
    const GfxViewport& current() const;
};

// The one device of the program; null before it is created and after a
// failed creation.
extern Gfx* g_gfx;
