#include "display/targeting/target_marker.h"

#include "display/hud/hud_conventions.h"

#include <cmath>
#include <cstdio>

#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "motion/transit/transit_view.h"
#include "shell/game_clocks.h"
#include "world/dynamic.h"
#include "world/vec_math.h"

cals_request hud_cals;
int32_t hud_marker_colour = 0;

namespace {

constexpr double kNearestDepth = 1.0 / (1 << 21);
constexpr int kDesignatedColour = 14;
constexpr int kTractorRingColour = 9;

bool is_full(const object_head* o) { return o && (o->flags & kDynFull); }

void square(int x, int y, int h, int colour) { g2d_rect(x - h, y - h, x + h, y + h, colour, true); }

void corner_brackets(int x, int y, int colour) {
    const int d = hud_sx(4), arm = hud_sx(3);
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const int cx = x + sx * d, cy = y + sy * d;
            g2d_line(cx, cy, cx - sx * arm, cy, colour, true);
            g2d_line(cx, cy, cx, cy - sy * arm, colour, true);
        }
}

void number_on(int x, int y, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number + 1);
    g2d_text_pal(text, x, y, g2d_text_vcentre | g2d_text_hcentre, 0, 0, true);
}

// The point counts only where the line from it to the view's centre,
// clipped to the screen, still starts at it.
bool on_screen(int x, int y) {
    return !g2d_clip_line(x, y, g2d_centre_x, g2d_centre_y) && g2d_clip_line_result.x1 == x &&
           g2d_clip_line_result.y1 == y;
}

}  // namespace

bool cals_in_view(const vec3d& p) {
    if (!(p.z >= kNearestDepth)) return false;
    const double y = g2d_half_width ? p.y * g2d_half_height / g2d_half_width : p.y;
    return std::fabs(y) < p.z && std::fabs(p.x) < p.z;
}

int cals_marker_size(const object_head* object, const vec3d& point) {
    if (!object) return 2;
    const float distance = vec3d_length(point);
    const int s = distance > 0.0f ? static_cast<int>(object->radius * 600.0f / distance) : 2;
    return s < 2 ? 2 : s;
}

void hud_cals_set(object_head* object, const vec3d& origin, const vec3d& point, int32_t colour, int32_t mode,
                  int32_t scan_override, int32_t tractor_ring, int32_t number, bool draw_now) {
    hud_cals = cals_request{object, origin, point, colour, mode, scan_override, tractor_ring, number, 1};
    if (draw_now || view().view_slot == kViewTactical) hud_cals_draw();
}

void hud_cals_draw() {
    if (!hud_cals.pending) return;
    const cals_request& r = hud_cals;
    const dynamic* d = is_full(r.object) ? static_cast<const dynamic*>(r.object) : nullptr;
    const bool designated = d && view().view_slot != kViewOnFoot && d->marked_timer != 0;
    hud_marker_colour = r.colour;
    if (!cals_in_view(r.point)) return;
    int x = 0, y = 0;
    g2d_project(r.point.x, r.point.y, r.point.z, &x, &y);

    const g2d_clip_t saved = g2d_clip;
    g2d_set_clip(0, 0, 2 * g2d_half_width - 1, 2 * g2d_half_height - 1);
    if (!on_screen(x, y)) {
        g2d_clip = saved;
        return;
    }
    const int kind = r.mode & 0xff;
    int s = cals_marker_size(r.object, r.point);
    if (s > 4 && kind != kMarkerNameRange) {
        g2d_fill_box(x - 2, y - 2, x + 2, y + 2, g2d_palette_argb(r.colour, 255), true);
        if (designated) square(x, y, 3, kDesignatedColour);
    }
    if (s > 200) s = 2;
    if (d && r.tractor_ring && holds_in_tow(d)) {
        const int ms_of_minute = 60000 - minute_left_ms;
        g2d_circle(x, y, s + (1 << ((ms_of_minute / 100) % 16)), kTractorRingColour, 255);
    }
    switch (kind) {
        case kMarkerSquare:
            square(x, y, s + 1, r.colour);
            if (designated && s <= 4) square(x, y, s + 3, kDesignatedColour);
            break;
        case kMarkerPlus:
            g2d_line(x - 3, y, x + 3, y, r.colour, true);
            g2d_line(x, y - 3, x, y + 3, r.colour, true);
            break;
        case kMarkerBrackets:
            corner_brackets(x, y, r.colour);
            break;
        case kMarkerNumberedDisc:
            g2d_fill_circle(x, y, hud_sx(6), r.colour, 255);
            number_on(x, y, r.number);
            break;
        case kMarkerNumberedSquare: {
            const int h = hud_sx(6);
            g2d_fill_box(x - h, y - h, x + h, y + h, g2d_palette_argb(r.colour, 255), true);
            number_on(x, y, r.number);
            break;
        }
        case kMarkerNameRange:
        case kMarkerDestination:
            break;  // their read-outs are text only
        default:
            square(x, y, s, r.colour);
            break;
    }
    g2d_clip = saved;
}
