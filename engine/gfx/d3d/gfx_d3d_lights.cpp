// Lights of the hardware device; the generated programs read the table at draw time.
#include "engine/gfx/d3d/gfx_d3d.h"

namespace {
// Splits 0xAARRGGBB into channels over 255: 0x80ff0000 gives r 1.0 and a about 0.502.
GfxColourValue to_value(uint32_t argb) {
    return {float(argb >> 16 & 0xff) / 255.0f, float(argb >> 8 & 0xff) / 255.0f, float(argb & 0xff) / 255.0f,
            float(argb >> 24 & 0xff) / 255.0f};
}
uint32_t to_packed(const GfxColourValue& c) {
    // The product is truncated, not rounded: 0.5 gives 127.
    auto b = [](float v) { return uint32_t(int(v * 255.0f)) & 0xff; };
    return b(c.a) << 24 | b(c.r) << 16 | b(c.g) << 8 | b(c.b);
}
}  // namespace

// Takes the smallest id not in the table, so a deleted light's id is used again: with 0 and 2
// present the result is 1. The light starts enabled with type 0, which the pipeline key treats as
// type 1.
int GfxD3D::CreateLight() {
    int id = 0;
    while (lights_.count(id)) ++id;
    Light l;
    l.type = 0;
    l.direction = kvVector{0, 0, 0};
    l.att0 = 0;
    l.enabled = true;
    lights_[id] = l;
    ++lights_serial_;
    return id;
}

// Disabled lights stay in the table but are not counted here.
int GfxD3D::GetLightCount() {
    int n = 0;
    for (const auto& [id, l] : lights_) n += l.enabled;
    return n;
}

// n counts from 0 in table order over enabled and disabled lights alike; -1 means there is no such
// entry.
int GfxD3D::GetLightId(int n) {
    if (n < 0) return -1;
    for (const auto& [id, l] : lights_)
        if (n-- == 0) return id;
    return -1;
}

void GfxD3D::DeleteLight(int id) {
    EnableLight(id, false);
    lights_.erase(id);
    ++lights_serial_;
}

// Returns from the enclosing void function when the id is unknown, so a getter leaves its outputs
// untouched and a setter changes nothing.
#define GFX_LIGHT(id)              \
    auto it_ = lights_.find(id);   \
    if (it_ == lights_.end()) return; \
    Light& l = it_->second;

// A setter's light, counted as a change of the table.
#define GFX_SET_LIGHT(id) \
    GFX_LIGHT(id)         \
    ++lights_serial_;

// Setters raise lights_serial_ even when the value stays the same; send_uniforms() gathers the
// light arrays again only when that number differs from the one it noted.
void GfxD3D::EnableLight(int id, bool on) { GFX_SET_LIGHT(id) l.enabled = on; }
// A type outside 1 to 3 leaves the old one in place.
void GfxD3D::SetLightType(int id, int type) { GFX_SET_LIGHT(id) if (type >= 1 && type <= 3) l.type = type; }
void GfxD3D::SetLightDirection(int id, const kvVector& v) { GFX_SET_LIGHT(id) l.direction = kvVector{v.x, v.y, v.z}; }
void GfxD3D::SetLightPosition(int id, const kvVector& v) { GFX_SET_LIGHT(id) l.position = kvVector{v.x, v.y, v.z}; }
void GfxD3D::SetLightDiffuse(int id, uint32_t c) { GFX_SET_LIGHT(id) l.diffuse = to_value(c); }
void GfxD3D::SetLightSpecular(int id, uint32_t c) { GFX_SET_LIGHT(id) l.specular = to_value(c); }
void GfxD3D::SetLightAmbient(int id, uint32_t c) { GFX_SET_LIGHT(id) l.ambient = to_value(c); }
void GfxD3D::SetLightRange(int id, float r) { GFX_SET_LIGHT(id) l.range = r; }
void GfxD3D::SetLightFalloff(int id, float f) { GFX_SET_LIGHT(id) l.falloff = f; }
// These become the constant, linear and squared-distance terms of the divisor in the generated
// vertex program.
void GfxD3D::SetLightAttenuation(int id, float a0, float a1, float a2) { GFX_SET_LIGHT(id) l.att0 = a0, l.att1 = a1, l.att2 = a2; }
// Both are full cone angles in radians: the vertex program takes the cosine of half of each.
void GfxD3D::SetLightCone(int id, float inner, float outer) { GFX_SET_LIGHT(id) l.theta = inner, l.phi = outer; }
void GfxD3D::GetLightType(int id, int& type) { GFX_LIGHT(id) type = l.type; }
void GfxD3D::GetLightDirection(int id, kvVector& v) { GFX_LIGHT(id) v.x = l.direction.x, v.y = l.direction.y, v.z = l.direction.z; }
void GfxD3D::GetLightPosition(int id, kvVector& v) { GFX_LIGHT(id) v.x = l.position.x, v.y = l.position.y, v.z = l.position.z; }
void GfxD3D::GetLightDiffuse(int id, uint32_t& c) { GFX_LIGHT(id) c = to_packed(l.diffuse); }
void GfxD3D::GetLightSpecular(int id, uint32_t& c) { GFX_LIGHT(id) c = to_packed(l.specular); }
void GfxD3D::GetLightAmbient(int id, uint32_t& c) { GFX_LIGHT(id) c = to_packed(l.ambient); }
void GfxD3D::GetLightRange(int id, float& r) { GFX_LIGHT(id) r = l.range; }
void GfxD3D::GetLightFalloff(int id, float& f) { GFX_LIGHT(id) f = l.falloff; }
void GfxD3D::GetLightAttenuation(int id, float& a0, float& a1, float& a2) { GFX_LIGHT(id) a0 = l.att0, a1 = l.att1, a2 = l.att2; }
void GfxD3D::GetLightCone(int id, float& inner, float& outer) { GFX_LIGHT(id) inner = l.theta, outer = l.phi; }
void GfxD3D::IsLightEnabled(int id, bool& on) { GFX_LIGHT(id) on = l.enabled; }

#undef GFX_SET_LIGHT
#undef GFX_LIGHT
