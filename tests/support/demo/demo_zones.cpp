/*
 * Feeds key and text pairs to a LanguageWriter through its quoted call. Plain texts come from
 * static tables walked in order, while the fixed menus are written out as single strings with bars
 * between their parts. Two of the tables hold only the tail of each key, and the loop puts the
 * prefix in front. The caller owns the writer and gets the same one back.
 */
#include "tests/support/demo/demo_zones.h"

#include <string>

namespace test_support {

// Adds to whatever the writer already holds and returns that same reference, so a caller can chain
// further calls on the result.
LanguageWriter& add_demo_zone_texts(LanguageWriter& language) {
    // Each row is a key and its text. Keys are spelled out whole because not all share a prefix:
    // the last one starts with HUD_.
    static const char* const kTips[][2] = {
        {"TT_MENU", "Menu"}, {"TT_EXIT", "Exit"}, {"TT_WAYPOINTS", "Waypoints"}, {"TT_CLOSE", "Close"},
        {"TT_CRAFT", "Select craft"}, {"TT_PROFILE", "Mission profile"}, {"TT_CREW", "Crew"},
        {"TT_WAY_NUM", "Select waypoint"}, {"TT_WAY_ADD", "Add waypoint"}, {"TT_WAY_DEL", "Delete waypoint"},
        {"TT_WAY_POS", "Place waypoint"}, {"TT_WAY_TARGET", "Waypoint target"}, {"TT_WAY_ACTION", "Waypoint action"},
        {"TT_OPTIONS", "Map options"}, {"TT_ZOOMTO", "Zoom to"}, {"TT_PRIORITYLIST", "Priority targets"},
        {"TT_CC", "Carrier"}, {"TT_FC", "Fighters"}, {"TT_SC", "Shuttles"}, {"TT_OC", "Ground vehicles"},
        {"TT_PRB", "Probes"}, {"TT_NREACTOR", "Reactor"}, {"TT_SREACTOR", "Secondary reactor"},
        {"TT_SHIELD", "Shields"}, {"TT_ARMOR", "Armour"}, {"TT_HULL", "Hull"}, {"TT_CLOAK", "Cloak"},
        {"TT_HDRIVE", "Hyperdrive"}, {"TT_GUNS", "Guns"}, {"TT_PTA", "Turrets"}, {"TT_MINE", "Mines"},
        {"TT_MISSILE", "Missiles"}, {"TT_HSD", "Hyperspace destination"}, {"TT_CC_CNTRL", "Carrier control"},
        {"TT_FC_CNTRL", "Fighter control"}, {"TT_SC_CNTRL", "Shuttle control"}, {"TT_CHEATS", "Diagnostics"},
        {"TT_EMD", "Disruptor"}, {"TT_TBEAM", "Tractor beam"}, {"TT_AP", "Autopilot"},
        {"TT_SPACE_TGT", "Space targets"}, {"TT_AIR_TGT", "Air targets"}, {"TT_GND_TGT", "Ground targets"},
        {"TT_SUL", "Own units"}, {"TT_MAP", "Map"}, {"TT_WTS", "Route"}, {"TT_NIR", "Navigation list"},
        {"TT_PLS", "Probes"}, {"TT_SSR", "Systems"}, {"TT_VID", "Target view"}, {"TT_SMD", "Scanner"},
        {"TT_PSS", "Power"}, {"TT_CSD", "Crew display"}, {"TT_SSS", "Craft status"}, {"TT_ACM", "Mission"},
        {"TT_RTM", "Radar filter"}, {"TT_NID", "Navigation display"}, {"TT_TRS", "Radar"},
        {"TT_VDD", "View display"}, {"TT_CMD", "Orders"}, {"TT_COMMS", "Communications"},
        {"TT_DRONE_CNTL", "Drones"}, {"TT_CREW_CNTL", "Crew"}, {"TT_CARGO_CNTL", "Cargo"},
        {"TT_WEP_CNTRL", "Weapons"}, {"TT_EMPTY", "Empty bay"}, {"TT_STATUS", "status"},
        {"TT_LOCATION", "Location"}, {"HUD_WEP_EMPTY", "Empty"},
    };
    for (const auto& t : kTips) language.quoted(t[0], t[1]);
    // Each menu is one string: a title, a dash, then the entries, with a bar between parts.
    // Documents@, Officers@ and Pilots@ name entries whose own menus are added further down this
    // chain. The last three strings stop after the dash and carry no entries.
    language.quoted("MENU_COMMS", "COMMS|-|Message overlay|Commlink|Message settings@|Documents@")
        .quoted("MENU_DOCS", "DOCUMENTS|-|Manual|Keys|Tutorial|Galaxy map")
        .quoted("MENU_CVD_PERSON_CLASS", "CREW|-|Officers@|Pilots@")
        .quoted("MENU_OFFICER", "OFFICERS|-|Self|Flight|Navigator|Comms|Combat|Tactical|Medical|Research|Chief eng")
        .quoted("MENU_PILOT", "PILOTS|-|Pilot 1|Pilot 2|Pilot 3|Pilot 4|Pilot 5|Pilot 6|Pilot 7|Pilot 8")
        .quoted("MENU_SELECT_CRAFT", "SELECT CRAFT|-")
        .quoted("MENU_SELECT_WP", "WAYPOINTS|-")
        .quoted("MENU_SELECT_WP_ACTION", "WAYPOINT ACTION|-")
        .quoted("TACOPS_M_FILTER", "MAP OPTIONS|-");
    // Key tails only, so a row here cannot clash with a similar full key in kTacops: SPACE becomes
    // TACOPS_M_SPACE, while that table has TACOPS_SPACE.
    static const char* const kFilter[][2] = {
        {"SPACE", "Space"}, {"AIR", "Air"}, {"GND", "Ground"}, {"ENEMIES", "Enemies"}, {"FRIENDS", "Friends"},
        {"THREATS", "Threats"}, {"RADAR", "Radar"}, {"CELESTIAL", "Celestial"}, {"NAV", "Navigation"},
        {"STRATEGIC", "Strategic"}, {"TACTICAL", "Tactical"}, {"CRAFT", "Craft"}, {"MISC", "Other"},
        {"CC", "Carrier"}, {"FC", "Fighters"}, {"SC", "Shuttles"}, {"OC", "Vehicles"}, {"PROBE", "Probes"},
        {"DRONE", "Drones"}, {"CREW", "Crew"}, {"HIDE_TTD", "Hide labels"}, {"HIDE_OBJ", "Hide objects"},
        {"GRIDLINES", "Grid lines"}, {"WAYPOINT", "Waypoints"}, {"RADAR_SCAN", "Radar scan"},
        {"TARGET_CAM", "Target camera"}, {"PLANET_MAP", "Planet map"}, {"OPAQUE_TTD", "Opaque labels"},
        {"HIDE_WP_ALT", "Hide waypoint altitude"}, {"HIDE_WP_RANGE", "Hide waypoint range"}};
    // The row SPACE gives the key TACOPS_M_SPACE and the text "|Space ~". The leading bar lets the
    // text follow straight on from a heading such as "MAP OPTIONS|-". The std::string is needed
    // because the table holds plain char pointers, which + cannot join.
    for (const auto& f : kFilter) language.quoted(std::string("TACOPS_M_") + f[0], std::string("|") + f[1] + " ~");
    // Has the leading bar of the filter entries but not their " ~" ending, so it stays out of the
    // table.
    language.quoted("TACOPS_M_DONE", "|Done");
    static const char* const kProfiles[][2] = {
        {"STRIKE", "Strike"}, {"INTERCEPT", "Intercept"}, {"PATROL", "Patrol"}, {"SAD", "Search and destroy"},
        {"SEAD", "Suppression"}, {"ESCORT", "Escort"}, {"CAP", "Air patrol"}, {"INTERCEPT2", "Intercept 2"},
        {"SAD2", "Search and destroy 2"}, {"ESCORT2", "Escort 2"}};
    // Only the key gets a prefix here, the text goes in as it stands: SAD2 gives MENU_GEN_SAD2
    // with "Search and destroy 2", without a bar.
    for (const auto& p : kProfiles) language.quoted(std::string("MENU_GEN_") + p[0], p[1]);
    // The tactical operations map's own lines, buttons and hover list.
    static const char* const kTacops[][2] = {
        {"TACOPS_TACLINK_LOCAL", "TACLINK: LOCAL"}, {"TACOPS_TRACKING", "TRACKING"},
        {"TACOPS_EXIT", "EXIT"}, {"TACOPS_BRIDGE", "BRIDGE"}, {"TACOPS_SPACE", "SPACE"},
        {"TACOPS_FIGHTERS", "FIGHTERS"}, {"TACOPS_SHUTTLES", "SHUTTLES"}, {"TACOPS_VEHICLES", "VEHICLES"},
        {"TACOPS_PROBES", "PROBES"}, {"TACOPS_COMMAND", "COMMAND"}, {"TACOPS_PRIORITY", "PRIORITY"},
        {"TACOPS_ZOOM", "ZOOM TO"}, {"TACOPS_OPTIONS", "OPTIONS"}, {"TACOPS_ZOOM_TO", "Zoom to"},
        {"TACOPS_MORE_NOT_SHOWN", "More not shown"}, {"HUD_L_NORTH", "N"}, {"HUD_L_SOUTH", "S"},
        {"HUD_L_EAST", "E"}, {"HUD_L_WEST", "W"}, {"RESTART_SHIPNAME", "CARRIER"}};
    // These keys mix the prefixes TACOPS_, HUD_L_ and RESTART_, so they are passed on unchanged.
    for (const auto& t : kTacops) language.quoted(t[0], t[1]);
    return language;
}

}  // namespace test_support
