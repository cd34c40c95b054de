/*
 * Draws the frame's 2D layer, with cockpit_draw choosing the path by view slot. It first sets the
 * clip and refreshes the person's vision switches, which the on-foot view and the HUD then read.
 * The zoom is shared state: zoom_step changes the view's zoom and the latches in cockpit_zoom,
 * while cockpit_zoom_tick runs down the sound guard, without which no second zoom sound would
 * play. Features behind display_seams are tested before each call, so one that is not set leaves
 * its part out.
 */
#include "display/cockpit/cockpit_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ai/on_foot/item_mgr.h"
#include "audio/game_sound.h"
#include "display/cockpit/cockpit_model.h"
#include "display/cockpit/standard_layout.h"
#include "display/cockpit/vision_masks.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/hud/instruments/hud_state.h"
#include "display/seams.h"
#include "display/targeting/target_marker.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "shell/input/flight_modes.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/config/config_mgr.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/window_proc.h"
#include "world/class_db.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

// Read through the pointer at each frame, so the text must stay alive for as long as this is set.
const char* cockpit_notice = nullptr;
uint8_t mp_unavailable_notice = 0;
zoom_controls cockpit_zoom;

namespace {

constexpr int kScanZoomOut = 0x47;  // numeric keypad 7
constexpr int kScanZoomIn = 0x4F;   // numeric keypad 1
constexpr int kWheelNotch = 120;
// One guard serves both directions: after a zoom-in sound a zoom-out sound waits too.
constexpr int32_t kZoomSoundGuardMs = 1000;

struct zoom_row {
    int slot;
    float limit;
};
constexpr zoom_row kZoomItems[] = {{5, 4.0f},  {6, 4.0f},  {7, 5.0f},  {8, 5.0f}, {9, 4.0f},
                                   {12, 8.0f}, {13, 6.0f}, {14, 6.0f}, {23, 4.0f}};

const char* text_of(const char* key) { return msgtree_lookup(key); }

// A missing craft, seam or label gives an empty string, so callers can append the result without a
// null check.
const char* label_of(dynamic* d) {
    const DisplaySeams& s = display_seams();
    const char* label = d && s.short_label ? s.short_label(d) : nullptr;
    return label ? label : "";
}

void crew_message_area() {
    // The layout is 480 lines high, so 12 becomes 24 on a screen of 960. The device is not tested
    // here; cockpit_draw has done so.
    if (display_seams().crew_messages) display_seams().crew_messages(12 * g_gfx->height / 480);
}

void zoom_sound(const char* file) {
    sound_play(file, nullptr, player_craft, 0.0f, 1.0f, 1.0f);
}

// The on-foot first-person view: zoom, then its overlay or the HUD.
void on_foot_view(const placement& view, region* r) {
    view_state& v = views();
    player_ship* person = player_craft;
    kvItemMgr* items = person ? person->item_mgr : nullptr;
    // Without an item manager the item in hand is unknown, so the plain HUD is drawn and the zoom
    // is left alone.
    if (!items) {
        hud_draw(view, r);
        return;
    }
    const hud_craft_switches& sw = hud_switches(person);
    const float limit = zoom_limit(items->GetItemInHand(), sw.vision_on != 0);
    if (limit <= 0.0f) {
        // Puts away the zoom left by an item held before.
        v.view_zoom = 1.0f;
    } else {
        zoom_step(v.view_zoom, limit, scan_code_held(kScanZoomOut) != 0, scan_code_held(kScanZoomIn) != 0,
                  flight_modes.gear_wheel,
                  frame_ms);
    }
    // Vision takes precedence over zoom, and either mask takes the place of the HUD.
    if (sw.vision_on) {
        hud_draw_vision_mask();
        // The exact comparison works because zoom_step clamps to exactly 1.0 at the wide end.
        crew_message_area();
    } else if (v.view_zoom != 1.0f) {
        hud_draw_zoom_mask();
        crew_message_area();
    } else {
        crew_message_area();
        hud_draw(view, r);
    }
}

// The first entry has no text; side_view rules out the forward view and no view before it reads
// this table.
const char* const kDirectionKeys[] = {nullptr, "COCKPIT_REAR_VIEW", "COCKPIT_LEFT_VIEW", "COCKPIT_RIGHT_VIEW",
                                      "COCKPIT_UP_VIEW", "COCKPIT_DOWN_VIEW"};
const char* const kCameraKeys[] = {"COCKPIT_VIEW_LOCKED", "COCKPIT_VIEW_FLOATING", "COCKPIT_VIEW_STATIC",
                                   "COCKPIT_SPECTATOR_VIEW", "COCKPIT_VIEW_TACTICAL", "COCKPIT_VIEW_ITACTICAL"};

void subject_readouts(dynamic* subject) {
    const DisplaySeams& s = display_seams();
    const int h = g_gfx->height;
    // Empty strings stand in when there is no region or no seam to fill them, so the line keeps
    // its separators.
    const char *zone_region = "", *zone = "", *scene = "";
    region* where = subject->region;
    if (s.surface_place_names && where) s.surface_place_names(where, subject->position, &zone_region, &zone, &scene);
    char line[256];
    // snprintf cuts a line that would not fit, so long region names cannot overrun the buffer.
    std::snprintf(line, sizeof line, "%s:%s/%s/%s/%s", text_of("REGION"), where ? where->name : "", zone_region, zone,
                  scene);
    g2d_text_pal(line, 1, 456 * h / 480, 0, 0, hud_text_colours(kPalWhite), false);

    std::string readout;
    std::snprintf(line, sizeof line, "%s: %03d", text_of("HEADING"), caption_heading(subject->placement.axes.m));
    readout = line;
    const dynamic_class* c = subject->class_record;
    if ((subject->flags & kDynFull) || (c && (c->flags & 0x20))) {
        // The length as the game's single-precision figure: a speed set along
        // the craft's float axes reads as set, not with the axes' rounding.
        std::snprintf(line, sizeof line, " %s %f MPS ", text_of("SPEED"), double(vec3d_length(subject->velocity)));
        readout += line;
    }
    if (where && where->surface) {
        std::snprintf(line, sizeof line, " %s: ", text_of("ALTITUDE"));
        readout += line;
        if (subject->flags & kDynFull) {
            char altitude[64] = "";
            subject->altitude_text(altitude, sizeof altitude, true, true, false);
            readout += altitude;
        } else {
            // Metres to feet, with the fraction dropped: 100 m shows as 328.
            std::snprintf(line, sizeof line, "%d MSL", int(subject->position.z / 0.3048));
            readout += line;
        }
    }
    g2d_text_pal(readout.c_str(), 1, 468 * h / 480, 0, 0, hud_text_colours(kPalWhite), false);
    // Debug read-out of the camera, aligned to the right edge because it shares its row with the
    // heading.
    if (debug_log) {
        const view_state& v = views();
        std::snprintf(line, sizeof line, "P,R,Y Dist: %g (%08X,%08X,%08X)", double(v.camera_distance), v.camera_pitch,
                      v.camera_roll, v.camera_yaw);
        g2d_text_pal(line, g_gfx->width, 468 * h / 480, g2d_text_right, 0, hud_text_colours(kPalWhite), false);
    }
}

// Every view but the forward ones: the cockpit of a side view, the caption.
void side_view(const placement& view, region* r) {
    const view_state& v = views();
    std::string caption;
    const view_direction direction = view_direction_of(v.view_slot);
    if (v.view_slot == kViewExternal) {
        // Modes count from 1 and the table from 0. A mode outside 1 to 6 shows the nearest entry.
        const int mode = std::clamp(v.camera_mode, 1, 6);
        caption = text_of(kCameraKeys[mode - 1]);
        if (dynamic* subject = v.camera_subject) {
            caption += std::string(" ") + text_of("COCKPIT_VIEW_OF") + " " + label_of(subject);
            // Only a subject with kDynFull is asked for a route, and a hop that is the subject
            // itself is not shown as a target.
            dynamic* hop = (subject->flags & kDynFull) ? subject->route_next_hop() : nullptr;
            if (hop && hop != subject)
                caption += std::string("(") + text_of("COCKPIT_VIEW_TARGET") + " " + label_of(hop) + ")";
        }
    } else if (direction != kLookNone && direction != kLookForward) {
        cockpit_render_displays(view, r);
        caption = std::string(text_of(kDirectionKeys[direction])) + ": " + label_of(player_craft);
    }
    if (!caption.empty())
        g2d_text_pal(caption.c_str(), 1, 444 * g_gfx->height / 480, 0, 0, hud_text_colours(kPalWhite), false);
    if (v.camera_subject && v.view_slot == kViewExternal) subject_readouts(v.camera_subject);
}

void centre_notice(int colour) {
    // cockpit_notice wins when both notices are set.
    const char* text = cockpit_notice ? cockpit_notice : mp_unavailable_notice ? text_of("MP_NOT_AVAILABLE") : nullptr;
    if (text)
        g2d_text_pal(text, g_gfx->width / 2, g_gfx->height / 2, g2d_text_boxed | g2d_text_hcentre | g2d_text_vcentre, 0,
                     hud_text_colours(0, colour), false);
}

// The autopilot's destination (the landing point of its LAND tactic), marked in the view.
void autopilot_destination(int colour) {
    player_ship* craft = player_craft;
    if (!craft || craft->ai_tactic != 15 || !(craft->autopilot & 1)) return;
    const view_state& v = views();
    // The order matters: the offset from the render origin is taken first, then turned into the
    // view's axes, then moved to the view's origin. Turning the world position itself would swing
    // the marker about the wrong point.
    vec3d point = vec3d_sub(craft->landing_point, v.render_origin);
    vec3d_rotate(&point, point, v.view_placement.axes);
    point = vec3d_add(point, v.view_placement.origin);
    hud_cals_set(nullptr, craft->position, point, colour, kMarkerDestination, 0, 0, 0, false);
}

}  // namespace

// The table is searched before vision is considered, so slot 5 gives 4.0 even with vision on.
// Vision's 8.0 applies only to slots not listed.
float zoom_limit(int slot, bool vision_on) {
    for (const zoom_row& row : kZoomItems)
        if (row.slot == slot) return row.limit;
    return vision_on ? 8.0f : 0.0f;
}

// The zoom moves 0.003 a millisecond for a held key, and the wheel adds to that. In a 16 ms frame
// a key gives 0.048, and one notch of 120 gives 0.048 + 0.192 = 0.24. Out and in are tested
// separately, so with both keys held the steps cancel, except at the limits.
void zoom_step(float& zoom, float limit, bool out_held, bool in_held, int wheel, int ms) {
    zoom_controls& z = cockpit_zoom;
    const float t = float(ms);
    if (out_held || wheel <= -kWheelNotch) {
        // The latch allows one sound for each press. If the guard is still running, the latch
        // stays open, so a key held until the guard reaches 0 sounds then. At the end of the range
        // the latch is set without a sound.
        if (z.sound_guard_ms == 0 && !z.out_latch) {
            z.out_latch = 1;
            z.sound_guard_ms = kZoomSoundGuardMs;
            if (zoom > 1.0f) zoom_sound("weapon_zoom_out.wav");
        }
        zoom = std::max(1.0f, zoom - (t * 0.003f - t * float(wheel) * 0.0001f));
    } else {
        z.out_latch = 0;
    }
    if (in_held || wheel >= kWheelNotch) {
        if (z.sound_guard_ms == 0 && !z.in_latch) {
            z.in_latch = 1;
            z.sound_guard_ms = kZoomSoundGuardMs;
            if (zoom < limit) zoom_sound("weapon_zoom_in.wav");
        }
        zoom = std::min(limit, zoom + (t * float(wheel) * 0.0001f + t * 0.003f));
    } else {
        z.in_latch = 0;
    }
}

void cockpit_zoom_tick(int ms) {
    int32_t& guard = cockpit_zoom.sound_guard_ms;
    // Stops at exactly 0, the value zoom_step tests for.
    if (guard > 0) guard = std::max(0, guard - ms);
}

// Works in 65536 units to the turn. Dividing by the cosine taken from m[6] removes the tilt, and
// the clamps keep rounding errors out of the range where asin fails.
int caption_heading(const float* m) {
    constexpr double kTurn = 65536.0 / (2.0 * 3.14159265358979323846);
    const double c = std::cos(std::asin(std::clamp(double(m[6]), -1.0, 1.0)));
    int32_t h = 0;
    if (c != 0.0) {
        const double q = std::clamp(double(m[3]) / c, -1.0, 1.0);
        const double r = double(m[0]) / c;
        h = int32_t(std::asin(q) * kTurn);
        // asin covers only half a turn, so a negative r mirrors the angle into the other half.
        // With q 0 and r -1, h becomes 0x8000, which reads as 180.
        if (r < 0) h = 0x8000 - h;
    }
    // 0x5B is 91 units, just under half a degree, so the truncation below rounds to the nearest
    // degree. The mask then wraps negative angles: -16384 reads as 270.
    h += 0x5B;
    return int((uint32_t(h) & 0xFFFF) * 360 / 65536);
}

void cockpit_draw(region* r, const placement& view) {
    if (!g_gfx) return;
    view_state& v = views();
    const int colour = hud_colour();
    // Right and bottom are the last pixels inside, hence the minus one.
    hud_viewport = {0, 0, g_gfx->width - 1, g_gfx->height - 1};
    g2d_set_clip(0, 0, g_gfx->width - 1, g_gfx->height - 1);
    const DisplaySeams& s = display_seams();
    // The person's vision mode as its gear has it this frame.
    if (player_ship* person = player_craft; person && person->is_on_foot) {
        hud_craft_switches& sw = hud_switches(person);
        int kind = 0;
        // Set before the switch below because the views read it in this same frame. The kind is
        // kept while vision is off.
        sw.vision_on = s.person_vision && s.person_vision(person, &kind) ? 1 : 0;
        if (sw.vision_on) sw.vision_kind = uint8_t(kind);
    }
    switch (v.view_slot) {
        case 0: {
            // The scanner takes the place of the HUD in this slot.
            const bool scanner = s.personnel_scanner && s.personnel_scanner();
            v.personnel_scanner_shown = scanner;
            if (!scanner) hud_draw(view, r);
            break;
        }
        case 6:
        case 12:
        // No crew message call is made here; hud_draw's standard layout asks for the messages
        // itself.
        case 18: hud_draw(view, r); break;
        case 24: on_foot_view(view, r); break;
        default:
            side_view(view, r);
            crew_message_area();
            break;
    }
    // Zoom belongs to the on-foot view alone, so leaving that view drops it.
    if (v.view_slot != 24) v.view_zoom = 1.0f;
    centre_notice(colour);
    autopilot_destination(colour);
    if (s.orders_panel_open && s.orders_panel_open()) campaign_panel_draw(colour);
}
