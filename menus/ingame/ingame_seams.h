// What the station and order menus need of parts they cannot link: the
// craft switches of the key commands (which link the menus) and the
// tactical screen's view. Installed by their owners (builds/).
#pragma once

struct dynamic;
struct region;

// --- Craft switches (key commands) ---------------------------------------------
// `dynamic::cloak_on` / `cloak_off`, `reactor_start` / `reactor_stop`,
// `engine_start` / `engine_stop`, `announce_once`. Default: nothing.
extern void (*seam_craft_switch)(dynamic* d, int which);
enum craft_switch : int {
    kSwitchCloakOn, kSwitchCloakOff, kSwitchReactorStart, kSwitchReactorStop, kSwitchEngineStart,
    kSwitchEngineStop, kSwitchAnnounceOnce,
};
// `set_player_charge_rate` (mode, percent). Default: nothing.
extern void (*seam_player_charge_rate)(int mode, int percent);

// --- Tactical screen ---------------------------------------------------------------
// `tacops_view_back`: the view the tactical screen showed before. Default: nothing.
extern void (*seam_tacops_view_back)();

// --- Transit and terrain ------------------------------------------------------------
// `transit_place_site_models`: the portal positions of the site around the
// point, at most max; their count. Default: none.
struct vec3d;
extern int (*seam_site_portals)(const vec3d& at, vec3d* out, int max);

// `tacops_zoom_to_mzone` (the zone selected) and `tacops_zoom_to_scene`
// (centre, radius): the tactical map centres on a surface zone or scene.
// Default: nothing.
extern void (*seam_tacops_zoom_to_mzone)(int mzone_id);
extern void (*seam_tacops_zoom_to_scene)(const vec3d& centre, double radius);

// Puts every hook back to its default.
void ingame_menus_seams_reset();
// Names of the hooks still at their defaults.
const char* const* ingame_menus_seams_missing(int* count);
