/*
 * Draws the terrain zones around the player on the surface map, scaled by the radar zoom.
 * nav_map_zones fetches the zones afresh on each call, puts the craft at the middle of the display
 * and hands each box to place, which turns planet metres into pixels or rejects the box. A zone's
 * sites are tried only once its own cell has passed.
 */
#include "display/pages/map_zones.h"

#include <cmath>
#include <vector>

#include "display/hud/hud_conventions.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "scene/terrain/bridge/map_zones.h"
#include "world/player_ship.h"

namespace {

// A box of planet metres on the map, or false when it lies wholly outside the display.
struct map_rect {
    int x0, y0, x1, y1;
};
bool place(const map_box& b, double ou, double ov, double k, int cx, int cy, int left, int right, int top, int bottom,
           map_rect* out) {
    const double x0 = k * (b.u0 - ou), x1 = k * (b.u1 - ou);
    const double y0 = k * (b.v0 - ov), y1 = k * (b.v1 - ov);
    // A box that straddles an edge passes at full size, so the result can reach past the display.
    // On rejection out is left as it was.
    if (cx + x1 < left || cx + x0 > right || cy + y1 < top || cy + y0 > bottom) return false;
    *out = {cx + int(x0), cy + int(y0), cx + int(x1), cy + int(y1)};
    return true;
}

}  // namespace

void nav_map_zones(int left, int right, int top, int bottom) {
    const player_ship* me = player_craft;
    std::vector<map_zone> zones;
    double half = 0;
    if (!me || !pte_map_zones(&zones, &half)) return;
    // Each zoom step halves the scale: at zoom 10, k is 640 / 1024 = 0.625, or 1.6 metres a pixel.
    const double k = 640.0 / std::ldexp(1.0, me->radar_zoom);
    // v runs against position.x, so a craft moving toward +x travels up the map.
    const double ou = half + me->position.y, ov = half - me->position.x;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    const int site_colour = hud_blink_off() ? kPalBlack : kPalWhite;
    for (const map_zone& z : zones) {
        map_rect r;
        if (!place(z.cell, ou, ov, k, cx, cy, left, right, top, bottom, &r)) continue;
        g2d_rect(r.x0, r.y0, r.x1, r.y1, kPalPaleYellow, true);
        for (const map_box& site : z.sites) {
            if (!place(site, ou, ov, k, cx, cy, left, right, top, bottom, &r)) continue;
            // A site smaller than a pixel still shows.
            if (r.x1 == r.x0) r.x1 = r.x0 + 2;
            if (r.y1 == r.y0) r.y1 = r.y0 + 2;
            g2d_rect(r.x0, r.y0, r.x1, r.y1, site_colour, true);
        }
    }
}
