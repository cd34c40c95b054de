/*
 * Brings a stowed craft, or the commander on foot, into the world beside the craft it leaves. The
 * slot decides everything: which checks the bay makes, which class the record is set up with and
 * where it comes out. Bay records supply condition, fuel and crew after the set-up, then the
 * record is placed, moved into its region and started. If the commander is aboard, the player's
 * view and control pass to it, and on a planet surface vehicles and persons are finally set on the
 * ground.
 */
#include "motion/transit/transit_launch.h"

#include <strings.h>

#include <cstdio>

#include "motion/seams.h"
#include "motion/surface_query.h"
#include "motion/transit/transit_seams.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_state.h"
#include "motion/transit/transit_view.h"
#include "shell/debug_log.h"
#include "shell/msgtree.h"
#include "world/class_db.h"
#include "world/fixed_point.h"
#include "world/placement_helpers.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

// Pilot slot values, not craft slots: the commander flies the craft himself, or nobody does.
constexpr int kCommanderPilot = 253;
constexpr int kNoPilot = 255;
constexpr int kCraftCompartment0 = 58;    // + slot
constexpr int kCarriedVehicleCompartment0 = 91;  // + vehicle number
constexpr int kCompartmentAwaySpace = 108;
constexpr int kCompartmentAwaySurface = 107;
constexpr int kDutyAway = 859;
constexpr int kBaySpeaker = 5;

bool is_fighter_slot(int s) { return s >= kFirstFighterSlot && s < kFirstShuttleSlot; }
bool is_shuttle_slot(int s) { return s >= kFirstShuttleSlot && s < kFirstVehicleSlot; }
bool is_vehicle_slot(int s) { return s >= kFirstVehicleSlot && s <= kLastCraftSlot; }

void bay_message(const char* text) { seam_crew_message_post(kBaySpeaker, text, nullptr, 1000, 15, 0); }

// The concrete class (objdefs index) of a class by name, -1 when there is none.
int class_index_named(const char* name) {
    if (!name || !*name) return -1;
    for (int i = 0; i < class_count; ++i)
        if (class_table[i].name && strcasecmp(class_table[i].name, name) == 0) {
            const class_info& c = class_table[i];
            // Index and count both 0 mean that the class has no concrete class to pick. The first
            // class with the name decides; later ones of the same name are not tried.
            return c.concrete_index == 0 && c.concrete_count == 0 ? -1 : class_pick_concrete(i);
        }
    return -1;
}

// The concrete class whose model is the file, searched from 1; -1 when none.
int class_index_with_model(const char* model_file) {
    if (!model_file || !*model_file) return -1;
    // Starting at 1 means that index 0 is never returned, even if its model matches.
    for (int k = 1; k < objdefs_count; ++k) {
        const char* m = objdef_names[k].model_file;
        if (m && strcasecmp(m, model_file) == 0) return k;
    }
    return -1;
}

int script_id_for(int slot) {
    if (slot == kSlotOnFoot) return 4098;
    if (is_fighter_slot(slot)) return 4100;
    if (is_shuttle_slot(slot)) return 4101;
    if (is_vehicle_slot(slot)) return 4102;
    return 0;
}

void copy_planet(player_ship* record, const player_ship* launcher) {
    record->planet_record = launcher->planet_record;
    record->orbit_centre = launcher->orbit_centre;
}

// Condition, fuel and crew from the bay records.
void take_bay_figures(player_ship* record, int slot) {
    record->hull = static_cast<int16_t>(mul_div(seam_craft_hull_integrity(slot), record->hull_max, 100));
    record->fuel = seam_bay_fuel(slot) * 1000000;
    const launch_crew c = seam_launch_crew(slot);
    // An unmanned craft gets 0 for health and skill and skips the skill formula, which would give
    // at least 1 for levels and skill of 0 or more.
    if (c.pilot_slot == kNoPilot) {
        record->pilot_health = record->copilot_health = 0;
        record->launch_crew_skill = 0;
        return;
    }
    record->pilot_health = static_cast<int16_t>(c.pilot_health);
    record->copilot_health = static_cast<int16_t>(c.copilot ? c.copilot_health : 0);
    // The commander counts as a pilot of fixed skill 100, since 281 is 100 + 181. With levels of
    // 100 and 50, he gets (600 + 281) / 181 = 4; a pilot of skill 80 gets (80 + 181 + 600) / 181,
    // also 4.
    const int levels = c.pilot_level + (c.copilot ? c.copilot_level : 0);
    record->launch_crew_skill =
        c.pilot_slot == kCommanderPilot ? (levels * 4 + 281) / 181 : (c.pilot_skill + 181 + levels * 4) / 181;
}

// The bay's checks of a fighter or shuttle; false when it refuses.
bool bay_lets_go(player_ship* record, int slot) {
    // A stolen craft asks nobody, and one whose bay record already says out has nothing left to
    // check.
    if (record->flight_state == kFlightStolen || seam_bay_state(slot) == kBayStateOut) return true;
    char text[160];
    const bool fighter = is_fighter_slot(slot);
    const int n = fighter ? slot - kFirstFighterSlot : slot - kFirstShuttleSlot;
    if (seam_bay_state(slot) != kBayStateReady) {
        if (fighter) {
            const char* asset = seam_bay_asset_name(slot);
            std::snprintf(text, sizeof text, "FC-%d (%s) %s", n + 1, asset ? asset : "",
                          msgtree_lookup("TRANSIT_LAUNCH_NOT_READY"));
        } else {
            std::snprintf(text, sizeof text, "SC-%d %s", n + 1, msgtree_lookup("TRANSIT_LAUNCH_NOT_READY"));
        }
        bay_message(text);
        return false;
    }
    // No message is posted here for an unmanned fighter, unlike the other refusals.
    if (fighter && !seam_station_manned(slot)) return false;
    // Asked last, once the state and crew tests have passed. A returned text is the reason for
    // refusing; null lets the craft go.
    if (const char* refusal = seam_bay_launch(slot)) {
        bay_message(refusal);
        return false;
    }
    return true;
}

bool set_up(player_ship* record, int class_index, player_ship* launcher, region* r) {
    if (class_index < 0) {
        debug_log_printf("transit: no class for the craft of slot %d\n", record->craft_slot);
        return false;
    }
    // The slot is saved across init and written back, since all later steps find the bay records
    // through it.
    const int16_t slot = record->craft_slot;
    record->init(r, static_cast<int16_t>(class_index), launcher, 0, 1);
    record->craft_slot = slot;
    return true;
}

bool set_up_person(player_ship* person, player_ship* launcher, region* r) {
    const bool surface = r && r->surface;
    // On a surface the person looks like crew member 0, found by model file; in space the class is
    // always MARINE_SFORCE.
    const int class_index = surface ? class_index_with_model(seam_crew_model_file(0)) : class_index_named("MARINE_SFORCE");
    // Tested before the crew record or the gear is touched, so a missing class leaves the
    // commander where he was. It also rules out the one failure of set_up, so gear taken from the
    // launcher below always reaches the person.
    if (class_index < 0) return false;
    transit_set_eye_offset(person);
    seam_crew_enter(0, surface ? kCompartmentAwaySurface : kCompartmentAwaySpace, kDutyAway);
    // The first-person gear goes with the commander; it keeps its hull through the set-up.
    kvItemMgr* gear = launcher->item_mgr;
    const int32_t hull = person->hull;
    if (gear) launcher->item_mgr = nullptr;
    if (!set_up(person, class_index, launcher, r)) return false;
    if (gear) {
        person->item_mgr = gear;
        person->hull = hull;
    }
    // transit_dock uses this index to move the right crew member into the host when the person
    // boards again.
    person->crew_index = 0;
    // Powered as a person who starts the game on foot is: without it the
    // person's comms read "MALFUNCTION" for as long as it walks.
    person->reactor_on = 1;
    seam_fp_attach_gear(person);
    seam_halt(person);
    return true;
}

// The offset from the launcher (its own axes) and the first facing (world
// axes unless `turned`).
struct bay_exit {
    vec3d offset;
    vec3d direction;
    bool turned = false;
};

bay_exit exit_for(int slot, const player_ship* launcher, float own_radius) {
    if (slot >= 1 && slot <= 32) {
        static const vec3d offsets[4] = {{-1280, 640, 0}, {-1280, -640, 0}, {-1280, 0, 640}, {-1280, 0, -640}};
        // Fighters cycle through four exit points: slot 1 takes the first, slot 6 takes (6 - 1) %
        // 4 = 1, the second. Neighbouring slots therefore do not start on the same spot.
        return {offsets[(slot - 1) % 4], vec3d(1000, 0, 0)};
    }
    // A launcher of radius 30 and a vehicle of radius 5 give an x offset of -40, which leaves a
    // gap of one vehicle radius between the two.
    if (is_vehicle_slot(slot)) return {vec3d(-launcher->radius - 2.0 * own_radius, 0, 0), vec3d(-1000, 0, 0), true};
    if (slot == kSlotOnFoot) {
        const mat3& axes = launcher->placement.axes;
        // The axis column is already in world axes, so turned stays false; rotating it again would
        // give a wrong facing.
        return {vec3d(0, -launcher->radius, 0), axes.column(0)};
    }
    return {vec3d(), vec3d(1000, 0, 0)};
}

// Decides whether the player goes along. A fighter is judged by its pilot slot, shuttles and
// vehicles by the commander's compartment. The shuttle test matches the one in transit_dock,
// including a commander who sits in the carried vehicle. Slots of other kinds give false.
bool commander_aboard(const player_ship* record, int slot) {
    if (slot == kSlotOnFoot) return true;
    if (is_fighter_slot(slot)) return seam_launch_crew(slot).pilot_slot == kCommanderPilot;
    const int at = seam_commander_compartment();
    if (is_shuttle_slot(slot)) {
        const int vehicle = seam_shuttle_vehicle(slot - kFirstShuttleSlot);
        return at == kCraftCompartment0 + slot || (vehicle != 99 && at == kCarriedVehicleCompartment0 + vehicle);
    }
    (void)record;
    return is_vehicle_slot(slot) && at == kCraftCompartment0 + slot;
}

// A ground vehicle or the person on a planet surface stands on the ground below its start.
void set_on_ground(player_ship* record, player_ship* launcher, const vec3d& start) {
    if (record->class_record) record->class_record->base_height = -1.0f;
    float half = record->radius;
    dynamic* on = nullptr;
    if (launcher->carrier) {
        // If the launcher itself stands on a carrier, the new record stands on it too, and the
        // height search is widened by the launcher's radius.
        on = launcher->carrier;
        record->carrier = on;
        half += launcher->radius;
    }
    const float ground = surface_height_at(record->region, vec3d_add(start, vec3d(0, 0, half)),
                                           vec3d_sub(start, vec3d(0, 0, half)), on);
    const int32_t height = static_cast<int32_t>(ground + record->base_height());
    // A negative height leaves the record at the height of its start.
    if (height < 0) return;
    // The four copies of the height change together, so the old and new positions show no vertical
    // step.
    record->position.z = height;
    record->placement.origin.z = height;
    record->old_position.z = height;
    record->new_position.z = height;
    // The height now stands on the terrain: the map-edge lift must not raise
    // it again (a person stepping out would drop from twice the ground height).
    record->ground_flags |= kOnTerrain;
}

}  // namespace

// The slot branches do everything that can fail; after them the launch runs to its end and returns
// true. The carrier's own slot matches no branch and gives false. A null given region means the
// launcher's region.
bool transit_launch(player_ship* record, player_ship* launcher, region* given) {
    if (!record || !launcher) return false;
    const bool stolen = record->flight_state == kFlightStolen;
    // Nothing launches while the launcher is in hyperspace, except a stolen craft.
    if (!stolen && launcher->hyperspace) return false;
    region* r = given ? given : launcher->region;
    const int slot = record->craft_slot;
    if (is_fighter_slot(slot) || is_shuttle_slot(slot)) {
        if (!bay_lets_go(record, slot)) return false;
        copy_planet(record, launcher);
        if (!set_up(record, class_index_named(seam_bay_asset_name(slot)), launcher, r)) return false;
        take_bay_figures(record, slot);
    } else if (is_vehicle_slot(slot)) {
        const int state = seam_bay_state(slot);
        // A vehicle whose bay record already says out is only set up again; it is not deployed a
        // second time.
        if (state != kBayStateOut) {
            if (state != kBayStateReady) {
                char text[160];
                std::snprintf(text, sizeof text, "OV-%d %s", slot - kFirstVehicleSlot + 1,
                              msgtree_lookup("TRANSIT_LAUNCH_NOT_READY"));
                bay_message(text);
                return false;
            }
            // The launcher must be a shuttle here, as its slot is turned into a shuttle number. -1
            // stands for a region without a link entry.
            seam_deploy_vehicle(launcher->craft_slot - kFirstShuttleSlot,
                                r && r->link_entry ? r->link_entry->number : -1);
            copy_planet(record, launcher);
        }
        if (!set_up(record, class_index_named(seam_bay_asset_name(slot)), launcher, r)) return false;
        take_bay_figures(record, slot);
    } else if (slot == kSlotOnFoot) {
        if (!set_up_person(record, launcher, r)) return false;
    } else if (slot >= kFirstOtherSlot && slot < kSlotOnFoot) {
        if (!set_up(record, 0, launcher, r)) return false;
        copy_planet(record, launcher);
    } else {
        return false;
    }

    record->shield_setting = static_cast<int16_t>(record->shields_max & 0xFFFF);
    record->script_id = record->default_script_id = static_cast<int16_t>(script_id_for(slot));
    record->craft_slot = static_cast<int16_t>(slot);
    record->movement_state = kMoveFollow;
    record->sensor_boost = 0;
    record->velocity = launcher->velocity;
    record->health = 255;
    // kFlightStolenAway is the state that makes transit_dock write the craft off at a host that is
    // not the player's.
    record->flight_state = stolen ? kFlightStolenAway : kFlightFlying;
    record->view_mode_bits &= ~1;  // MISC off
    record->frame_flags &= static_cast<uint8_t>(~0x80);
    record->engine_on = 1;

    // Needs the radius of the record, so it has to follow the set-up.
    const bay_exit exit = exit_for(slot, launcher, record->radius);
    vec3d offset;
    // The offset is always in the launcher's axes and always rotated; the direction is rotated
    // only when the exit asks for it.
    vec3d_rotate(&offset, exit.offset, launcher->placement.axes);
    const vec3d start = vec3d_add(launcher->position, offset);
    vec3d direction = exit.direction;
    if (exit.turned) vec3d_rotate(&direction, exit.direction, launcher->placement.axes);
    record->lift_mode = 0;
    place_look_at(record, start, vec3d_add(start, direction));
    seam_move_to_region(record, start, vec3d_add(start, direction), nullptr, r);
    record->selected_target() = launcher->selected_target();
    record->control_mode = 1;
    record->route_follow = 0;
    record->launched = 1;
    seam_engine_start(record);
    seam_radar_mark_rebuild();
    seam_radar_cycle_target(0);

    if (commander_aboard(record, slot)) {
        seam_player_craft_slot(slot);
        // Kept because the view switch needs the craft the player leaves, after player_craft
        // already names the new one.
        player_ship* previous = player_craft;
        player_craft = record;
        transit_set_view_slot(previous, view().view_slot);
    }
    // Comes last because it corrects the height that the placement above has just written.
    if ((is_vehicle_slot(slot) || slot == kSlotOnFoot) && r && r->surface) set_on_ground(record, launcher, start);
    return true;
}

// The eye offset changes only for the listed models, compared without regard to case. With no
// model, or one not listed, the present offset stays.
void transit_set_eye_offset(player_ship* person) {
    static const char* const models[] = {
        "OFFICER_MCMDR.3D", "OFFICER_FCMDR.3D", "MARINE_INFANTRY.3D", "MARINE_EFORCE.3D",
        "MARINE_AFORCE.3D", "MARINE_RFORCE.3D", "MARINE_ECORPS.3D",   "MARINE_MCORPS.3D",
        "MARINE_SFORCE.3D", "PILOT_EFP.3D",     "PILOT_PSP.3D"};
    const char* model = seam_crew_model_file(0);
    if (!model) return;
    for (const char* m : models)
        if (strcasecmp(model, m) == 0) {
            person->eye_offset = vec3d(-0.1, 0, 0);
            return;
        }
}
