/*
 * Answers the lower displays' questions about bays, crew, seats, power and the planet surface from
 * the player record, and connects the page drawing functions to the display's seams. A craft is
 * named by a kind (0 for the fc records, 1 for sc, 2 for oc) and a bay number, which the helpers
 * turn into a record or a player_ships slot. Two seams are chained instead of replaced: the radar
 * sweep also ages the surface radar's blips, and the session table reset also drops the cached
 * route. The saved earlier hooks are called first in both.
 */
#include "builds/wiring/drawing/pages_wiring.h"

#include "builds/hook_chain.h"
#include "display/hud/hud_conventions.h"
#include "display/pages/centre_display.h"
#include "display/pages/craft_slot_state.h"
#include "display/pages/fp_heading.h"
#include "display/pages/left_display.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/nav_route.h"
#include "display/pages/surface_radar.h"
#include "display/pages/view_markers.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "scene/terrain/bridge/surface_names.h"
#include "scene/terrain/bridge/terrain_bridge.h"
#include "scene/terrain/pte_state.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/station_tally.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "player/texts/info_texts.h"
#include "shell/seams.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/tables/location_names_table.h"

namespace {

// On a null return count is left as it was, so a caller sets it beforehand or tests the pointer
// first. On success count is the length of that kind's systems array and bounds the index.
const system_record* bay_systems(int kind, int bay, int* count) {
    player_state* p = g_player_state;
    if (!p || bay < 0 || bay >= kBayCraft) return nullptr;
    switch (kind) {
    case 0: *count = kFighterSystems; return p->fc[bay].systems;
    case 1: *count = kShuttleSystems; return p->sc[bay].systems;
    case 2: *count = kVehicleSystems; return p->oc[bay].systems;
    default: return nullptr;
    }
}

// Returns -1 for a missing record, a bay out of range or an unknown kind.
int bay_state_of(int kind, int bay) {
    player_state* p = g_player_state;
    if (!p || bay < 0 || bay >= kBayCraft) return -1;
    return kind == 0 ? p->fc[bay].state : kind == 1 ? p->sc[bay].state : kind == 2 ? p->oc[bay].state : -1;
}

// The outputs are written only when the result is true; a vacant post counts as no person. The
// title may lie in the one static buffer, so use or copy it before asking for the next person. A
// negative duty is passed on as 0x7fff, so callers don't see a negative number.
bool crew_person(int crew, const char** title, int* duty, int* flags, bool* gagged) {
    const PERSON_CLASS* person = g_player_state ? g_player_state->crew_member(crew) : nullptr;
    if (!person || (person->flags() & kPersonVacant)) return false;
    static char buffer[64];
    *title = crew_display_title(buffer, sizeof buffer, crew);
    *duty = person->get_duty() < 0 ? 0x7fff : person->get_duty();
    *flags = person->flags();
    *gagged = false;
    return true;
}

int persons_aboard(int kind, int bay, int* crew, int max) {
    const player_state* p = g_player_state;
    if (!p) return 0;
    if (kind == 0) {
        // Slot 253 is the commander (crew index 0), a pilot slot p crew p + 9.
        const int seats[2] = {p->fc_pilot_slot(bay), p->fc_copilot_slot(bay)};
        // Seat order is kept, pilot first, so an empty seat is written as -1 instead of being
        // skipped. Seat slots 253 and 255 give 0 and -1; slot 3 gives crew index 12.
        for (int i = 0; i < 2 && i < max; ++i)
            crew[i] = seats[i] == 253 ? 0 : seats[i] >= 0 && seats[i] < 255 ? seats[i] + 9 : -1;
        return 2;
    }
    int n = 0;
    // Shuttles are asked for 20 places, vehicles for 4. Empty places are skipped and the list
    // closes up: answers of 5, 255 and 7 store 5 and 7 and, with no one else aboard, return 2.
    for (int i = 0; i < (kind == 1 ? 20 : 4) && n < max; ++i) {
        const int c = kind == 1 ? p->nth_on_sc(bay, i) : p->nth_on_oc(bay, i);
        if (c >= 0 && c != 255) crew[n++] = c;
    }
    return n;
}

// A fighter seat's pilot slot as a crew index: the commander is crew index
// 0, pilot slot p crew index p + 9; -1 for an empty seat.
int seat_crew(int slot) { return slot == 253 ? 0 : slot >= 0 && slot < 255 ? slot + 9 : -1; }

// Fills only the fields that belong to the kind; the others keep what the caller put there, so
// pass a freshly initialised record. On false nothing has been written.
bool support_craft(int kind, int bay, support_craft_facts* out) {
    player_state* p = g_player_state;
    if (!p || bay < 0 || bay >= kBayCraft || kind < 0 || kind > 2) return false;
    // Each kind has a block of 16 slots starting after slot 0: fighter bay 0 is slot 1, shuttle
    // bay 2 is slot 19 and vehicle bay 3 is slot 36.
    out->integrity = craft_average_integrity(&player_ships[bay + 1 + 16 * kind]);
    if (kind == 0) {
        out->mission = p->fc[bay].mission;
        out->pilot = seat_crew(p->fc_pilot_aboard(bay));
        out->copilot = seat_crew(p->fc_copilot_aboard(bay));
        out->ready_minute = p->fc_ready_time(bay);
        return true;
    }
    if (kind == 1) {
        const sc_record& r = p->sc[bay];
        out->mission_text = sc_mission_name(r);
        out->free_capacity = p->sc_free_capacity(bay);
        // A shuttle names what it carries by bay number. The "none" mark and numbers past the last
        // bay both become -1, which also guards the index into drones below.
        out->carried_vehicle = r.atv != kNoCarriedCraft && r.atv < kBayCraft ? r.atv : -1;
        out->carried_drone = r.drone != kNoCarriedCraft && r.drone < kBayCraft ? r.drone : -1;
        if (out->carried_drone >= 0) out->drone_text = bay_state_text(p->drones[out->carried_drone]);
        out->ready_minute = p->sc_ready_time(bay);
        return true;
    }
    out->mission_text = p->oc_status_text(bay);
    out->free_capacity = p->oc_free_capacity(bay);
    // The link is kept on the shuttle's side, so the shuttles are searched for one carrying this
    // bay's vehicle. With no match the field keeps the caller's value.
    for (int i = 0; i < kBayCraft; ++i)
        if (p->sc[i].atv == bay) out->carrying_shuttle = i;
    out->ready_minute = p->oc_ready_time(bay);
    out->site_name = name_tree_lookup(location_names, p->oc[bay].site);
    return true;
}

// Returns false, with out untouched, when there is no current planet. The local time is worked out
// for the given position, with a null region if the player has no craft.
bool surface_location_at(const vec3d& at, surface_location* out) {
    planet_def* planet = pte_state.current_planet;
    if (!planet) return false;
    out->planet = true;
    out->planet_size = planet->size;
    out->origin_x_km = pte_origin_x_km();
    out->origin_z_km = pte_origin_z_km();
    out->weather = pte_state.weather;
    out->forecast = pte_state.forecast;
    out->cloud_base = pte_state.weather_cloud;
    pte_local_time_text(player_craft ? player_craft->region : nullptr, out->local_time, sizeof out->local_time, at.x,
                        at.y);
    return true;
}

// The functions these seams held before install_pages chained onto them. reset_route calls the
// first without a test, so that seam must already hold a function by then; the second may be null.
void (*tables_reset_before)() = nullptr;
void (*sweep_before)(int) = nullptr;

// With the sweep clock, the surface radar's blips fade; off a surface there are none.
void sweep_and_age(int frame_ms) {
    if (sweep_before) sweep_before(frame_ms);
    player_ship* me = player_craft;
    region* r = me ? me->region : nullptr;
    // Ages are stepped only on a surface; clearing them elsewhere keeps old blips from showing at
    // the next landing.
    if (r && r->surface) blip_ages_step(r, frame_ms, me->radar_mode);
    else blip_ages_clear();
}

// A world reset forgets the carrier's cached route with the world's routes.
void reset_route() {
    tables_reset_before();
    hud_route_reset();
}

}  // namespace

void install_pages() {
    add_to(seam_session_tables_reset, tables_reset_before, reset_route);
    // install_targeting assigns this same seam outright, so it has to run before install_pages;
    // the other way round, the blip ageing would be dropped from the chain.
    add_to(shell_seams.radar_sweep, sweep_before, sweep_and_age);
    DisplaySeams& s = display_seams();
    s.compass_draw = [](int x, int y, int half_width, int heading, int) { fp_hud_draw(x, y, half_width, heading); };
    s.fp_map_draw = fp_map_draw;
    s.centre_display = [](int left, int top, int right, int bottom) {
        // The seam passes left, top, right, bottom, while the page functions take left, right,
        // top, bottom. The same reordering is needed in the two entries that follow.
        hud_centre_display(left, right, top, bottom, views().view_placement);
    };
    s.left_display = [](int left, int top, int right, int bottom) {
        hud_left_display(left, right, top, bottom, views().view_placement);
    };
    s.right_display = [](int left, int top, int right, int bottom) { hud_mfd_page(left, right, top, bottom); };
    s.craft_slot_colour = [](int slot) { return g2d_palette_argb(craft_slot_state_colour(slot), 255); };
    s.need_power = craft_need_power;
    s.asset_class = craft_asset_class;
    s.bay_state = bay_state_of;
    s.bay_manned = [](int kind, int bay) {
        return kind == 0 ? fc_station_manned(bay) : kind == 1 ? sc_station_manned(bay) : oc_station_manned(bay);
    };
    s.bay_system_integrity = [](int kind, int bay, int system) {
        int count = 0;
        const system_record* systems = bay_systems(kind, bay, &count);
        // Here -1 means there is no such system, which keeps it apart from a system whose
        // integrity is 0.
        return systems && system >= 0 && system < count ? int(systems[system].integrity) : -1;
    };
    s.bay_charge = [](int kind, int bay) {
        // Only kind 0 has a charge to report; the other kinds read as 0.
        return g_player_state && kind == 0 && bay >= 0 && bay < kBayCraft ? int(g_player_state->fc[bay].charge) : 0;
    };
    s.crew_person = crew_person;
    s.persons_aboard = persons_aboard;
    s.power_setting = [](int entry) {
        return g_player_state && entry >= 0 && entry < 20 ? int(g_player_state->power[entry]) : 0;
    };
    s.violations = [] { return g_player_state ? int(g_player_state->violations) : 0; };
    // The cockpit's view and navigation markers draw straight to the screen.
    s.view_markers = [](g2d_poly_alpha&, const placement& view, int) { cockpit_view_markers(view); };
    s.nav_markers = cockpit_nav_markers;
    s.player_caste_name = [] { return g_player_state ? caste_name(g_player_state->caste) : ""; };
    s.support_craft = support_craft;
    s.surface_location = surface_location_at;
    // The size becomes unsigned here, so it must not be negative: -1 would turn into a huge limit.
    s.probe_label = [](char* out, int size, int slot) { probe_label(out, size_t(size), slot); };
    s.probe_state_text = probe_state_text;
}
