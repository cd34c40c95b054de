// What the display needs of subsystems built after it (the player record,
// the menus). Each hook is installed by its owner at start-up; an empty hook
// means the service is not there and the display does without it.
#pragma once

struct dynamic;
struct player_ship;
struct placement;
struct region;
struct kvMatrix;

struct DisplaySeams {
    // How far the player's sensors have scanned an object, in percent (100
    // for objects that need no scan). Without it every object counts as known.
    int (*scan_percent)(dynamic* d) = nullptr;
    // The local player may command the object. Without it: no.
    bool (*accepts_orders)(const dynamic* d) = nullptr;
    // A player craft's loadout slot: the item in it (9999 empty), and
    // loading one. Without them every slot is empty.
    int (*loadout_item)(const player_ship* craft, int slot) = nullptr;
    void (*loadout_set)(player_ship* craft, int slot, int item) = nullptr;
    // A craft's own cargo: its count of an item, and taking or adding some.
    int (*cargo_count)(const player_ship* craft, int item) = nullptr;
    void (*cargo_add)(player_ship* craft, int item, int delta) = nullptr;
    // The craft may use weapon pods. Without it: no.
    bool (*has_weapon_pods)(const player_ship* craft) = nullptr;
    // Carrier loadout slots that a hardpoint 1-8 fires from, and those of
    // its special weapons; neither is offered by the weapon cycle.
    bool (*is_carrier_hardpoint_slot)(int slot) = nullptr;
    bool (*is_special_weapon_slot)(int slot) = nullptr;
    // The object definition of an item's model; 0 when unknown.
    int (*item_class_index)(int item) = nullptr;
    // A weapon item's display name. Without it: none.
    const char* (*weapon_name)(int item) = nullptr;
    // Nothing is loaded in the craft's weapon, auxiliary or bay slots.
    // Without it: empty.
    bool (*loadout_empty)(const player_ship* craft) = nullptr;

    // --- The frame's world drawing: parts built later ----------------------
    // Sky box and stars of a space region; the planet's time of day on a surface.
    void (*skybox_update)(const placement& view, region* r) = nullptr;
    void (*stars_draw)(region* r, const placement& view, int flags) = nullptr;
    void (*planet_time_of_day)(int minutes) = nullptr;
    // The planet drawing's detail level (0-8), for the statistics line.
    int (*planet_detail_level)() = nullptr;
    // Particle manager (update, render, batches) and the hyperspace tunnel;
    // the sun flare under the view's world matrix.
    void (*particles_draw)() = nullptr;
    void (*hyperspace_tunnel_draw)() = nullptr;
    void (*sun_flare_draw)(const kvMatrix& view_world) = nullptr;
    // Cockpit, ship status panel, documentation viewer, the HUD's menus and
    // the cockpit hot zones' overlay.
    void (*cockpit_draw)(region* r, const placement& view) = nullptr;
    void (*status_panel_draw)(const placement& view, region* r) = nullptr;
    void (*docs_viewer_draw)() = nullptr;
    void (*hud_menus_tick)() = nullptr;
    void (*hot_zone_overlay)() = nullptr;
};

// The one set of hooks of the process.
DisplaySeams& display_seams();

// Names of the hooks still empty, in declaration order.
const char* const* display_seams_missing(int* count);
