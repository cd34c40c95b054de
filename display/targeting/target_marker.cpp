/*
 * Keeps one marker request and draws it over the 3D view. hud_cals_set overwrites the stored
 * request and may draw it at once; hud_cals_draw tests the point against the view, projects it,
 * draws the shape for the mode's low byte and then adds the labels. Sizes come from the object's
 * radius and its distance from the camera, while ranges are measured from the origin stored with
 * the request. Drawing runs under a temporary clip rectangle, which each exit after that point has
 * to restore.
 */
#include "display/targeting/target_marker.h"

#include "display/hud/hud_conventions.h"
#include "display/seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "motion/collision.h"
#include "motion/transit/transit_view.h"
#include "shell/game_clocks.h"
#include "shell/input/key_queue.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

cals_request hud_cals;
int32_t hud_marker_colour = 0;
int32_t hud_label_hide = kHideRaceCaste;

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
            // Each corner sits 4 scaled units out and its arms run 3 back towards the centre,
            // hence the minus signs: for sx = -1 the arm goes from x - 4 to x - 1 at scale 1.
            const int cx = x + sx * d, cy = y + sy * d;
            g2d_line(cx, cy, cx - sx * arm, cy, colour, true);
            g2d_line(cx, cy, cx, cy - sy * arm, colour, true);
        }
}

void number_on(int x, int y, int number) {
    char text[16];
    // Numbers are stored from 0 and shown from 1.
    std::snprintf(text, sizeof text, "%d", number + 1);
    g2d_text_pal(text, x, y, g2d_text_vcentre | g2d_text_hcentre, 0, 0, true);
}

// The point counts only where the line from it to the view's centre,
// clipped to the screen, still starts at it.
bool on_screen(int x, int y) {
    // Works with the clip rectangle in force, so hud_cals_draw sets it to the whole view before
    // asking.
    return !g2d_clip_line(x, y, g2d_centre_x, g2d_centre_y) && g2d_clip_line_result.x1 == x &&
           g2d_clip_line_result.y1 == y;
}

constexpr int kLabelFont = 0, kReadoutFont = 2;
constexpr uint32_t kIgnoresNumbers = 0x1000000;  // class type code: no shield, hull or integrity labels
constexpr int kScanShift = 42, kScanAlt = 56, kScanCtrl = 29;

// The labels hidden now: in the tactical view the held Shift, Alt and Ctrl
// show names, numbers and race and caste anyway.
int32_t labels_hidden() {
    // A copy, so the held keys never change the player's setting.
    int32_t hide = hud_label_hide;
    if (view().view_slot != kViewTactical) return hide;
    if (key_down(kScanShift)) hide &= ~kHideNames;
    if (key_down(kScanAlt)) hide &= ~kHideNumbers;
    if (key_down(kScanCtrl)) hide &= ~kHideRaceCaste;
    return hide;
}

int scan_percent_of(const cals_request& r, const dynamic* d) {
    // The override wins even over a missing object. Without a seam the answer is all or nothing:
    // 100 when fully known, else 0.
    if (r.scan_override) return 100;
    if (!d) return 0;
    if (display_seams().scan_percent) return display_seams().scan_percent(const_cast<dynamic*>(d));
    return d->scan_progress == kScanFullyKnown ? 100 : 0;
}

const char* label_of(const dynamic* d) {
    const char* label = display_seams().object_label ? display_seams().object_label(d, false) : nullptr;
    return label ? label : "";
}

bool is_timed_charge(const dynamic& d) {
    const int category = d.class_record ? d.class_record->category : -1;
    return category == 10 || category == 38 || category == 40;
}

// The name and range read-out over an object close enough to matter.
void name_and_range(const cals_request& r, const dynamic& d, int x, int y) {
    const double range = vec3d_length(vec3d_sub(d.position, r.origin));
    const bool on_foot = player_craft && player_craft->is_person();
    const bool surface = d.region && d.region->surface;
    // Both ends are exclusive and depend on who is looking and where. A craft in space shows
    // nothing at 800 m, while a person there reads up to 1000 m.
    const bool shown = surface ? (on_foot ? range > 1 && range < 100 : range > 25 && range < 50000)
                               : (on_foot ? range > 1 && range < 1000 : range > 1000 && range < 150000);
    if (!shown) return;
    char text[128];
    const std::string label = std::string(label_of(&d)) + " : ";
    hud_format_range(text, sizeof text, label.c_str(), range);
    const double distance = vec3d_length(r.point);
    // Raises the text by the object's apparent size. With a half height of 300, a radius of 50 and
    // a distance of 1000, that is 2 * 300 * 50 / 1000 = 30 pixels. This distance is from the
    // camera, not from the craft.
    const int lift = distance > 0 ? static_cast<int>(2 * g2d_half_height * d.radius / distance) : 0;
    g2d_text_pal(text, x, y - lift, g2d_text_boxed | g2d_text_hcentre | g2d_text_vcentre, kReadoutFont,
                 hud_text_colours(0, r.colour), true);
    if (g_gfx) g_gfx->FlushText();
}

// The labels round a marker of half-size o: name, race and caste below;
// shields (or a charge's fuse), hull and integrity beside and above once
// scanned, else the range above.
void labels(const cals_request& r, const dynamic* d, int x, int y, int o) {
    const int32_t hide = labels_hidden();
    // Goes straight into the text flags below, so the constant's value must stay the one
    // g2d_text_pal takes for boxed text.
    const int boxed = r.mode & kMarkerBoxedLabels;
    const uint32_t colour = hud_text_colours(r.colour);
    if (!(hide & kHideNames))
        g2d_text_pal(label_of(d), x, y + o + 1, boxed | g2d_text_hcentre, kLabelFont, colour, true);
    char text[64];
    if (scan_percent_of(r, d) > 99) {
        if (!(hide & kHideRaceCaste)) {
            const DisplaySeams& s = display_seams();
            std::snprintf(text, sizeof text, "%s/%s", s.race_code ? s.race_code(d->race) : "",
                          s.caste_code ? s.caste_code(d->caste) : "");
            g2d_text_pal(text, x, y + o + hud_sy(9), boxed | g2d_text_hcentre, kLabelFont, colour, true);
        }
        const bool numbered = !(dyn_type_code(d) & kIgnoresNumbers);
        // A scanned object whose numbers are left out gets no range in their place either.
        if (hide & kHideNumbers || !numbered) return;
        if (is_timed_charge(*d)) {
            // The lifetime is in milliseconds: 125000 gives 125 seconds and reads 2:05. A negative
            // one is held at 0, and the colon blinks.
            const int seconds = std::max(0, d->lifetime) / 1000;
            std::snprintf(text, sizeof text, "%d%c%02d", seconds / 60, hud_blink_off() ? ' ' : ':', seconds % 60);
        } else {
            std::snprintf(text, sizeof text, "%d", int(d->shields));
        }
        g2d_text_pal(text, x - o, y, boxed | g2d_text_right | g2d_text_vcentre, kLabelFont, colour, true);
        std::snprintf(text, sizeof text, "%d", int(d->hull));
        g2d_text_pal(text, x + o, y, boxed | g2d_text_vcentre, kLabelFont, colour, true);
        std::snprintf(text, sizeof text, "%d", int(d->integrity));
        g2d_text_pal(text, x, y - o, boxed | g2d_text_hcentre | g2d_text_bottom, kLabelFont, colour, true);
        return;
    }
    if (hide & kHideNumbers) return;
    const vec3d at = const_cast<dynamic*>(d)->position_at(sim_target);
    // The gap between hulls, not centres: 1000 m apart with radii 50 and 20 reads 930. With no
    // player craft only the object's radius comes off.
    const double gap = vec3d_length(vec3d_sub(at, r.origin)) - d->radius - (player_craft ? player_craft->radius : 0.0f);
    hud_format_range(text, sizeof text, "", gap);
    g2d_text_pal(text, x, y - o + 1, boxed | g2d_text_hcentre | g2d_text_bottom, kLabelFont, colour, true);
}

// The destination read-out: the player craft's distance to the point its
// movement steers at, boxed over an upward pointer.
void destination_readout(const cals_request& r, int x, int y) {
    char text[64];
    hud_format_range(text, sizeof text, "CALS : ", player_craft ? player_craft->dist_to_goal : 0.0);
    g2d_text_pal(text, x, y, g2d_text_boxed | g2d_text_hcentre | g2d_text_bottom, kReadoutFont,
                 hud_text_colours(0, r.colour), true);
    g2d_marker_up(x, y + 6, 0, g_gfx ? g_gfx->width - 1 : 0, hud_colour(), hud_sx(6));
    if (g_gfx) g_gfx->FlushText();
}

}  // namespace

bool cals_in_view(const vec3d& p) {
    // Written as a negated test so that a NaN depth is refused along with points at or behind the
    // camera.
    if (!(p.z >= kNearestDepth)) return false;
    const double y = g2d_half_width ? p.y * g2d_half_height / g2d_half_width : p.y;
    return std::fabs(y) < p.z && std::fabs(p.x) < p.z;
}

int cals_marker_size(const object_head* object, const vec3d& point) {
    if (!object) return 2;
    const float distance = vec3d_length(point);
    // Radius 50 at 1000 m gives 50 * 600 / 1000 = 30 pixels. At 100000 m it falls to 0 and is
    // raised to 2, so a far object still shows.
    const int s = distance > 0.0f ? static_cast<int>(object->radius * 600.0f / distance) : 2;
    return s < 2 ? 2 : s;
}

void hud_cals_set(object_head* object, const vec3d& origin, const vec3d& point, int32_t colour, int32_t mode,
                  int32_t scan_override, int32_t tractor_ring, int32_t number, bool draw_now) {
    // The values follow the field order of cals_request, and the final 1 sets pending. An earlier
    // request not yet drawn is lost.
    hud_cals = cals_request{object, origin, point, colour, mode, scan_override, tractor_ring, number, 1};
    if (draw_now || view().view_slot == kViewTactical) hud_cals_draw();
}

void hud_cals_draw() {
    // Drawing leaves pending set, so a second call draws the same request again.
    if (!hud_cals.pending) return;
    const cals_request& r = hud_cals;
    // Null for a bare point or a static, which then get a shape but no name, labels or tractor
    // ring.
    const dynamic* d = is_full(r.object) ? static_cast<const dynamic*>(r.object) : nullptr;
    const bool designated = d && view().view_slot != kViewOnFoot && d->marked_timer != 0;
    // Set before the view tests, so it changes even when the marker turns out to be off screen.
    hud_marker_colour = r.colour;
    if (!cals_in_view(r.point)) return;
    int x = 0, y = 0;
    g2d_project(r.point.x, r.point.y, r.point.z, &x, &y);

    const g2d_clip_t saved = g2d_clip;
    // The bounds are inclusive: a half width of 400 gives 0 to 799.
    g2d_set_clip(0, 0, 2 * g2d_half_width - 1, 2 * g2d_half_height - 1);
    if (!on_screen(x, y)) {
        g2d_clip = saved;
        return;
    }
    const int kind = r.mode & 0xff;
    int s = cals_marker_size(r.object, r.point);
    // A larger marker gets a dot at its centre, and the designation square goes round that dot.
    // For small ones only the square kind shows the designation, outside its outline.
    if (s > 4 && kind != kMarkerNameRange) {
        g2d_fill_box(x - 2, y - 2, x + 2, y + 2, g2d_palette_argb(r.colour, 255), true);
        if (designated) square(x, y, 3, kDesignatedColour);
    }
    // Comes after the dot test, so an object too large to outline keeps its dot and gets the
    // smallest shape round it.
    if (s > 200) s = 2;
    if (d && r.tractor_ring && holds_in_tow(d)) {
        // The step goes from 0 to 15, one every 100 ms, and the ring grows by powers of two: 300
        // ms into the minute it is s + 8, at 1200 ms s + 4096. It starts again after 1.6 seconds.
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
            if (d) name_and_range(r, *d, x, y);
            break;
        case kMarkerDestination:
            destination_readout(r, x, y);
            break;
        default:
            // Plain boxes, and also kinds above kMarkerDestination.
            square(x, y, s, r.colour);
            break;
    }
    // Labels start 2 pixels beyond the shape: the square is drawn at s + 1, the plus reaches 3 and
    // the box s. Brackets, numbered markers and the two read-outs get none.
    if (d && kind <= kMarkerPlus) labels(r, d, x, y, kind == kMarkerSquare ? s + 3 : kind == kMarkerPlus ? 5 : s + 2);
    else if (d && kind > kMarkerDestination) labels(r, d, x, y, s + 2);
    g2d_clip = saved;
}
