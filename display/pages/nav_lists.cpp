// The left display's list pages: waypoints with ranges and the time to
// arrive, the location read-out and the carrier's probe status.
#include <cstdio>
#include <cstring>

#include "ai/waypoints/waypoint_record.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/pages/left_display.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "display/targeting/target_marker.h"
#include "display/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/vec_math.h"

namespace {

void text(const char* t, int x, int y, int flags, int font, int colour) {
    g2d_text_pal(t, x, y, flags, font, hud_text_colours(colour), false);
}

struct weather_entry {
    const char* name;
    int threshold;
};
constexpr weather_entry kWeather[] = {{"boiling", 0}, {"hot", 80},   {"normal", 128}, {"overcast", 150},
                                      {"rain", 160},  {"snow", 200}, {"storm", 255}};

}  // namespace

int32_t nav_eta_seconds(double distance, double speed) {
    if (!(speed > 1000.0)) return -1;
    const double eta = distance * 1000.0 / speed;
    return eta > 7200.0 || eta < 0 ? -1 : int32_t(eta);
}

void nav_eta_text(int32_t s, char* out, std::size_t size) {
    std::snprintf(out, size, "ETA: %d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

const char* weather_kind(int value) {
    const char* kind = nullptr;
    for (const weather_entry& w : kWeather)
        if (w.threshold <= value) kind = w.name;
    return kind;
}

void nav_waypoint_page(int left, int right, int top, int bottom) {
    player_ship* me = player_craft;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    waypoint_record* rec = waypoint_record_of(me);
    if (!rec) {
        text(page_text("HUD_NO_WAY1"), cx, cy - 1, g2d_text_hcentre | g2d_text_bottom, 1, kPalRed);
        text(page_text("HUD_NO_WAY2"), cx, cy + 1, g2d_text_hcentre, 1, kPalRed);
        return;
    }
    const int h = hud_sy(12);
    int y = (top + bottom - 10 * h) / 2;
    const int next = rec->last_reached + 1;
    int32_t eta = -1;
    char t[96];
    for (int i = 0; i < kWaypointEntries; ++i, y += h) {
        const bool empty = rec->code[i] == kWaypointEmpty;
        const int colour = empty ? kPalDarkGreen : kPalLightGreen;
        const char* code = waypoint_code_text(me->craft_slot, i);
        std::snprintf(t, sizeof t, "%d: %s", i + 1, code ? code : "");
        text(t, left + 2, y, 0, 0, colour);
        if (i == next) g2d_rect(left, y, right, y + h, kPalLightGreen, false);
        if (empty) continue;
        region* r = rec->region_at(i);
        if (r == me->region) {
            const vec3d at = rec->position(me, i);
            const double dist = vec3d_length(vec3d_sub(at, me->position));
            hud_format_range(t, sizeof t, "R:", dist);
            text(t, right - 2, y, g2d_text_right, 0, colour);
            if (i == next) {
                vec3d p;
                vec3d_rotate(&p, vec3d_sub(at, me->position), views().view_placement.axes);
                hud_cals_set(nullptr, me->position, p, hud_colour(),
                             rec->kind[rec->last_reached < 0 ? 0 : rec->last_reached] == kWaypointKindTarget
                                 ? kMarkerNumberedDisc
                                 : kMarkerNumberedSquare,
                             0, 0, i, hud_draw_context != 0);
                eta = nav_eta_seconds(dist, vec3d_length(hud_display_velocity(*me)));
            }
        } else if (r) {
            if (r->surface) std::snprintf(t, sizeof t, "%s", region_name(r));
            else std::snprintf(t, sizeof t, " (%s) ", hud_trim_name(region_name(r)));
            text(t, right - 2, y, g2d_text_right, 0, colour);
        }
    }
    if (eta >= 0 && !(eta < 5 && hud_blink_off())) {
        nav_eta_text(eta, t, sizeof t);
        text(t, right - 2, y, g2d_text_right, 0, kPalLightGreen);
    }
}

void nav_location_page(int left, int right, int top, int bottom) {
    (void)right;
    player_ship* me = player_craft;
    region* r = me->region;
    const bool surface = r && r->surface;
    int y = surface ? (top + bottom - 16 * 11) / 2 : (top + bottom - 16 * 6) / 2;
    const int x = left + 126 - 2;
    const auto row = [&](const char* label, const char* value) {
        text(label, x, y, g2d_text_right, 0, kPalLightGreen);
        text(value, x, y, 0, 0, kPalLightGreen);
        y += 16;
    };
    if (!surface) {
        row(page_text("HUD_L_QUAD"), r ? r->texts[2] : "---");
        row(page_text("HUD_L_SECTOR"), r ? r->texts[0] : "---");
        row("", r ? r->texts[1] : "");
        row(page_text("HUD_L_REGION"), r ? hud_trim_name(region_name(r)) : "---");
    } else {
        row("PLANET: ", hud_trim_name(region_name(r)));
    }
    y += 4;
    char date[40] = "";
    const DisplaySeams& s = display_seams();
    if (s.game_datetime) s.game_datetime(date);
    date[10] = 0;
    row(page_text("HUD_L_DATE"), date);
}

void nav_probe_page(int left, int right, int top, int bottom) {
    (void)bottom;
    player_ship& carrier = player_ships[kSlotCarrier];
    int8_t& slot = reinterpret_cast<int8_t&>(carrier.nid_list_cursor[0]);
    if (slot > 9) slot = 0;
    if (slot < 0) slot = 9;
    const probe_slot& p = carrier.probes[slot];
    char t[96];
    std::snprintf(t, sizeof t, "PROBE %d", slot + 1);
    text(t, (left + right) / 2, top + 1, g2d_text_hcentre, 0, kPalWhite);
    int y = top + hud_sy(12) + 1;
    const auto row = [&](const char* key, const char* value) {
        std::snprintf(t, sizeof t, "%s: %s", page_text(key), value);
        text(t, left + 1, y, 0, 0, kPalWhite);
        y += hud_sy(12);
    };
    char state[16];
    std::snprintf(state, sizeof state, "%d", p.state);
    row("HUD_P_STATUS", state);
    region* r = p.object ? p.object->region : nullptr;
    row("HUD_P_REGION", r ? hud_trim_name(region_name(r)) : "---");
    row("HUD_P_PROGRAM", p.state == 0 ? "---" : page_text(p.mode == 0 ? "HUD_P_NORMAL" : "HUD_P_SILENT"));
    const int range = p.item_type == 196 ? 8 : p.item_type == 197 ? 6 : 4;
    char jumps[96];
    std::snprintf(jumps, sizeof jumps, "%s: %d/%d", page_text("HUD_P_JUMPS"), p.jumps, range);
    text(jumps, left + 1, y, 0, 0, kPalWhite);
}
