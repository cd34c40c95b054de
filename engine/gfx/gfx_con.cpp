/*
 * Implements the graphics interface for a server without a display: device calls report success,
 * and clearing, scenes and text do nothing. Viewports, matrix stacks and buffers are still kept in
 * memory, so code that projects points or fills buffers keeps working. Setting a viewport runs the
 * base class's shared update, which calls back into SetPerspective or SetOrtho here; those replace
 * the top of the projection stack, and GetPM then reads it back into the viewport. Model loading
 * is handed to a preloader.
 */
#include "engine/gfx/gfx_con.h"

#include <cmath>

#include "engine/gfx/projection.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

// A null preloader selects the one from gfx_model_preloader(); the loader calls below all go to
// whichever was chosen here.
GfxCon::GfxCon(GfxModelPreloader* preloader)
    : preloader_(preloader ? *preloader : gfx_model_preloader()) {}

GfxCon::~GfxCon() = default;

// No display enumeration and no window: a console server starts without a GPU.
int GfxCon::CreateDevice(void*, void*) { return 0; }
int GfxCon::ReleaseDevice() { return 0; }
const char* GfxCon::GetDeviceName() { return "Console Device"; }
int GfxCon::GetLastError() { return 0; }
void GfxCon::QueueViewportItem(int, const kvMatrix&, const kvMatrix&, viewport_item*) {}
int GfxCon::Clear(unsigned) { return 0; }
void GfxCon::BeginScene() {}
void GfxCon::EndScene() {}
void GfxCon::SetClearValue(int, const void*) {}

// The flag for waiting on the streamer is ignored; only the model directory reaches the preloader.
void GfxCon::StartLoaders(const char* model_dir, bool) { preloader_.start(model_dir); }
void GfxCon::StopLoaders() { preloader_.stop(); }
void GfxCon::WaitForModel(const char* model_file) { preloader_.wait_for(model_file); }

// --- viewports: stored and projected as on a window, never applied ---------

void GfxCon::SelectViewport(int viewport) {
    // A bad index keeps both the current viewport and the projection as they were, so the two stay
    // in step.
    if (viewport < 0 || viewport >= kGfxViewportCount) return;
    current_viewport = viewport;
    // Replaces the top of the projection stack without pushing, so the previous top is lost unless
    // the caller saved it with PushPM.
    SetPM(viewports[viewport].projection);
}

// When something changed, the top of the projection stack becomes this viewport's projection, even
// if another viewport is current; an unchanged viewport leaves the stack alone.
void GfxCon::SetViewport(int viewport, const GfxViewport& v) { update_viewport(viewport, v); }

// --- matrix stacks ----------------------------------------------------------

void GfxCon::SetPerspective(float fov_degrees, float znear, float zfar) {
    // The angle arrives in degrees and is converted, 60 becoming about 1.047 radians. The aspect
    // comes from the display mode's size, not from the viewport's.
    SetPM(gfx_perspective_fov_lh(fov_degrees * kDegToRad, gfx_display_aspect(width, height), znear, zfar));
}

void GfxCon::SetOrtho(float view_width, float znear, float zfar) {
    const float aspect = gfx_display_aspect(width, height);
    // The view height follows from the width: with an aspect of 4:3, a width of 100 gives a height
    // of 75.
    SetPM(gfx_ortho_rh(view_width, view_width / aspect, znear, zfar));
}

void GfxCon::CopyPM(kvMatrix& out) { out = stacks_.pm.top(); }
// Fills out and returns it, so the call can be used inside an expression; CopyPM does the same
// without a result. The base's viewport update and point conversion depend on this override.
kvMatrix& GfxCon::GetPM(kvMatrix& out) { return out = stacks_.pm.top(); }
void GfxCon::LoadPM(const kvMatrix& m) { stacks_.pm.set(m); }
// Same effect as LoadPM on this device: both overwrite the top entry and leave the stack's depth
// unchanged.
void GfxCon::SetPM(const kvMatrix& m) { stacks_.pm.set(m); }
void GfxCon::IdentityPM() { stacks_.pm.identity(); }
void GfxCon::PushPM() { stacks_.pm.push(); }
void GfxCon::PopPM() { stacks_.pm.pop(); }

void GfxCon::IdentityMWM() { stacks_.mwm.identity(); }
void GfxCon::MultMWM(const kvMatrix& m) { stacks_.mwm.mult(m); }
void GfxCon::PushMWM() { stacks_.mwm.push(); }
void GfxCon::PopMWM() { stacks_.mwm.pop(); }
void GfxCon::CopyMWM(kvMatrix& out) { out = stacks_.mwm.top(); }
kvMatrix& GfxCon::GetMWM(kvMatrix& out) { return out = stacks_.mwm.top(); }
void GfxCon::LoadMWM(const kvMatrix& m) { stacks_.mwm.set(m); }
void GfxCon::SetMWM(const kvMatrix& m) { stacks_.mwm.set(m); }

void GfxCon::MultWVM(const kvMatrix& m) { stacks_.wvm.mult(m); }
void GfxCon::CopyWVM(kvMatrix& out) { out = stacks_.wvm.top(); }
kvMatrix& GfxCon::GetWVM(kvMatrix& out) { return out = stacks_.wvm.top(); }
void GfxCon::LoadWVM(const kvMatrix& m) { stacks_.wvm.set(m); }
void GfxCon::SetWVM(const kvMatrix& m) { stacks_.wvm.set(m); }
void GfxCon::IdentityWVM() { stacks_.wvm.identity(); }
void GfxCon::PushWVM() { stacks_.wvm.push(); }
void GfxCon::PopWVM() { stacks_.wvm.pop(); }

// --- buffers in CPU memory --------------------------------------------------

int GfxCon::CreateVertexBuffer(int count, int format, unsigned usage, int stride) {
    return buffers_.create_vertex(count, format, usage, stride);
}
int GfxCon::FreeVertexBuffer(int buffer) { return buffers_.free_vertex(buffer); }
void* GfxCon::LockVertexBuffer(int buffer, int first, int count, unsigned, bool) {
    // The lock flags and the discard request are dropped; only the buffer and the range matter
    // here.
    return buffers_.lock_vertex(buffer, first, count);
}
int GfxCon::GetVertexBufferCount(int buffer) { return buffers_.vertex_count(buffer); }
int GfxCon::GetVertexBufferFormat(int buffer) { return buffers_.vertex_format(buffer); }
// Static and dynamic index buffers come from the same call and differ only in the flag passed.
int GfxCon::CreateIndexBuffer(int count) { return buffers_.create_index(count, false); }
int GfxCon::CreateDynamicIndexBuffer(int count) { return buffers_.create_index(count, true); }
int GfxCon::FreeIndexBuffer(int buffer) { return buffers_.free_index(buffer); }
std::uint16_t* GfxCon::LockIndexBuffer(int buffer, int first, int count) {
    return buffers_.lock_index(buffer, first, count);
}
int GfxCon::GetIndexBufferCount(int buffer) { return buffers_.index_count(buffer); }

// --- text: nothing drawn, nothing measured ----------------------------------

void GfxCon::DrawText(const char*, int, int, std::uint32_t, int, int, const GfxRect*, std::uint32_t) {}
int GfxCon::GetTextWidth(const char*, int) { return 0; }
int GfxCon::GetTextHeight(const char*, int) { return 0; }
void GfxCon::DeleteFont(int) {}
void GfxCon::SelectFont(int) {}
int GfxCon::CreateFontIndirect(const char*, const GfxLogFont*) { return 0; }
int GfxCon::CreateFont(const char*, int, int) { return 0; }
