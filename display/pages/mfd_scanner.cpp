// Pages 1 and 2: the radar target in the target view panel, with or without
// its cargo manifest, once the sensors have scanned it.
#include <cmath>
#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/page_common.h"
#include "display/pages/target_view_panel.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/dynamic.h"
#include "world/player_ship.h"

namespace {

vec3d cross(const vec3d& a, const vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged instead of being divided by zero.
vec3d unit(const vec3d& v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? vec3d{v.x / l, v.y / l, v.z / l} : v;
}

}  // namespace

// Aims a camera from the viewer toward the target but places it two radii short of the target, so
// the framing depends on the target's size and not on its range. When both points coincide there
// is no direction: the result is false and out stays untouched.
bool scanner_camera(const vec3d& viewer, const object_head* target, double radius, placement* out) {
    vec3d n = vec3d_sub(target->position, viewer);
    if (n.x == 0 && n.y == 0 && n.z == 0) return false;
    n = unit(n);
    // Within about 2.6 degrees of the vertical, z runs almost along the line of sight and the
    // cross product would shrink toward zero, so y serves as the up reference.
    const vec3d world_up = std::fabs(n.z) > 0.999 ? vec3d{0, 1, 0} : vec3d{0, 0, 1};
    const vec3d side = unit(cross(world_up, n));  // the view's side axis (its left)
    // Needs no unit call, as n and side are perpendicular unit vectors.
    const vec3d up = cross(n, side);
    float* m = out->axes.m;
    m[0] = float(side.x), m[1] = float(side.y), m[2] = float(side.z);
    m[3] = float(up.x), m[4] = float(up.y), m[5] = float(up.z);
    m[6] = float(n.x), m[7] = float(n.y), m[8] = float(n.z);
    out->origin = vec3d_sub(target->position, vec3d{n.x * 2 * radius, n.y * 2 * radius, n.z * 2 * radius});
    return true;
}

void mfd_page_scanner(int x0, int x1, int y0, int y1, bool manifest) {
    player_ship* craft = player_craft;
    if (!craft) return;
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    dynamic* target = craft->target;
    vec3d viewer = craft->position;
    // View slot 32 swaps both the target and the point it is seen from. The scan test below then
    // applies only if the watched object is also the craft's target.
    if (views().view_slot == 32) {
        target = views().watched_object;
        viewer = views().static_camera_target;
    }
    if (!target || !(target->flags & kDynFull)) manifest = false;
    // Missile view ends, for every reader of missile_camera, once the missile no longer heads for
    // the target shown.
    if (missile_camera && missile_camera->next_hop() != target) missile_camera = nullptr;
    // A blinking mark in the lower left corner tells that the view is in another region than the
    // craft.
    if (hud_view_region() != craft->region && hud_blink_fast())
        g2d_fill_box(x0 + 1, y1 - 3, x0 + 3, y1 - 1, g2d_palette_argb(kPalWhite, 255), false);
    if (!target || !target->group) {
        g2d_text_pal(page_text("HUD_NO_TARGET"), cx, cy, g2d_text_hcentre | g2d_text_vcentre, 1,
                     hud_text_colours(kPalRed), false);
        return;
    }
    const DisplaySeams& s = display_seams();
    // Without a scan source the target counts as fully scanned. The bar gives way to the picture
    // at 99 percent already.
    const int percent = s.scan_percent ? s.scan_percent(target) : 100;
    if (target == craft->target && percent < 99) {
        if (!hud_blink_off())
            g2d_text_pal(page_text("HUD_SCANNING"), cx, cy, g2d_text_hcentre | g2d_text_bottom, 0,
                         hud_text_colours(kPalRed), false);
        // For x0 = 2 and x1 = 253 the bar has 243 pixels, so 50 percent fills 121.
        g2d_fill_box(x0 + 4, cy + 2, x0 + 4 + (x1 - x0 - 8) * percent / 100, cy + 12,
                     g2d_palette_argb(kPalNavy, 255), false);
        g2d_rect(x0 + 4, cy + 2, x1 - 4, cy + 12, kPalSteelBlue, false);
        char t[16];
        std::snprintf(t, sizeof t, "%d%%", percent);
        g2d_text_pal(t, cx, cy + 4, g2d_text_hcentre, 0, hud_text_colours(kPalWhite), false);
        return;
    }
    target_view_request q;
    q.left = x0, q.right = x1, q.top = y0, q.bottom = y1;
    q.object = target;
    q.manifest = manifest;
    // Region content (bodies, fields, anomalies) is seen from the far range.
    const bool body = !(target->flags & kDynFull);
    q.wide = body;
    // The panel gets the address of the cursor in the craft's record, not a copy. The manifest and
    // the plain scanner use separate entries.
    q.manifest_page = reinterpret_cast<int8_t*>(&craft->list_cursor[manifest ? kMfdManifest : kMfdScanner]);
    // Following a missile, the panel looks from the missile at its target.
    if (missile_camera) viewer = missile_camera->position;
    if (!scanner_camera(viewer, target, body ? 200000.0 : target->radius, &q.camera)) return;
    // scanner_camera put the origin near the target; its axes are kept and only the origin moves
    // back to the missile.
    if (missile_camera) q.camera.origin = viewer;
    target_view_panel(q);
}
