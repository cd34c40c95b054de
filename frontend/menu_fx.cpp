/*
 * Draws the front end over a blurred, darkening copy of the last game screen. fe_menu_fx_init
 * builds the effect and the vertex strip, fe_create_screen_target captures the screen, and
 * fe_menu_blur_draw then runs once a frame: first the blur pass, then the front end's texture
 * added on top. Without the device, effect or strip the draw does nothing; without a captured
 * screen it leaves out only the blur.
 */
#include "frontend/menu_fx.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/gfx/effect_interface.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "platform/clock.h"

namespace {

// Our "menu.fx": the game screen blurred with a radius that grows over the
// first second and darkened by "fade"; the front end's picture added on top.
const char* kMenuFx = R"(
@common
uniform vec4 res, resfe;
uniform float fade, timer;
uniform sampler2D tex;
@vertex strip
in vec3 a_position;
out vec2 uv;
void main() {
    uv = a_position.xy;
    gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0);
}
@fragment blur
in vec2 uv;
out vec4 frag;
void main() {
    vec2 step = 4.0 / max(res.xy, vec2(1.0));
    vec4 sum = vec4(0.0);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x) sum += texture(tex, uv + vec2(x, y) * step);
    frag = vec4(sum.rgb / 25.0 * fade, 1.0);
}
@fragment additive
in vec2 uv;
out vec4 frag;
void main() { frag = vec4(texture(tex, uv).rgb, 1.0); }
@technique MainMenuBlur
@pass strip blur
@technique MenuAdditive
@pass strip additive
)";

std::unique_ptr<effect_interface> g_effect;
int g_strip = -1;          // vertex buffer of the four corners
int g_screen_target = -1;  // the last game screen
// Wider than the 32-bit clock, so -1 cannot be mistaken for a real time.
int64_t g_fade_start = -1; // -1: starts at the next draw

void draw_strip(const char* technique, int texture) {
    g_effect->SetTechnique(technique);
    g_effect->SetTexture("tex", texture);
    g_gfx->SetTexture(texture, 0);
    g_effect->BeginPass(0);
    g_gfx->DrawVertexBuffer(g_strip, 0, 2, 5, true);
    g_effect->EndPass();
}

}  // namespace

const char* menu_fx_source() { return kMenuFx; }
int fe_screen_target() { return g_screen_target; }

menu_fx_params menu_fx_parameters(float t, int w, int h) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The 0.01 keeps the divisor above zero on the first frame.
    const float u = std::min(t + 0.01f, 1.0f);
    menu_fx_params p{};
    p.fade = (1.0f - t) * 0.4f + 0.6f;
    p.res[0] = float(w) / u;
    p.res[1] = float(h) / u;
    p.resfe[0] = float(w);
    p.resfe[1] = float(h);
    p.timer = t;
    return p;
}

void fe_menu_fx_init() {
    if (!g_gfx) return;
    EffectSource source;
    std::string errors;
    auto effect = std::make_unique<effect_interface>();
    // The effect is kept only when both parsing and creation succeed; otherwise g_effect stays as
    // it was and the errors go to the debug log.
    if (!effect_parse(kMenuFx, source, &errors) || !effect->Create(source, &errors)) {
        g_kv_debug_log.PrintPair("menu.fx: ", errors.c_str());
        return;
    }
    g_effect = std::move(effect);
    // Our layer binds a_position from the first three floats of the custom format's vertices.
    g_strip = g_gfx->CreateVertexBuffer(4, GfxVertex_P, 8, kGfxVertexSize[GfxVertex_P]);
    if (auto* v = static_cast<GFXVERTEXP*>(g_gfx->LockVertexBuffer(g_strip, 0, 4, 0, true))) {
        // The corners run in strip order, left pair then right pair, in 0 to 1 units; the vertex
        // shader uses them as texture coordinates and stretches them to the whole screen.
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) v[i] = GFXVERTEXP{corners[i][0], corners[i][1], 0.0f, 0xffffffff};
        g_gfx->UnlockVertexBuffer(g_strip);
    }
}

void fe_menu_fx_free() {
    // Resources are released only while the device exists, but the ids are reset either way, so a
    // second call frees nothing twice.
    if (g_screen_target >= 0 && g_gfx) g_gfx->FreeTexture(g_screen_target);
    g_screen_target = -1;
    g_effect.reset();
    if (g_strip >= 0 && g_gfx) g_gfx->FreeVertexBuffer(g_strip);
    g_strip = -1;
}

void fe_create_screen_target() {
    if (!g_gfx) return;
    // The old target is freed first, so repeated captures do not pile up textures.
    if (g_screen_target >= 0) g_gfx->FreeTexture(g_screen_target);
    g_screen_target = g_gfx->CreateTexture(g_gfx->width, g_gfx->height, nullptr, 0, 0x800);
    if (g_screen_target < 0) {
        g_screen_target = -1;
        return;
    }
    g_gfx->CopyScreenToTexture(g_screen_target, 0, 0, 0, 0, g_gfx->width, g_gfx->height);
    // Restarts the fade at the next draw rather than now, so time spent before the first menu
    // frame does not eat into it.
    g_fade_start = -1;
}

void fe_menu_blur_draw(int front_end_texture) {
    if (!g_gfx || !g_effect || g_strip < 0) return;
    // Queued text belongs to the picture: drawn into it before it is shown.
    g_gfx->FlushText();
    // Remembers whether drawing was going into a texture, so that the last line can turn it back
    // on for the next frame.
    const bool to_texture = g_gfx->EndRenderToTexture();
    // A scene is opened, and later closed, only if the caller has none open.
    const bool scene = !g_gfx->IsInScene();
    if (scene) g_gfx->BeginScene();
    g_gfx->Clear(1);
    g_gfx->PushState(GfxState_ZEnable, 0);
    g_gfx->PushState(GfxState_CullMode, 1);
    const uint32_t now = platform::now_ms();
    if (g_fade_start < 0) g_fade_start = now;
    // The unsigned subtraction stays right when the millisecond clock wraps past its 32-bit limit.
    const float t = float(int32_t(now - uint32_t(g_fade_start))) / 1000.0f;
    const menu_fx_params p = menu_fx_parameters(t, g_gfx->width, g_gfx->height);
    g_effect->SetFloat("fade", p.fade);
    g_effect->SetVector("res", p.res);
    g_effect->SetVector("resfe", p.resfe);
    g_effect->SetFloat("timer", p.timer);
    // Blending is off for the blur pass, which simply replaces the screen. It is then switched on
    // with SetState, not a second push, so one pop still matches.
    g_gfx->PushState(GfxState_AlphaBlendEnable, 0);
    g_gfx->PushState(GfxState_SrcBlend, 2);
    g_gfx->PushState(GfxState_DestBlend, 2);
    if (g_screen_target >= 0) draw_strip("MainMenuBlur", g_screen_target);
    // The front end's picture adds to the blurred screen: its black leaves it as it is.
    g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
    draw_strip("MenuAdditive", front_end_texture);
    // Popped in the reverse order of the five pushes, which a state stack needs to hand the
    // caller's values back.
    g_gfx->PopState(GfxState_DestBlend);
    g_gfx->PopState(GfxState_SrcBlend);
    g_gfx->PopState(GfxState_AlphaBlendEnable);
    g_gfx->PopState(GfxState_CullMode);
    g_gfx->PopState(GfxState_ZEnable);
    g_gfx->FlushStates();
    if (scene) g_gfx->EndScene();
    if (to_texture && front_end_texture >= 0) g_gfx->BeginRenderToTexture(front_end_texture, true);
}
