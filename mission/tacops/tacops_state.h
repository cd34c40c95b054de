// The tactical operations screen: a full-screen map of one region that
// replaces the normal view while it is open. This is its state and the view
// control other subsystems call: open, close, reset, the zoom and the view
// modes, and the view history. The viewed region (`tacops_region`), the
// selected object (`tacops_object`) and the panel's page, craft slot,
// display flags and order mode live with the order menus (order_state.h,
// tacops_panel.h), which read and change them too. Window thread only.
#pragma once
#include <cstdint>

#include "engine/gfx/math/vec3d.h"
#include "menus/orders/order_state.h"
#include "menus/zones/tacops_panel.h"

struct dynamic;
struct region;
struct mzone_record;

inline constexpr float kTacopsZoomMax = 2147483648.0f;  // 2^31
inline constexpr float kTacopsZoomMin = 1.5f;
inline constexpr uint32_t kTacopsTopDownPitch = 0xC0000000u;  // -90 degrees
inline constexpr int kTacopsPickCapacity = 2048;
// The view history keeps the newest nodes up to this depth; older ones are
// dropped so that a long session of zooming cannot grow it without bound.
inline constexpr int kTacopsHistoryCap = 64;
inline constexpr float kMzoneZoom = 204800.0f;
inline constexpr float kSceneZoom = 1600.0f;
inline constexpr double kMzoneSize = 204800.0;

enum tacops_view_mode : int { kTacopsFree = 0, kTacopsPlanetMap = 1, kTacopsMzoneMap = 2, kTacopsScene = 3 };
enum tacops_order_mode : int { kTacopsNoOrder = 0, kTacopsPickTarget = 4, kTacopsSetPosition = 5 };
enum tacops_marker_kind : int {
    kMarkContact = 0,
    kMarkWaypointPoint = 1,
    kMarkWaypointTarget = 2,
    kMarkMzone = 3,
    kMarkScene = 4,
};

// Display flags (tacops_display_flags); 0x100 and 0x200 hide when set.
enum : int32_t {
    kShowAllLabels = 1,
    kShowWorld = 2,
    kShowPlanetPicture = 4,
    kShowGrid = 8,
    kShowRoutes = 0x10,
    kShowTargetView = 0x40,
    kShowLongLabels = 0x80,
    kHideWaypointHeight = 0x100,
    kHideRouteRange = 0x200,
};

// One clickable thing drawn this frame.
struct tacops_marker {
    int32_t x = 0, y = 0;
    int32_t a = 0;  // contact index, craft slot, MZONE index or scene id
    int32_t b = 0;  // waypoint index of the waypoint kinds
    int32_t kind = 0;
    vec3d world;
    int32_t hit = 0;
};

struct tacops_view_node {
    tacops_view_node* next = nullptr;
    vec3d camera;
    uint32_t heading = 0, pitch = 0, roll = 0;
    int view_mode = 0;
    float zoom = 0.0f;
    region* viewed = nullptr;  // written, never read back
    dynamic* tracked = nullptr;
    mzone_record* mzone = nullptr;
    uint8_t mzone_valid = 0;
};

struct tacops_mouse_state {
    int x = 0, y = 0;
    unsigned buttons = 0;
    int last_x = -1, last_y = -1;
    bool left_down = false, right_down = false;
    bool left_drag = false, right_drag = false;
    bool left_moved = false, right_moved = false;
    bool drag_in_target_view = false;
    bool panel_consumed = false;
    bool ignore_until_released = false;
    // What the buttons did between two passes, played to the map in order:
    // holding, the present press or release waits for the input step to
    // have looked; a click's release waits its turn at the place it went up.
    bool holding = false, looked = false;
    int held_draws = 0;
    bool release_waiting = false;
    int release_x = 0, release_y = 0;
    int drag_x = 0, drag_y = 0;
    uint32_t start_heading = 0, start_pitch = 0;
    int zoom_start_y = 0;
    float zoom_start = 0.0f;
    vec3d world_point;  // under the mouse, recomputed on every mouse call
    vec3d drag_anchor;  // stays under the mouse during a pan
};

struct tacops_state_t {
    vec3d camera;
    uint32_t heading = 0, pitch = kTacopsTopDownPitch, roll = 0;
    float zoom = kTacopsZoomMax;
    int view_mode = kTacopsFree;
    tacops_view_node* history = nullptr;  // newest first
    tacops_marker picks[kTacopsPickCapacity];
    int pick_count = 0;
    dynamic* tracked = nullptr;
    mzone_record* mzone = nullptr;
    bool mzone_valid = false;
    int mzone_west = 0, mzone_north = 0;
    tacops_mouse_state mouse;
    uint32_t map_clock = 0;
    char link_text[64] = {};
    uint32_t target_heading = 0, target_pitch = 0, target_roll = 0;
    float target_distance = 1.0f;
    bool initialised = false;
    // The eye offset of the last drawn frame (the view axis times the zoom).
    vec3d eye_offset;
};

extern tacops_state_t tacops;

// Open while a region is viewed.
inline bool tacops_is_open() { return tacops_region != nullptr; }

void tacops_open();
void tacops_close();
void tacops_reset(bool full);
void tacops_init();
void tacops_forget_object(dynamic* d);
void tacops_view_back();
void tacops_view_push();
int tacops_history_depth();
void tacops_set_zoom(float range);
void tacops_zoom_in();
void tacops_zoom_out();
void tacops_zoom_to_scene(const vec3d& centre);
void tacops_zoom_to_mzone(mzone_record* cell, bool keep_zoom);
void tacops_select_by_name(char* name);
void tacops_save_view();
void tacops_home();
int tacops_next_view_mode(int mode);
mzone_record* tacops_mzone_by_index(int index);
bool tacops_inside_planet_map(double x, double y, bool planet_map_mode);
void tacops_stop_sounds();
void tacops_top_down();
// The camera moves to a point keeping its height.
void tacops_move_camera(const vec3d& to);
// Half the current planet's width (size in MZONE cells x 102400); 0 without one.
double tacops_planet_half();
bool tacops_on_surface();
