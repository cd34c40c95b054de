// The player's craft at the start of a session and at each fresh launch.
#include <new>

#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/session/launch_placement.h"
#include "world/session/restart.h"

namespace {

constexpr uint32_t kFlagPlayerSide = 0x00800000u;
constexpr int32_t kLaunchFuel = 100000000;

// What setup gives a craft by its slot range. The speed is used for the carrier alone; the others
// keep the 100 set at the start of setup.
struct craft_kind {
    float speed;
    int16_t script_id;
    const char* portrait;
    const char* label;
};

// The carrier, a fighter, a shuttle, a ground vehicle; null for the rest.
const craft_kind* kind_of_slot(int slot) {
    static const craft_kind carrier{225.0f, 4099, "OFFICER_FLO.BMP", "COMMAND CRAFT"};
    static const craft_kind fighter{100.0f, 4100, "PILOT.BMP", "FC"};
    static const craft_kind shuttle{100.0f, 4101, "", "SC"};
    static const craft_kind vehicle{100.0f, 4102, "", "OC"};
    if (slot == kSlotCarrier) return &carrier;
    if (slot >= 1 && slot <= 16) return &fighter;
    if (slot >= 17 && slot <= 32) return &shuttle;
    if (slot >= 33 && slot <= 48) return &vehicle;
    return nullptr;
}

// Walks the block in steps of kLaunchRecordSize. The number of records depends on craft_slot, so
// the slot has to be set first.
void clear_weapon_selection(player_ship* craft) {
    if (!craft->launch_records) return;
    for (int i = 0; i < launch_record_count(craft->craft_slot); ++i)
        launch_record_clear(craft->launch_records + i * kLaunchRecordSize);
}

int32_t hull_from_system(const player_ship* c) {
    // The integrity is a percentage: 80 with a hull_max of 500 gives 400.
    return mul_div(seam_craft_hull_integrity(c->craft_slot), c->hull_max, 100);
}

}  // namespace

player_ship* restart_place_player_craft(player_ship* craft, region* r, int16_t class_index) {
    craft->init(r, class_index, nullptr, 0, 1);
    region_add_dynamic(r, craft, nullptr);
    // The slot is the index in player_ships, so craft must point into that array. Setup and
    // placement both read it, so it is set before them.
    craft->craft_slot = static_cast<int16_t>(craft - player_ships);
    craft->name_text = seam_player_start().model_name;
    restart_player_craft_setup(craft, r);
    restart_planet_launch(craft, r, false, 0);
    return craft;
}

bool restart_player_craft_setup(player_ship* craft, region* r) {
    craft->speed = 100.0f;
    craft->scan_progress = kScanFullyKnown;
    clear_weapon_selection(craft);
    craft->shield_charge_rate = static_cast<int16_t>(craft->shields_max & 0xffff);
    craft->race = player_race;
    craft->caste = player_caste;
    craft->target = nullptr;
    refer(craft, craft->tow_partner, nullptr);
    craft->flight_state = 1;
    craft->radar_environment_for(r);
    craft->view_mode_bits &= ~0x1;  // MISC off
    craft->target_lock = 0;
    craft->engine_on = 1;
    craft->reactor_on = 1;
    clear_weapon_selection(craft);
    if (const craft_kind* kind = kind_of_slot(craft->craft_slot)) {
        craft->speed = craft->craft_slot == kSlotCarrier ? kind->speed : craft->speed;
        craft->default_script_id = kind->script_id;
        // A bay value of 100 gives 100000000, the amount in kLaunchFuel; the carrier's fuel is
        // left alone here.
        if (craft->craft_slot != kSlotCarrier) craft->fuel = seam_bay_fuel(craft->craft_slot) * 1000000;
        craft->portrait = kind->portrait;
        craft->craft_label = kind->label;
        craft->flags |= kFlagPlayerSide;
    }
    if (craft->craft_slot != kSlotOnFoot) return false;
    seam_player_on_foot_start(craft, r);
    return true;
}

bool restart_launch(bool try_only, int32_t pick) {
    player_ship* c = player_craft;
    if (!c) return false;
    seam_launch_motion_reset();
    // Copied before the craft moves, so the script step can be told where it came from; position
    // is kept apart from the placement and replaces its origin.
    placement before = c->placement;
    before.origin = c->position;
    if (!restart_planet_launch(c, c->region, try_only, pick) && try_only) return false;
    if (!try_only) seam_script_follow_player_launch(before);
    player_start_view player = seam_player_start();
    if (debug_level > 1) debug_log_printf("Launch from station : '%s'\n", player.launch_station ? player.launch_station : "");
    // Emptied after the placement and the log have read it; a try leaves it standing.
    if (!try_only && player.launch_station) player.launch_station[0] = '\0';
    c->autopilot = 1;
    c->target = nullptr;
    c->set_target(nullptr);
    c->words_t[3] = 0;
    seam_player_craft_slot(c->craft_slot);
    if (c->is_carrier) {
        seam_view_slot_set(0);
        c->hull = hull_from_system(c);
    } else if (c->is_fighter || c->is_shuttle || c->is_vehicle) {
        seam_view_slot_set(c->is_fighter ? 6 : c->is_shuttle ? 12 : 18);
        c->fuel = kLaunchFuel;
        c->hull = hull_from_system(c);
    } else if (c->is_on_foot) {
        seam_view_slot_set(24);
        c->nid_on = c->trs_on = c->vdd_on = 0;
        seam_player_craft_slot(kSlotOnFoot);
    }
    const bool space = c->region && !c->region->surface;
    // Vehicles and players on foot take the other branch even in space.
    if (space && (c->is_carrier || c->is_fighter || c->is_shuttle)) {
        // rand() & 2 is either 0 or 2, so the camera call gets 3 or 2.
        seam_launch_camera(game::rand() & 2 ? 2 : 3);
        seam_transit_mode_set(2, 5500);  // the arrival after a restart
    } else {
        // A scripted altitude rules landing out. Without one, the craft is landed on dry ground,
        // or over water if a site waypoint was taken there; open water without such a waypoint
        // leaves it not landed.
        const bool landed = (!launch_on_water && !mzone_start_altitude) || (launch_site_on_water && !mzone_start_altitude);
        c->landed = landed ? 1 : 0;
        if (landed) {
            c->speed = 0.0f;
            // Replaces the velocity that restart_planet_launch derived from the speed.
            c->velocity = vec3d(0, 0, 0);
        }
        seam_transit_mode_set(0, 0);
        seam_camera_reset();
        c->set_target(nullptr);
        c->target = nullptr;
        c->target_lock = 0;
        c->radar_zoom = 26;
        // Takes back the autopilot bit set above.
        c->autopilot &= static_cast<uint8_t>(~0x03);
        // A start at a scripted altitude must keep its height, so settling is skipped for it.
        if (c->region && c->region->surface && mzone_start_altitude == 0) seam_settle_on_ground(c);
    }
    c->hyperspace = nullptr;
    return true;
}
