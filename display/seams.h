// What the display needs of subsystems built after it (the player record,
// the menus). Each hook is installed by its owner at start-up; an empty hook
// means the service is not there and the display does without it.
#pragma once
#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

class g2d_poly_alpha;
struct dynamic;
struct object_head;
struct player_ship;
struct placement;
struct region;
class kvMatrix;
struct vec3d;
class AssetClass;

// A clickable zone of the current station's cockpit, in layout units; a row
// with id 0 ends a table. Mask bit 1 marks a status-panel systems line, bit 0
// a craft-and-crew line.
struct cockpit_zone {
    int32_t kind = 0, id = 0, left = 0, top = 0, right = 0, height = 0, mask = 0;
    const char* tool_tip = nullptr;
};

// The player's figures the HUD shows.
struct hud_player_figures {
    const char* name = "";
    int32_t experience = 0;
    int32_t career_points = 0;
    int32_t awards = 0;       // the eight award counters summed
    int32_t career_code = 0;
    int32_t condition = 1;    // the carrier's condition level
    int32_t violations = 0;
    int32_t caste = 0;
};

// The mission scripts' campaign as the campaign panel shows it: phase 0 or 4
// none, 1 waiting for its start, 2 running, 3 ended; the theatre region, the
// start, end and next times (game minutes), the reference time and the orders.
struct campaign_view {
    int32_t phase = 0;
    region* theatre = nullptr;
    int32_t times[3] = {};
    int32_t reference = 0;
    const std::vector<std::string>* orders = nullptr;
};

// The support craft page's facts of one bay craft of the carrier.
struct support_craft_facts {
    int integrity = 100;                 // the craft's average system integrity
    int mission = 0;                     // a fighter's mission code
    const char* mission_text = nullptr;  // a shuttle's mission name, a ground vehicle's status text
    int pilot = -1, copilot = -1;        // crew indexes aboard a fighter, -1 none
    int free_capacity = 0;               // cargo room left in a shuttle or ground vehicle
    int carried_vehicle = -1;            // a shuttle's ground vehicle and drone, 0-15, -1 none
    int carried_drone = -1;
    const char* drone_text = nullptr;    // the carried drone's state
    int carrying_shuttle = -1;           // the shuttle a ground vehicle is aboard, -1 none
    uint32_t ready_minute = 0;           // the game minute the craft is ready
    const char* site_name = nullptr;     // where a deployed ground vehicle is
};

// The location page's facts of the planet under the craft.
struct surface_location {
    bool planet = false;        // a planet is loaded
    int planet_size = 0;        // its size in map zone cells
    int origin_x_km = 0, origin_z_km = 0;
    int weather = -1, forecast = -1;  // 0-255, -1 none
    int cloud_base = 0;         // metres
    char local_time[32] = {};
};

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
    // An object's label (with its side's prefix when asked), and the short
    // race and caste codes of a fully scanned one. Without them: no label,
    // no codes.
    const char* (*object_label)(const dynamic* d, bool prefix) = nullptr;
    const char* (*race_code)(int race) = nullptr;
    const char* (*caste_code)(int caste) = nullptr;
    // Nothing is loaded in the craft's weapon, auxiliary or bay slots.
    // Without it: empty.
    bool (*loadout_empty)(const player_ship* craft) = nullptr;

    // The HUD's texts of objects and the player (the player record's). Without
    // them: empty texts.
    const char* (*short_label)(dynamic* d) = nullptr;
    const char* (*full_label)(dynamic* d) = nullptr;
    const char* (*mode_text)(const player_ship* craft) = nullptr;
    const char* (*rank_title)() = nullptr;
    // "%02d/%02d/%04d %02d %02d %02d": the date in the first ten characters.
    void (*game_datetime)(char* out) = nullptr;
    // The single-player program's timer text: a game-minute count with its
    // one-letter suffix. Without it the campaign panel's times are plain spans.
    void (*clock_text)(char* out, size_t size, int minutes, const char* suffix) = nullptr;
    hud_player_figures (*player_figures)() = nullptr;
    // The craft checks the HUD asks. Without them: no gun needs charging,
    // nothing is fitted, no device is ready.
    int (*gun_ready)(const player_ship* craft) = nullptr;
    bool (*has_gun)(const player_ship* craft) = nullptr;
    bool (*can_fire)(const player_ship* craft) = nullptr;
    bool (*carrier_pods_or_mines)() = nullptr;
    bool (*carrier_cloak)() = nullptr;
    bool (*carrier_device_ready)(int item) = nullptr;
    int (*carrier_item_count)(int item) = nullptr;
    int (*carrier_system_level)(int kind) = nullptr;
    int (*reactor_output)() = nullptr;
    int (*carrier_system_integrity)(int system) = nullptr;
    bool (*own_gear_holds)(int item) = nullptr;  // the player's own crew record
    // Crew portrait (crew index, x, y) and the crew message queues (line height).
    void (*crew_portrait)(int crew, int x, int y) = nullptr;
    void (*crew_messages)(int line_height) = nullptr;
    // The chat log's window: its state for the visible rows, and a field of a row.
    void (*chat_view_state)(bool* back, bool* on, int* count, int* unread, int rows) = nullptr;
    const char* (*chat_field)(int row, int field) = nullptr;
    // The 20 slots of the priority target list (null empty).
    dynamic* (*priority_slot)(int i) = nullptr;
    // The in-game menus: one is open, and the pump.
    bool (*menu_open)() = nullptr;
    void (*menus_pump)() = nullptr;
    // The planet under the craft: ground height, and the local time (false
    // outside the planet's day clock).
    float (*ground_height)(const vec3d& at) = nullptr;
    bool (*local_time)(region* r, double x, double y, int* minutes) = nullptr;

    // Not built yet: the cockpit hot zones, the display pages and the
    // first-person read-outs that the HUD layouts host.
    void (*hot_zones_update)() = nullptr;
    cockpit_zone* (*zone_table)() = nullptr;
    const cockpit_zone* (*zone_hover)() = nullptr;
    bool (*take_detail_request)(int zone_id) = nullptr;
    void (*compass_draw)(int x, int y, int half_width, int heading, int style) = nullptr;
    void (*fp_map_draw)(int x, int y, int w, int h, int heading, uint32_t colour) = nullptr;
    void (*missile_lock_draw)(int x, int y1, int a, int y2, int b, int y3) = nullptr;
    void (*centre_display)(int left, int top, int right, int bottom) = nullptr;
    void (*left_display)(int left, int top, int right, int bottom) = nullptr;
    void (*right_display)(int left, int top, int right, int bottom) = nullptr;
    uint32_t (*craft_slot_colour)(int slot) = nullptr;

    // --- The frame's world drawing: parts built later ----------------------
    // Sky box and stars of a space region; the planet's time of day on a surface.
    void (*skybox_update)(const placement& view, region* r) = nullptr;
    void (*stars_draw)(region* r, const placement& view, int flags) = nullptr;
    void (*planet_time_of_day)(int minutes) = nullptr;
    // The planet drawing's detail level (0-8), for the statistics line.
    int (*planet_detail_level)() = nullptr;
    // The navigation display's turning globe of a planet body.
    void (*planet_globe_draw)(const placement& view, object_head* body) = nullptr;
    // Particle manager (update, render, batches) and the hyperspace tunnel;
    // the sun flare under the view's world matrix.
    void (*particles_draw)() = nullptr;
    void (*hyperspace_tunnel_draw)() = nullptr;
    void (*sun_flare_draw)(const kvMatrix& view_world) = nullptr;
    // The documentation viewer and the cockpit hot zones' overlay.
    void (*docs_viewer_draw)() = nullptr;
    void (*hot_zone_overlay)() = nullptr;
    // --- The display pages' view of the player record -----------------------
    // The craft may spend `amount` on power channel `channel`. Without it: yes.
    bool (*need_power)(player_ship* craft, int channel, int amount) = nullptr;
    // The asset class of a player craft. Without it: none.
    const AssetClass* (*asset_class)(const player_ship* craft) = nullptr;
    // A bay of the carrier (kind 0 fighters, 1 shuttles, 2 ground vehicles,
    // bay 0-15): its state, its cockpit station manned, a system's integrity
    // (0-100) and its charge. Without them: state -1, unmanned, 0.
    int (*bay_state)(int kind, int bay) = nullptr;
    bool (*bay_manned)(int kind, int bay) = nullptr;
    int (*bay_system_integrity)(int kind, int bay, int system) = nullptr;
    int (*bay_charge)(int kind, int bay) = nullptr;
    // A crew member for the officers page: title (or name), duty code
    // (0x7fff off duty), person flags; false when the slot holds nobody.
    bool (*crew_person)(int crew_index, const char** title, int* duty, int* flags, bool* gagged) = nullptr;
    // Crew indexes of the persons aboard a shuttle (kind 1) or ground vehicle
    // (kind 2) bay, at most `max`; their number. For a fighter (kind 0) its
    // pilot and copilot seats, -1 for an empty one; 2.
    int (*persons_aboard)(int kind, int bay, int* crew, int max) = nullptr;
    // A power entry's setting (the power page).
    int (*power_setting)(int entry) = nullptr;
    // The player's violation count and caste name (the career page).
    int (*violations)() = nullptr;
    const char* (*player_caste_name)() = nullptr;

    // --- The cockpit's share of later subsystems ----------------------------
    // The player's carrier model name (the player record's). Without it: none,
    // so no cockpit.
    const char* (*carrier_model_name)() = nullptr;
    // Integrity (0-100) of a system of the player's fighter. Without it: 100.
    int (*fighter_system_integrity)(int system) = nullptr;
    // The fighter system row's icon: the cell of icon sheet 2 coloured by the
    // system's state, 32 x 32 at (x, y) (the display pages').
    void (*fc_system_icon)(int system, int cell, int x, int y) = nullptr;
    // The on-foot person's vision mode: whether it is on and its kind (1
    // display panels, 2 EVM, 3 IVM). Without it: off.
    bool (*person_vision)(const player_ship* person, int* kind) = nullptr;
    // The markers the cockpit places over the view (the display pages'): the
    // target, lead and label markers, and the navigation markers.
    void (*view_markers)(g2d_poly_alpha& batch, const placement& view, int mode) = nullptr;
    void (*nav_markers)(const placement& view) = nullptr;
    // The personnel scanner: when it is open, draws it and answers true.
    bool (*personnel_scanner)() = nullptr;
    // The campaign of the mission scripts; false without one. The campaign
    // panel shows while the key commands' orders panel is open.
    bool (*campaign)(campaign_view* out) = nullptr;
    bool (*orders_panel_open)() = nullptr;
    // The surface region, zone and scene names under a point of a planet
    // surface (the terrain's); empty texts without them.
    void (*surface_place_names)(region* r, const vec3d& at, const char** region_name, const char** zone,
                                const char** scene) = nullptr;
    // A caste's name (the player record's). Without it: "".
    const char* (*caste_name)(int caste) = nullptr;

    // --- The display pages' remaining facts ---------------------------------
    // A bay craft's facts for the support page; false without them.
    bool (*support_craft)(int kind, int bay, support_craft_facts* out) = nullptr;
    // The planet under the craft for the location page; false without one.
    bool (*surface_location)(const vec3d& at, surface_location* out) = nullptr;
    // The carrier's probe slot's label and a probe state's text.
    void (*probe_label)(char* out, int size, int slot) = nullptr;
    const char* (*probe_state_text)(int state) = nullptr;
};

// The one set of hooks of the process.
DisplaySeams& display_seams();

// Names of the hooks still empty, in declaration order.
const char* const* display_seams_missing(int* count);
