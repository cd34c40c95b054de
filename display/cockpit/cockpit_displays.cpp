// The display pages rendered into the cockpit's five textures each frame
// (the status lights' two only when a light changes).
#include <algorithm>
#include <array>
#include <cstdio>

#include "display/cockpit/cockpit_model.h"
#include "display/hud/gauges.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/layouts/lower_frames.h"
#include "display/seams.h"
#include "display/targeting/radar_contacts.h"
#include "display/targeting/target_marker.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/regions/hyperspace_node.h"
#include "world/regions/region.h"

namespace {

constexpr uint32_t kLit = 0xFFFFFF3F, kUnlit = 0xFF3F3FFF, kAutopilotLit = 0xFF3FFF3F;
constexpr int kSize = kCockpitDisplaySize;

struct status_light {
    int left, right, top, bottom;        // texture pixels
    int u0, u1, v0, v1;                  // icon sheet 1 pixels
};
constexpr status_light kStatus1[4] = {{32, 120, 40, 120, 2, 29, 116, 128},
                                      {136, 223, 40, 120, 194, 221, 104, 116},
                                      {32, 120, 136, 215, 162, 189, 104, 116},
                                      {136, 223, 136, 215, 130, 157, 104, 116}};
constexpr status_light kStatus2[4] = {{32, 128, 40, 120, 32, 64, 104, 116},
                                      {128, 223, 40, 120, 192, 224, 72, 84},
                                      {32, 128, 136, 215, 224, 256, 72, 84},
                                      {128, 223, 136, 215, 64, 96, 104, 116}};

void light(g2d_poly_alpha& batch, const status_light& l, uint32_t colour) {
    batch.draw_rect_blend(float(l.top), float(l.bottom), float(l.left), float(l.right), bitmap_icons(1),
                          float(l.v0), float(l.v1), float(l.u0), float(l.u1), 3, colour);
}

// The device keeps the last clear colour set, which on a planet surface is
// the scene's fog: the displays clear to black, as they do in space.
bool render_into(int texture) {
    if (texture < 0 || !g_gfx->BeginRenderToTexture(texture, true)) return false;
    const uint32_t black = 0xFF000000u;
    g_gfx->SetClearValue(1, &black);
    g_gfx->Clear(1);
    return true;
}

using light_colours = std::array<uint32_t, 4>;

// The target lock, then the alert counters: the third, second and first.
light_colours status1_colours(const player_ship& craft) {
    light_colours c{};
    c[0] = craft.target_lock && !hud_blink_off() ? kLit : kUnlit;
    for (int i = 1; i < 4; ++i) c[size_t(i)] = hud_alert_count(craft, 3 - i) ? kLit : kUnlit;
    return c;
}

light_colours status2_colours(const player_ship& craft) {
    return {(craft.disabled & 0x80) && !hud_blink_off() ? kLit : kUnlit, hud_friendly_target_blink() ? kLit : kUnlit,
            hud_sos_blink() ? kLit : kUnlit,
            hud_autopilot_flash() ? ((craft.autopilot & 2) ? kLit : kAutopilotLit) : kUnlit};
}

// The page a status display shows is drawn from these values: false when
// its texture already holds the page they give.
bool page_changed(int display, const light_colours& values) {
    const uint32_t* shown = cockpit.page_values[display];
    return !cockpit.page_shown[display] || !std::equal(values.begin(), values.end(), shown);
}

void page_drawn(int display, const light_colours& values) {
    std::copy(values.begin(), values.end(), cockpit.page_values[display]);
    cockpit.page_shown[display] = true;
}

// A status display's four lights, drawn into its texture only when one
// changed since the texture last took them: a page that looks the same is
// not cleared and drawn again every frame.
void status_lights(g2d_poly_alpha& batch, int display, const status_light (&lights)[4], const light_colours& colours) {
    if (!page_changed(display, colours) || !render_into(cockpit.display_textures[display])) return;
    for (size_t i = 0; i < 4; ++i) light(batch, lights[i], colours[i]);
    batch.flush();
    page_drawn(display, colours);
}

// What is left of the hyperdrive's recharge, or of the jump under way.
int hyperdrive_percent(const player_ship& craft) {
    int32_t current = craft.jump_recharge;
    int32_t limit = craft.class_record ? craft.class_record->jump_recharge : 0;
    if (craft.hyperspace) {
        current = craft.hyperspace->progress;
        limit = craft.hyperspace->duration;
    }
    return limit > 0 ? 100 - mul_div(100, current, limit) : 100;
}

// STATUS3: the hyperdrive's bar and figure in space, nothing on a planet.
void hyperdrive_page(const player_ship& craft) {
    const bool surface = craft.region && craft.region->surface;
    const int p = hyperdrive_percent(craft);
    const light_colours values{uint32_t(p), surface ? 1u : 0u, 0, 0};
    if (!page_changed(kDisplayStatus3, values) || !render_into(cockpit.display_textures[kDisplayStatus3])) return;
    if (!surface) {
        hud_draw_bar(80, 8, kSize, 22, p, p, kGaugeTraffic, false, false, nullptr, true);
        char text[24];
        std::snprintf(text, sizeof text, "HDR %d ", p);
        g2d_text_pal(text, 4, 4, 0, 1, hud_text_colours(kPalLightGreen), false);
        g_gfx->FlushText();
    }
    page_drawn(kDisplayStatus3, values);
}

}  // namespace

void cockpit_render_displays(const placement& view, region* r) {
    player_ship* craft = player_craft;
    if (!craft || !g_gfx) return;
    const DisplaySeams& s = display_seams();
    hud_draw_context = kHudHostCockpitTexture;
    hud_cals.pending = 0;
    {
        g2d_poly_alpha batch;
        bitmap_icons(1);
        if (craft->is_on_foot) craft->autopilot &= ~3;
        g_gfx->SetState(GfxState_AlphaBlendEnable, 1);
        g_gfx->SetState(GfxState_SrcBlend, 5);
        g_gfx->SetState(GfxState_DestBlend, 6);
        g_gfx->SetState(GfxState_ZEnable, 0);
        g_gfx->SetState(GfxState_ZWriteEnable, 0);
        clip_full_screen();
        if (s.view_markers) s.view_markers(batch, view, 1);
        batch.flush();
        g_gfx->FlushText();

        // A page is drawn only into a texture that took the rendering, never
        // over the screen.
        const int* tex = cockpit.display_textures;
        const bool right = render_into(tex[kDisplayRight]);
        if (!craft->is_on_foot && !hud_in_turret_seat(*craft)) {
            for (radar_contact& c : radar_contacts) c.screen_x = c.screen_y = -1;
            g2d_textures_on();
            if (!craft->vdd_on) craft->vdd_on = 1;
            if (right && s.right_display) s.right_display(0, 16, kSize - 1, 240);
            batch.flush();
            g_gfx->FlushText();

            status_lights(batch, kDisplayStatus1, kStatus1, status1_colours(*craft));

            hyperdrive_page(*craft);

            // The left screen shows the tactical page while it is on, the
            // navigation page otherwise.
            const bool left = render_into(tex[kDisplayLeft]);
            if (!craft->trs_on) {
                if (left && craft->nid_on && s.left_display) s.left_display(0, 0, kSize, kSize);
                craft->trs_on = 0;
                craft->nid_on = 1;
            } else {
                if (left && s.centre_display) s.centre_display(0, 0, kSize, kSize);
                craft->nid_on = 0;
            }
            batch.flush();
            g_gfx->FlushText();
            if (left && s.nav_markers) s.nav_markers(view);
            g2d_textures_on();
        }
        status_lights(batch, kDisplayStatus2, kStatus2, status2_colours(*craft));
        g_gfx->EndRenderToTexture();
        hud_cals_draw();
        g_gfx->FlushText();
        cockpit_draw_model();
        hud_cals.pending = 0;
    }
    (void)r;
}
