// The left display's list pages: waypoints with ranges and the time to
// arrive, the location read-out and the carrier's probe status.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ai/waypoints/waypoint_record.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_craft.h"
#include "display/pages/left_display.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "display/targeting/target_marker.h"
#include "scene/view_state.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/clock_text.h"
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
// The thresholds must rise, because weather_kind keeps the last one it passes.
constexpr weather_entry kWeather[] = {{"boiling", 0}, {"hot", 80},   {"normal", 128}, {"overcast", 150},
                                      {"rain", 160},  {"snow", 200}, {"storm", 255}};

}  // namespace

int32_t nav_eta_seconds(double distance, double speed) {
    // Written as a negation so that a speed that is not a number is turned away too.
    if (!(speed > 1000.0)) return -1;
    // 10000 metres at 2000 gives 5000, which nav_eta_text writes as 1:23:20. The same speed over
    // 60000 metres gives 30000, above the limit, so -1.
    const double eta = distance * 1000.0 / speed;
    return eta > 7200.0 || eta < 0 ? -1 : int32_t(eta);
}

void nav_eta_text(int32_t s, char* out, std::size_t size) {
    std::snprintf(out, size, "ETA: %d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

// A value of 170 passes five thresholds and ends on rain. A negative value passes none and gives
// null, which callers must test for.
const char* weather_kind(int value) {
    const char* kind = nullptr;
    for (const weather_entry& w : kWeather)
        if (w.threshold <= value) kind = w.name;
    return kind;
}

// Lists the craft's waypoints, a row for each entry, with a range for those in the craft's region
// and a region name for the others. The next waypoint also gets a frame, a marker in the view and
// the time to arrive.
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
    // With last_reached at -1 the first entry is next.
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
        // An empty entry keeps its numbered row, and its frame if it is next, but has no position
        // to measure.
        if (empty) continue;
        region* r = rec->region_at(i);
        if (r == me->region) {
            const vec3d at = rec->position(me, i);
            const double dist = vec3d_length(vec3d_sub(at, me->position));
            hud_format_range(t, sizeof t, "R:", dist);
            text(t, right - 2, y, g2d_text_right, 0, colour);
            if (i == next) {
                vec3d p;
                // The marker needs the direction in the view's axes, while the range uses the
                // unrotated offset.
                vec3d_rotate(&p, vec3d_sub(at, me->position), views().view_placement.axes);
                // The marker's shape follows the entry reached last, held at entry 0 before the
                // first one is reached.
                hud_cals_set(nullptr, me->position, p, hud_colour(),
                             rec->kind[rec->last_reached < 0 ? 0 : rec->last_reached] == kWaypointKindTarget
                                 ? kMarkerNumberedDisc
                                 : kMarkerNumberedSquare,
                             0, 0, i, hud_draw_context != 0);
                // Set for the next waypoint alone. If that one is empty or in another region, eta
                // stays -1 and no time is drawn.
                eta = nav_eta_seconds(dist, vec3d_length(hud_display_velocity(*me)));
            }
        } else if (r) {
            // A surface region shows its plain name, any other a trimmed name in brackets.
            if (r->surface) std::snprintf(t, sizeof t, "%s", region_name(r));
            else std::snprintf(t, sizeof t, " (%s) ", hud_trim_name(region_name(r)));
            text(t, right - 2, y, g2d_text_right, 0, colour);
        }
    }
    // The loop has left y below the last entry, so the time lands under the list. Under 5 it
    // blinks.
    if (eta >= 0 && !(eta < 5 && hud_blink_off())) {
        nav_eta_text(eta, t, sizeof t);
        text(t, right - 2, y, g2d_text_right, 0, kPalLightGreen);
    }
}

void surface_position_rows(int origin_z_km, int origin_x_km, int planet_size, char ns[32], char ew[32]) {
    // Half the planet's width in kilometres, 102.4 for each unit of size. Size 100 gives 10240, so
    // an origin at 10300 reads "60 S". The product is formed in int, so the size must not exceed
    // 10485.
    const int centre = int(planet_size * 256 * 800 * 0.0005);
    const int n = origin_z_km - centre, e = origin_x_km - centre;
    // The exact middle reads "0 N" and "0 W", since S and E start at 1.
    if (n >= 1) std::snprintf(ns, 32, "%d S", n);
    else std::snprintf(ns, 32, "%d N", -n);
    if (e >= 1) std::snprintf(ew, 32, "%d E", e);
    else std::snprintf(ew, 32, "%d W", -e);
}

void nav_location_page(int left, int right, int top, int bottom) {
    (void)right;
    player_ship* me = player_craft;
    region* r = me->region;
    const bool surface = r && r->surface;
    const bool narrow = (g_gfx ? g_gfx->width : 640) < 800;
    // Centres a block of eleven 16-pixel rows on a planet, or six in space.
    int y = surface ? (top + bottom - 16 * 11) / 2 : (top + bottom - 16 * 6) / 2;
    const int x = left + 126 - 2;
    // The label ends and the value begins at the same x. Each call moves y on, so the order of the
    // calls is the layout.
    const auto row = [&](const char* label, const char* value) {
        text(label, x, y, g2d_text_right, 0, kPalLightGreen);
        text(value, x, y, 0, 0, kPalLightGreen);
        y += 16;
    };
    const DisplaySeams& s = display_seams();
    surface_location where;
    if (!surface) {
        row(page_text("HUD_L_QUAD"), r ? r->texts[2] : "---");
        row(page_text("HUD_L_SECTOR"), r ? r->texts[0] : "---");
        row("", r ? r->texts[1] : "");
        row(page_text("HUD_L_REGION"), r ? hud_trim_name(region_name(r)) : "---");
    } else {
        row("PLANET: ", hud_trim_name(region_name(r)));
        const char *region_at = "", *zone = "", *scene = "";
        if (s.surface_place_names) s.surface_place_names(r, me->position, &region_at, &zone, &scene);
        row(page_text("HUD_L_REGION"), region_at ? region_at : "");
        row("MZONE: ", zone ? zone : "");
        row("SCENE: ", scene ? scene : "");
        if (s.surface_location && s.surface_location(me->position, &where) && where.planet) {
            char ns[32], ew[32];
            surface_position_rows(where.origin_z_km, where.origin_x_km, where.planet_size, ns, ew);
            row(narrow ? "POS: " : "POSITION: ", ns);
            row("", ew);
        } else {
            // Skips the height of the two position rows, so that the date and what follows keep
            // their places.
            y += 32;
        }
    }
    y += 4;
    char date[40] = "";
    if (s.game_datetime) s.game_datetime(date);
    // Keeps the first ten characters. The buffer starts zeroed, so without a clock source the date
    // is empty.
    date[10] = 0;
    row(page_text("HUD_L_DATE"), date);
    if (!surface) return;
    row(page_text("HUD_L_TIME"), where.local_time);
    y += 4;
    char upper[48];
    // Each call overwrites the one shared buffer, so a result has to be used before the next call.
    // Text is cut at 47 characters. The cast matters because toupper is undefined for negative
    // char values.
    const auto upper_case = [&](const char* t) {
        std::size_t i = 0;
        for (; t[i] && i + 1 < sizeof upper; ++i) upper[i] = char(std::toupper(static_cast<unsigned char>(t[i])));
        upper[i] = 0;
        return upper;
    };
    if (const char* now = weather_kind(where.weather)) row(narrow ? "WTHER: " : "WEATHER: ", upper_case(now));
    char forecast[64];
    if (const char* next = weather_kind(where.forecast))
        std::snprintf(forecast, sizeof forecast, "%s %im", upper_case(next), where.cloud_base);
    else
        std::snprintf(forecast, sizeof forecast, "OVERCAST 99m");
    row(narrow ? "FCAST: " : "FORECAST: ", forecast);
}

// Shows one of the carrier's ten probe slots, whichever craft the player is in. State, mode and
// jumps come from the slot and show even without a probe object; the rows that need the object
// fall back to dashes.
void nav_probe_page(int left, int right, int top, int bottom) {
    (void)bottom;
    player_ship& carrier = player_ships[kSlotCarrier];
    // Signed, so a step back from 0 is seen as -1 and wraps to 9. The wrapped value is stored in
    // the carrier's record.
    int8_t& slot = reinterpret_cast<int8_t&>(carrier.nid_list_cursor[0]);
    if (slot > 9) slot = 0;
    if (slot < 0) slot = 9;
    const probe_slot& p = carrier.probes[slot];
    const DisplaySeams& s = display_seams();
    char t[128];
    t[0] = 0;
    if (s.probe_label) s.probe_label(t, sizeof t, slot);
    text(t, (left + right) / 2, top + 1, g2d_text_hcentre, 0, kPalWhite);
    int y = top + hud_sy(12) + 1;
    const auto row = [&](const char* key, const char* value) {
        // t is reused here after the label has been drawn, so value must never point into it.
        std::snprintf(t, sizeof t, "%s: %s", page_text(key), value);
        text(t, left + 1, y, 0, 0, kPalWhite);
        y += hud_sy(12);
    };
    row("HUD_P_STATUS", s.probe_state_text ? s.probe_state_text(p.state) : "");
    dynamic* probe = p.object;
    region* r = probe ? probe->region : nullptr;
    row("HUD_P_REGION", r ? hud_trim_name(region_name(r)) : "---");
    row("HUD_P_PLANET2", probe && probe->orbit_body ? page_text("HUD_P_PLANET1") : "---");
    // The launch minute as "date time": the date up to the first blank.
    char date[32] = "---", time[32] = "---";
    if (probe) {
        const char* when = format_minutes_datetime(int32_t(p.launch_clock));
        const char* blank = std::strchr(when, ' ');
        // Without a blank the whole text becomes the date and the time is left empty.
        const std::size_t n = blank ? std::size_t(blank - when) : std::strlen(when);
        std::snprintf(date, sizeof date, "%.*s", int(n), when);
        std::snprintf(time, sizeof time, "%s", blank ? blank + 1 : "");
    }
    row("HUD_P_DATE", date);
    row("HUD_P_TIME", time);
    row("HUD_P_PROGRAM", p.mode == 0 ? page_text("HUD_P_NORMAL") : p.mode == 1 ? page_text("HUD_P_SILENT") : "---");
    dynamic* hop = probe ? probe->next_hop().get() : nullptr;
    // A next hop that is the probe itself counts as no target.
    const char* hop_label = hop && hop != probe && s.short_label ? s.short_label(hop) : nullptr;
    row("HUD_P_TARGET", hop_label ? hop_label : "---");
    // The item type sets the figure after the slash: three jumps with type 196 read "3/8".
    const int range = p.item_type == 196 ? 8 : p.item_type == 197 ? 6 : 4;
    char jumps[96];
    std::snprintf(jumps, sizeof jumps, "%s: %d/%d", page_text("HUD_P_JUMPS"), p.jumps, range);
    text(jumps, left + 1, y, 0, 0, kPalWhite);
}
