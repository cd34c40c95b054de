// The seams that stay at their "not built" defaults after the programs have
// installed every built subsystem: those of subsystems not built yet, and
// those a console server leaves alone on purpose. README.md's "Not yet built"
// section names the same. A seam leaves this list when its subsystem arrives.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "ai/on_foot/on_foot_seams.h"
#include "ai/seams.h"
#include "audio/seams.h"
#include "computers/seams.h"
#include "display/seams.h"
#include "scene/scene_seams.h"
#include "engine/gfx/seams.h"
#include "scene/terrain/space/space_seams.h"
#include "engine/model/seams.h"
#include "enginemp/seams.h"
#include "frontend/seams.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/orders/orders_seams.h"
#include "menus/seams.h"
#include "mission/seams.h"
#include "motion/controls/controls_seams.h"
#include "motion/flight/flight_seams.h"
#include "motion/persons/persons_seams.h"
#include "motion/seams.h"
#include "motion/surfaces/surfaces_seams.h"
#include "motion/tactics/tactics_seams.h"
#include "motion/transit/transit_moves_seams.h"
#include "motion/transit/transit_seams.h"
#include "player/seams.h"
#include "player/texts/texts_seams.h"
#include "shell/seams.h"
#include "behaviours/assets/assets_seams.h"
#include "behaviours/gunnery/gunnery_seams.h"
#include "behaviours/orders/orders_seams.h"
#include "behaviours/travel/travel_seams.h"
#include "world/combat/combat_seams.h"
#include "world/seams.h"
#include "world/tables/tables_seams.h"

namespace wiring {

// One reason for seams staying unset, with the seams it covers. Neither function below reads the
// reason: it only tells a reader why the names are listed, so rewording it changes no result.
struct unset_group {
    const char* why;
    // The part before the dot is a label from the table in seams_at_defaults(), not a directory
    // path, and the part after it is the seam's name as that folder's query reports it. Some
    // folders' names carry a seam_ prefix and others do not, as in "world.seam_model_finish" and
    // "shell.palette_pulse", so copy the reported spelling exactly: the two lists can be matched
    // only as text.
    std::vector<const char*> seams;  // "folder.name"
};

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Because the function is inline, every source file that includes this header shares
// the same list.
inline const std::vector<unset_group>& unset_seams() {
    // Grouping is free: one group may mix folders, as the first does with motion and menu_orders,
    // and one folder may appear in several groups, as world does. A group may also be empty, like
    // "planets and stars", and then adds no name.
    static const std::vector<unset_group> groups = {
        {"world model (3): a bumped person's reaction, a craft's jump toward a navigation entry",
         {"motion.seam_fp_bump_reaction", "menu_orders.seam_order_jump_at"}},
        {"AI and on-foot behaviour (5): refilling an object's stores from its class",
         {"world.seam_init_class_cargo"}},
        {"models (7): the finishing step of a new instance",
         {"world.seam_model_finish"}},
        {"the frame's world drawing: the parts it calls that are not built yet (sky, stars and planets (12), particles, the hyperspace tunnel and the sun flare (13), documentation viewer (10))",
         {"display.docs_viewer_draw"}},
        {"the 3D world pass: effects manager (13), planets, terrain and sky (12), the surface scene pass, weather and weapon visuals (6) and the on-foot hand item (5)",
         {"scene.on_foot_item_in_hand"}},
        {"HUD, cockpit and world display (8): HUD, cockpit, camera and world drawing (a console server draws nothing)",
         {"world.seam_restart_session_flags", "world.seam_gfx_set_loading",
          "world.seam_loading_screen_draw", "world.seam_restart_devices_finish", "shell.palette_pulse",
          "audio.camera_space_position", "shell.status_text_frame",
          "shell.frame_switches_reset", "combat.seam_track_missile", "combat.seam_load_damage_decal",
          "controls.seam_vdd_select", "transit_moves.seam_transit_hud_sync",
          "transit_moves.seam_transit_sun_direction",
          "transit.seam_station_menu_open", "transit.seam_station_menu_close"}},
        {"player ship, crew and career (9): crew stations and skills, the craft tables' side, stores, kills and awards, crew messages, the player's situation",
         {"world.seam_player_state_side", "shell.rules_violation_take", "shell.player_situation",
          "shell.commander_off_station",
          "motion.seam_carrier_post_jump_value",
          "motion.seam_crew_on_station",
          "world.seam_player_on_foot_start",
          "combat.seam_selected_pod_store",
          "transit.seam_launch_crew",
          "transit.seam_crew_put_down", "transit.seam_return_guests",
          "on_foot.seam_player_situation_sub"}},
        {"player ship, crew and career (9): the player object's tick, power, contamination and launches",
         {"player.seam_craft_damage_factor"}},
        {"front end (14): the pilot profile's gear for the player on foot",
         {"on_foot.seam_fp_profile_gear"}},
        {"mission scripting and tactical operations (11): the tactical screen",
         {"world.seam_region_default_race", "shell.mission_ended"}},
        {"planets, terrain and sky (12): the portal sites that the portal menu offers",
         {"ingame_menus.seam_site_portals"}},
        {"planets, terrain and sky (12): planets and stars",
         {}},
        {"particle and special effects (13): the shader manager's 2D program and high-dynamic-range switch, and the dissolve effect of gas damage",
         {"gfx.blit_effect", "gfx.hdr_active", "motion.seam_dissolve_effect"}},
        {"front end (14) and ship computers (15): the screens of the ship computers, mission console and multiplayer, and what they share",
         {
          "frontend.seam_scenario_ended",
          "frontend.seam_player_craft_to_location",
          "frontend.seam_flight_views_rebuild"}},
    };
    return groups;
}

// Flattens the groups into one sorted set, dropping the reasons and the grouping. A name listed in
// two groups appears once here, so the size of the set counts distinct seams, not entries.
inline std::set<std::string> unset_seam_names() {
    std::set<std::string> names;
    for (const unset_group& g : unset_seams())
        for (const char* s : g.seams) names.insert(s);
    return names;
}

// Every seam of every folder still at its default, as "folder.name".
inline std::vector<std::string> seams_at_defaults() {
    // Pairs a label with the query that returns that folder's array of names and stores its length
    // through count. The array stays the folder's own: it is only read here and never freed.
    struct folder {
        const char* name;
        const char* const* (*missing)(int* count);
    };
    // Only folders in this table are asked, so a new seam folder needs a row here before its
    // defaults can be reported. Labels must stay distinct: two of the included folders are both
    // called orders, and "orders" and "menu_orders" keep their seams apart.
    const folder folders[] = {
        {"shell", shell_seams_missing}, {"world", world_seams_missing}, {"tables", tables_seams_missing},
        {"audio", audio_seams_missing}, {"gfx", gfx_seams_missing},     {"model", model_seams_missing},
        {"motion", motion_seams_missing}, {"combat", combat_seams_missing}, {"mp", mp_seams_missing},
        {"ai", ai_seams_missing}, {"player", player_seams_missing}, {"controls", controls_seams_missing},
        {"transit", transit_seams_missing},
        {"texts", texts_seams_missing},
        {"frontend", frontend_seams_missing},
        {"computers", computers_seams_missing},
        {"transit_moves", transit_moves_seams_missing},
        {"mission", mission_seams_missing},
        {"menus", menus_seams_missing},
        {"menu_orders", menu_orders_seams_missing},
        {"ingame_menus", ingame_menus_seams_missing},
        {"travel", travel_seams_missing},
        {"gunnery", gunnery_seams_missing},
        {"assets", assets_seams_missing},
        {"orders", orders_seams_missing},
        {"persons", persons_seams_missing},
        {"flight", flight_seams_missing},
        {"on_foot", on_foot_seams_missing},
        {"tactics", tactics_seams_missing},
        {"surfaces", surfaces_seams_missing},
        {"display", display_seams_missing},
        {"scene", scene_seams_missing},
        {"space", space_seams_missing},
    };
    // Names come out in table order, then in each folder's own order, and repeats are kept.
    // unset_seam_names() is sorted and free of repeats, so put this result in a set before
    // comparing the two.
    std::vector<std::string> out;
    // The folders are asked afresh on each call, so the answer describes the seams at that moment.
    // Call it after the subsystems are installed, or seams that installation would fill are
    // reported as well.
    for (const folder& f : folders) {
        // Starting from zero means that a folder reporting no names adds nothing, and its returned
        // pointer is then never read.
        int n = 0;
        const char* const* names = f.missing(&n);
        // For example, label "shell" and name "palette_pulse" give "shell.palette_pulse", the form
        // used in unset_seams(). The text is copied, so the result does not depend on the folder's
        // array afterwards.
        for (int i = 0; i < n; ++i) out.push_back(std::string(f.name) + "." + names[i]);
    }
    return out;
}

}  // namespace wiring
