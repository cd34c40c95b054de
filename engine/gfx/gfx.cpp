/*
 * Keeps the device-independent side of the graphics interface: the display mode, a cache of render
 * states with a save stack for each, the viewports, and the culling and point conversion built on
 * them. State calls only change the cache; sending values is left to the device. Viewport updates
 * go through the virtual matrix operations, so a derived device's stacks supply the stored
 * projection, and Project and Unproject read those same stacks. The remaining operations are inert
 * defaults.
 */
#include "engine/gfx/gfx.h"

#include <cmath>

Gfx* g_gfx = nullptr;

namespace {

constexpr float kViewDegToRad = 0.01745329f;

bool valid_state(int index) { return index >= 0 && index < GfxState_Count; }

// model -> world -> view -> projection for row vectors.
kvMatrix combined(Gfx& gfx) {
    // The base getters leave their argument untouched, so these are filled in only by a device
    // that overrides GetPM, GetWVM and GetMWM.
    kvMatrix pm, wvm, mwm;
    gfx.GetPM(pm);
    gfx.GetWVM(wvm);
    gfx.GetMWM(mwm);
    return pm.Multiply(wvm.Multiply(mwm));
}

}  // namespace

std::uint64_t Gfx::next_identity() {
    // Incremented before it is returned, so the first identity is 1 and the field's default of 0
    // is never handed out.
    static std::uint64_t last = 0;
    return ++last;
}

Gfx::Gfx() : identity(next_identity()) { SetMode(true, 640, 480, 16, 2, 0); }

Gfx::~Gfx() = default;

int Gfx::SetMode(bool windowed, int width_, int height_, int bpp_, int extra, std::uint8_t extra_flag) {
    fullscreen = windowed ? 0 : 1;
    width = width_;
    height = height_;
    bpp = bpp_;
    mode_extra = extra;
    mode_extra_flag = extra_flag;
    return 0;
}

// --- render-state cache ----------------------------------------------------

void Gfx::SetState(int index, int value) {
    if (valid_state(index)) states[index].value = value;
}

void Gfx::PushState(int index, int value) {
    if (!valid_state(index)) return;
    GfxStateEntry& e = states[index];
    // SetState leaves the stack alone, so the latest value is saved. With value 3 and stack [0],
    // pushing 7 gives stack [0, 3] and value 7; the pop brings back 3 and returns 1.
    e.stack.push_back(e.value);
    if (value != -1) e.value = value;
}

int Gfx::PopState(int index) {
    if (!valid_state(index)) return 0;
    GfxStateEntry& e = states[index];
    // back() needs a non-empty stack, so an entry must hold its initial value before the first
    // pop.
    e.value = e.stack.back();
    // The initial value stays, so an unbalanced pop restores it again.
    if (e.stack.size() > 1) e.stack.pop_back();
    return static_cast<int>(e.stack.size());
}

// --- viewports -------------------------------------------------------------

const GfxViewport& Gfx::current() const {
    const int i = (current_viewport >= 0 && current_viewport < kGfxViewportCount) ? current_viewport : 0;
    return viewports[i];
}

bool Gfx::update_viewport(int index, const GfxViewport& v) {
    if (index < 0 || index >= kGfxViewportCount) return false;
    GfxViewport& s = viewports[index];
    // The projection matrix is not compared: a call that differs in v.projection alone stores
    // nothing and returns false.
    if (s.width == v.width && s.height == v.height && s.fov == v.fov && s.znear == v.znear &&
        s.zfar == v.zfar && s.ortho == v.ortho && s.x == v.x && s.y == v.y)
        return false;
    s.x = v.x;
    s.y = v.y;
    s.width = v.width;
    s.height = v.height;
    s.ortho = v.ortho;
    s.fov = v.fov;
    s.znear = v.znear;
    s.zfar = v.zfar;
    // Lasts only where GetPM is the base's, which leaves its argument alone; otherwise the matrix
    // read back below replaces it.
    s.projection = v.projection;
    s.items.clear();
    s.scale_x = 1.0f / std::tan(v.fov * kViewDegToRad);
    // Adjusts for the viewport's shape: at 640 x 480 with fov 45, scale_x is 1 and scale_y about
    // 1.33.
    s.scale_y = static_cast<float>(v.width) * s.scale_x / static_cast<float>(v.height);
    // For an orthographic viewport, fov is passed on as the view width, not as an angle.
    if (v.ortho)
        SetOrtho(v.fov, v.znear, v.zfar);
    else
        SetPerspective(v.fov, v.znear, v.zfar);
    GetPM(s.projection);
    return true;
}

int Gfx::IsSphereVisible(const kvMatrix& view, const kvVector& centre, float radius, float size_factor) {
    const GfxViewport& v = current();
    const kvVector p = centre.MulMatrix(view);
    if (v.znear > p.z + radius) return 0;
    // Too small at this distance: with radius 2 and factor 1, a centre deeper than 128 is culled.
    if (size_factor != 0.0f && p.z > radius * 64.0f * size_factor) return 0;
    // Half the depth is the limit for the scaled offsets. With scale_x 1 and depth 10 it is 5: a
    // sphere of radius 2 at x 8 gives 6 and is culled, at x 7 it gives 5 and is kept.
    const float h = std::fabs(p.z * 0.5f);
    if (h < std::fabs(v.scale_y * p.y) - radius) return 0;
    if (h < std::fabs(v.scale_x * p.x) - radius) return 0;
    return 1;
}

void Gfx::Unproject(kvVector& world, const kvVector& screen) {
    const GfxViewport& v = current();
    // Maps viewport pixels to -1..1: with x 0 and width 640, pixel 320 gives 0. y is treated
    // alike, without a flip, and Project applies the reverse mapping.
    const float nx = (screen.x - static_cast<float>(v.x)) * 2.0f / static_cast<float>(v.width) - 1.0f;
    const float ny = (screen.y - static_cast<float>(v.y)) * 2.0f / static_cast<float>(v.height) - 1.0f;
    const float nz = screen.z * 2.0f - 1.0f;
    kvMatrix inverse;
    inverse.Inverse(combined(*this));
    const kvVector r = inverse.Transform(kvVector(nx, ny, nz));
    const float w = r.w != 0.0f ? r.w : 1.0f;
    world.x = r.x / w;
    world.y = r.y / w;
    world.z = r.z / w;
}

void Gfx::Project(kvVector& screen, const kvVector& world) {
    const GfxViewport& v = current();
    const kvVector r = combined(*this).Transform(kvVector(world.x, world.y, world.z));
    const float w = r.w != 0.0f ? r.w : 1.0f;
    screen.x = (r.x / w + 1.0f) * 0.5f * static_cast<float>(v.width) + static_cast<float>(v.x);
    screen.y = (r.y / w + 1.0f) * 0.5f * static_cast<float>(v.height) + static_cast<float>(v.y);
    screen.z = (r.z / w + 1.0f) * 0.5f;
}

// --- defaults with long argument lists -------------------------------------

int Gfx::LoadTexture(const char*, int, unsigned, int, int) { return 0; }
// These defaults return 0, not the -1 that means no texture, so a caller cannot tell from the id
// that nothing was made.
int Gfx::FindTexture(const char*, bool, int, int, unsigned) { return 0; }
int Gfx::CreateTextureFromBitmap(GfxBitmap*, int, unsigned) { return 0; }
int Gfx::CreateTexture(int, int, const char*, int, unsigned) { return 0; }
void* Gfx::LockTexture(int, int*, int*) { return nullptr; }
void Gfx::SetFog(int, float, float, float, std::uint32_t, bool) {}
void Gfx::DrawIndexedRaw(int, int, int, int, int, int) {}
void Gfx::DrawVertexBuffer(int, int, int, int, bool) {}
void Gfx::DrawIndexedWithShader(int, int, int, int, int, int, GfxVertexShader*, int) {}
void Gfx::DrawIndexed(int, int, int, int, int, int, int, int) {}
void Gfx::DrawUserPrimitiveA(const void*, int, int, std::uint32_t, int) {}
void Gfx::DrawUserPrimitiveB(const void*, int, int, GfxVertexShader*, int) {}
void Gfx::DrawTriangle(const float*, const float*, const float*, const float*, const float*, const float*) {}
void Gfx::DrawLine2D(float, float, float, float, std::uint32_t) {}
void Gfx::DrawLine3D(float, float, float, float, float, float, std::uint32_t) {}
void Gfx::QueueQuad(kvMatrix, int, bool, bool, const kvVector[4], const float[8]) {}
void* Gfx::LockVertexBuffer(int, int, int, unsigned, bool) { return nullptr; }
void Gfx::DrawIndexedFVF(int, int, int, int, int, int, int) {}
void Gfx::DrawIndexedUserPrimitive(const void*, int, int, const std::uint16_t*, int, int, bool) {}
void Gfx::DrawText(const char*, int, int, std::uint32_t, int, int, const GfxRect*, std::uint32_t) {}
void Gfx::Blit(int, int, int, int, int, int, int, std::uint32_t, float) {}
void Gfx::CopyScreenToTexture(int, int, int, int, int, int, int) {}
void Gfx::CopyTextureRect(int, int, int, int, int, int, int, int, std::uint32_t) {}
void Gfx::DrawRect(int, int, int, int, std::uint32_t) {}
void Gfx::FillRect(int, int, int, int, std::uint32_t) {}
