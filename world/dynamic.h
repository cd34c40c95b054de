// The one record of every object in a region, in three layers: the common
// head (`object_head`, also the terrain's placed objects), the projectile head
// (`projectile`: a shot in flight is allocated with these two layers only) and
// the full part (`dynamic`). Records are not copied: their references are
// filed in the index of who refers to whom (`held_ref`).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/gfx/math/kv_vector.h"
#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"
#include "world/held_ref.h"
#include "world/state_codes.h"
#include "world/turning.h"
#include "world/vec_math.h"

struct dynamic;
struct dynamic_class;
struct class_info;
struct region;
struct object_group;
struct placed_object;
struct model_node;
struct hyperspace_node;
class kvModel;
class kvItemMgr;

// Flag word bits.
inline constexpr uint32_t kDynHeadSet = 0x80000000u;
inline constexpr uint32_t kDynProjectile = 0x40000000u;
inline constexpr uint32_t kDynFull = 0x20000000u;
inline constexpr uint32_t kDynRemote = 0x10000000u;
inline constexpr uint32_t kDynNoRoute = 0x08000000u;

// Status byte.
inline constexpr int8_t kStatusActive = -128;
inline constexpr int8_t kStatusHidden = 0x7f;
inline constexpr int8_t kStatusGone = 0x7e;

// `scan_progress` of an object the player's sensors know completely.
inline constexpr int32_t kScanFullyKnown = 0x7fffffff;


inline constexpr int kMaxTrackedContacts = 24;
inline constexpr int kWheelCount = 8;
inline constexpr int kMountGroups = 3;
inline constexpr int kMountsPerGroup = 4;

// Common head: set by `object_init`.
struct object_head {
    object_head* next = nullptr;  // next in the region's list (full objects or projectiles)
    uint32_t flags = 0;
    vec3d position;
    float radius = 0.0f;
    int32_t list_words[2] = {};
    object_group* group = nullptr;
    ::placement placement;
    int16_t class_index = 0;
    int8_t status = 0;
    uint8_t health = 0;  // of objects that are not full dynamics
    ::region* region = nullptr;
    uint8_t race = 0;
    uint8_t caste = 0;
    uint8_t disabled = 0;
    uint8_t spare = 0;
    placed_object* group_entry = nullptr;
    kvModel* model = nullptr;
    vec3d motion[2];
    int32_t head_words[2] = {};
    uint8_t head_bytes[3] = {};

    dynamic* next_dynamic() const;
};

// Sets the common head. With setup set the model instance is made at once.
object_head* object_init(object_head* o, ::region* r, int16_t class_index, object_group* group, uint8_t race,
                         uint8_t caste, int setup);

// Projectile head: every dynamic and every shot in flight. Its references
// (and a full object's) are `held_ref`s: filed in the index while it lives.
struct projectile : object_head {
    projectile() = default;
    projectile(const projectile&) = delete;
    projectile& operator=(const projectile&) = delete;
    ~projectile() { refer_drop_holder(this); }

    held_ref launcher;  // who fired or launched it; a craft's home
    // Set by the full object's construction: the rest of the record is there.
    bool full_record = false;
    // The region whose shot list holds it (null: none).
    ::region* shot_listed_in = nullptr;
    vec3d velocity;
    dynamic_class* class_record = nullptr;
    float speed = 0.0f;
    float shot_speed = 0.0f;
    int32_t lifetime = 0;  // -1 expired, -2 spent
    int32_t frame_stamp = 0;  // session time (ms) of the position
    int16_t damage = 0;
    int16_t spare16 = 0;
    held_ref source;
    int32_t arm_timer = 0;
    vec3d head_vector;
    int32_t head_word = 0;
    vec3d old_position;
    vec3d new_position;
    float head_float = 0.0f;
    float inherited_float = 0.0f;
    int32_t tail_words[3] = {};

    // Sets both heads of a freshly allocated shot (or of a full object).
    void init_head(::region* r, int16_t class_index, dynamic* source_object);
    // The position carried along the velocity to session time t (movement code).
    vec3d& extrapolate_position(vec3d& out, int32_t t) const;
};
// Copies the two heads of one object onto another (the references filed
// for `to`).
void projectile_copy_heads(projectile* to, const projectile* from);

struct launch_bay {
    int16_t state = 0;  // 0 free
    int16_t class_index = 0;
    held_ref craft;
    int32_t ready_minute = 0;
    uint8_t flag = 0;
};

struct missile_tube {
    int32_t reload = 0;
    int32_t lock_time = 0;
    dynamic* target = nullptr;
};

struct missile_loadout {
    int16_t count = 0;
    int16_t class_index = 0;
};

// A planet-surface structure an object stands for (kept by the terrain).
struct surface_structure {
    int32_t countdown = 0;
    double height = 0.0;
};

// Restarts the structure's 15 s countdown.
inline void link_reset_timer(surface_structure* s) { s->countdown = 15000; }

struct turret_mount {
    ::placement orientation;  // first axis along the hardpoint
    int32_t wait = 0;
    held_ref target;
    int16_t shot_class = 0;
    int32_t beam_time = 0;
    int32_t reload = 0;
    int32_t timer = 0;
    vec3d beam_start;
    vec3d beam_end;
    vec3d beam_offset;
    uint8_t remote_beam = 0;
    uint8_t announce = 0;
    uint8_t aimed = 0;             // the turret has its target in its sights
    int32_t impact_timer = 0;      // ms until the beam's next impact effect
};

struct gun_mount {
    int16_t shot_class = 0;
    int32_t words[2] = {};
    // Beam firing: time left, reload and cool-down (ms), and the beam's ends.
    int32_t firing = 0;
    int32_t reload = 0;
    int32_t cool_down = 0;
    vec3d beam_start;
    vec3d beam_end;
    int32_t impact_timer = 0;  // ms until the beam's next impact effect
};

struct wheel_mount {
    vec3d points[2];
    float angle = 0.0f;              // degrees
    float rotation_per_unit = 0.0f;  // degrees per unit travelled
    model_node* node = nullptr;      // the "tire" node
    uint8_t found = 0;
};

inline constexpr int kMountRestOffsets = 8;
struct model_mount {
    model_node* turret = nullptr;
    model_node* barrel = nullptr;
    kvVector rest_offsets[kMountRestOffsets];
    int32_t offset_count = 0;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float lower_limit = 0.0f;
    int32_t words[3] = {};
    float upper_limit = 45.0f;
    uint8_t present = 0;
    uint8_t limits_adjusted = 0;
    uint8_t state = 0;
    int32_t tag_kind = 0;
};

struct network_snapshot {
    int32_t time = 0;
    vec3d position;
    vec3d velocity;
    vec3d extra;
    int64_t unused = 0;
    quat orientation;
    quat start_orientation;
    double blend_progress = -1.0;
    double blend_rate = -1.0;
    uint8_t valid = 0;
};

// Point of the PA and PP lists.
struct path_point {
    vec3d position;
    int32_t value = 0;
    uint8_t flag = 0;
};

struct contact_node {
    contact_node* next = nullptr;
    held_ref object;
    vec3d point;
};

struct muzzle_beam {
    muzzle_beam* next = nullptr;
    uint32_t flags = 0;
    vec3d start;
    float width = 0.0f;
    int32_t kind = 0;
    vec3d direction;
    int32_t life = 0;
    vec3d points[2];
};

struct alliance_node {
    alliance_node* next = nullptr;
    held_ref other;
    uint8_t grudge = 0;
    int32_t level = 0;
    int32_t damage = 0;
};

// A model's break-up clock in model milliseconds (time 0: not running).
struct break_up_clock {
    int32_t time = 0;
    int32_t start = 0;
    int32_t end = 0;
};

// The object's mission buffers: five mission strings, then the script.
inline constexpr int kMissionBuffers = 6;
inline constexpr int kMissionStringCount = 5;
// The mission's name for the object, its label: the third mission string.
inline constexpr int kMissionStringDisplayName = 2;
inline constexpr int kLastSentStateBytes = 32;

// The full object. Construction zeroes every field but the craft slot and
// crew index (-1), and gives the snapshots, wheels and mounts their freshly
// constructed values; `dynamic::init` then sets what its table gives, and the
// fields it leaves "not set" keep those values.
// Frame flag: the step's speed request is spent, so the update zeroes the
// speed unless a tactic renews the request (a held object keeps it set).
inline constexpr uint8_t kSpeedSpent = 0x10;

// Bits of `dynamic::ground_flags`: on the loaded terrain (the map-edge lift is
// in the height), and placed with the fine grid.
inline constexpr uint8_t kOnTerrain = 0x01;
inline constexpr uint8_t kFineGrid = 0x02;

struct dynamic : projectile {
    dynamic() { full_record = true; }

    int16_t craft_slot = -1;
    int16_t crew_index = -1;
    uint8_t ai_order = 0;
    uint8_t ai_tactic = 0;
    uint8_t movement_state = 0;
    uint8_t jink_kind = 0;
    int32_t jink_timer = 0;
    int32_t words_a[2] = {};
    held_ref target;
    held_ref leader;
    held_ref defended;
    held_ref order_target;
    held_ref* tracked = nullptr;  // max_tracked entries
    held_ref links[5];            // [1] next hop of a route, [3] the carrier it belongs to
    contact_node* contacts = nullptr;
    held_ref dock_target;  // what the DOCK order leads to
    vec3d vectors_a[2];
    int32_t words_b[2] = {};
    held_ref tow_partner;
    held_ref held_by;
    held_ref tow_destination;
    int16_t order_param = 0;
    int16_t order_mode = 0;  // what follows a tractor lock
    int16_t counters_a[2] = {};
    int32_t ai_countdown = 0;
    int32_t ai_interval = 0;
    int32_t respawn_timer = 0;
    int32_t word_c = 0;
    float floats_a[6] = {};  // [1] ground clearance in metres
    int32_t radar_contact = 0;
    // The player's sensor scan of this object: 0..0x7fffff while scanning,
    // kScanFullyKnown once nothing is left to learn.
    int32_t scan_progress = 0;
    int32_t words_d[3] = {};
    int16_t counters_b[3] = {};
    vec3d vectors_b[2];
    int32_t word_e = 0;
    network_snapshot snapshots[3];
    dynamic_class* class_record_full = nullptr;  // same as the head's
    class_info* class_node = nullptr;
    int32_t jump_recharge = 0;
    int32_t reload = 0;
    int32_t shields = 0;
    int32_t shields_max = 0;
    int32_t hull = 0;
    int32_t hull_max = 0;
    int16_t* bay_states = nullptr;  // one per launch bay
    int16_t bay_count = 0;          // launch_bay entries
    int16_t n_missiles = 0;
    int16_t missile_reserve = 0;
    launch_bay* bays = nullptr;
    missile_tube* tubes = nullptr;
    missile_loadout* ordnance = nullptr;
    turret_mount* turret_slots = nullptr;
    int32_t words_f[2] = {};
    gun_mount* gun_slots = nullptr;
    int32_t mission_words[9] = {};
    int16_t counter_g = 0;
    int16_t script_id = 0;
    int16_t default_script_id = 0;
    int16_t parent_script_id = 0;
    int16_t integrity = 0;
    int16_t integrity_max = 0;
    int16_t counters_h[2] = {};
    vec3d target_offset;
    vec3d reference_axis;
    int32_t word_i = 0;
    float jump_wait = 0.0f;
    int32_t word_j = 0;
    int32_t purge_lock = 0;
    hyperspace_node* hyperspace = nullptr;
    vec3d vectors_c[2];
    int32_t last_reached_id = 0;  // the waypoint id a mission script last heard reached
    int32_t word_k = 0;
    ::region* creation_region = nullptr;
    // Place in a region's object list beside `next`, so that joining and
    // leaving the list cost the same at any length.
    dynamic* list_prev = nullptr;   // null at the head
    int64_t list_place = 0;         // rises along the list: orders objects as a walk of it would
    ::region* listed_in = nullptr;  // the region whose object list holds it; null when in none
    int32_t grid_slot = -1;         // place in the object grid of a stepping region
    int32_t word_l = 0;
    int32_t cloak_state = 0;
    int32_t shimmer_timer = 0;  // ms a cloaked object stays visible in a shimmer
    int32_t detect_timer = 0;   // ms to the next detection roll of a cloaked object
    int32_t cloak_words[5] = {};
    uint8_t bytes_a[2] = {};
    int16_t cargo_counter = 0;
    uint8_t byte_b = 0;
    uint8_t byte_c = 0;
    uint8_t state_bits = 0;
    uint8_t bytes_d[2] = {};
    int16_t pz_count = 0, pz_index = 0;
    int16_t pr_count = 0, pr_index = 0;
    int16_t pp_count = 0, pp_index = 0;
    int16_t pa_count = 0, pa_index = 0;
    int16_t pp_capacity = 0, pa_capacity = 0;  // allocated points of the two lists
    int16_t* pz_list = nullptr;
    path_point* pp_list = nullptr;
    path_point* pa_list = nullptr;
    dynamic** pr_list = nullptr;
    int32_t word_m = 0;
    muzzle_beam* muzzle_beams = nullptr;
    uint8_t sos = 0;
    uint8_t bytes_e[5] = {};  // [1] weapons_hold
    uint8_t ignore = 0;
    uint8_t station = 0;
    uint8_t system_condition[4] = {};
    uint8_t cloak_tactics = 0;
    uint8_t pod_count = 0;
    uint8_t template_bits = 0;
    float template_value = 0.0f;
    int32_t words_n[2] = {};
    int16_t destination_region = 0;
    alliance_node* alliances = nullptr;
    uint8_t mode_bits = 0;
    int32_t word_o = 0;
    int32_t air_supply = 0;
    int32_t words_p[3] = {};
    uint8_t person_bytes[12] = {};
    int32_t words_q[2] = {};
    int32_t word_r = 0;
    int32_t sink_timer = 0;  // ms left listing or sinking
    int32_t seabed_timer = 0;  // ms a wreck on the seabed has left
    int32_t words_s[6] = {};
    int32_t words_t[3] = {};
    int32_t word_u = 0;
    int32_t timer_v = 0;
    uint8_t byte_w = 0;
    int32_t words_x[9] = {};
    int32_t frame_stamp_full = 0;
    kvItemMgr* item_mgr = nullptr;
    uint8_t byte_y = 0;
    int32_t word_z = 0;
    int32_t words_aa[3] = {};
    int8_t max_tracked = 0;
    int32_t words_ab[2] = {};
    int16_t counter_ac = 0;
    int16_t mp_id = 0;
    int16_t word_ad = 0;
    int32_t words_ae[3] = {};
    uint8_t byte_af = 0;
    int32_t shields_sent = 0;
    int32_t hull_sent = 0;
    uint8_t byte_ag = 0;
    uint8_t byte_array[54] = {};
    wheel_mount wheels[kWheelCount];
    int32_t words_ah[2] = {};
    uint8_t bytes_ai[2] = {};
    vec3d vector_aj;
    uint8_t mounts_filled = 0;
    // Bit 4 * group + index: that mount's `present`, as the fill found it.
    // One load answers for every mount (each `present` lies on a cache line
    // of its own); it sits in the padding before `mounts`.
    uint16_t mounts_present_bits = 0;
    model_mount mounts[kMountGroups][kMountsPerGroup];

    // Heap members made by movement, AI, cargo, the mission loader and the
    // network update; released with the rest by free_members.
    char* fp_status_text = nullptr;  // 40 characters
    int16_t* stock_list = nullptr;
    int16_t* cargo_table = nullptr;
    uint8_t* mission_buffers[kMissionBuffers] = {};
    uint8_t* last_sent_state = nullptr;  // kLastSentStateBytes

    // Route steering: the region the current route starts in and the hop reached.
    int16_t route_region = 0;
    uint8_t route_step = 0;
    uint8_t region_changed = 0;  // set by a move into another region
    // The region of the waypoint being followed (null: none).
    ::region* waypoint_region = nullptr;

    // Flight: smoothed turn rates (32-bit angle units per step), the worst
    // predicted ground clearance, the commanded speed and height.
    float pitch_rate = 0.0f;
    float roll_rate = 0.0f;
    float yaw_rate = 0.0f;
    float ground_margin = 0.0f;
    float hold_altitude = -1.0f;  // below 0: none
    // The class ceiling as this object flies it: an atmospheric entry raises
    // it for its own craft only, never for the class record others share.
    float ceiling_factor = 1.0f;
    float ceiling() const;
    float set_speed = 0.0f;
    float dist_to_goal = 0.0f;
    // FIXED ORBIT: the body, the radius held and the tilts and spins per step.
    dynamic* orbit_body = nullptr;
    int32_t orbit_radius = 0;
    int16_t step_roll = 0;
    int16_t step_pitch = 0;
    int32_t spin_angle[3] = {};
    vec3d evade_direction;  // AVOID COLLISION (TURN) turns toward it
    int32_t liftoff_timer = 0;
    int8_t landed = 0;
    uint8_t hold_position = 0;  // bit 0: the object halts while it has no destination region
    // This step's surface physics set the vertical speed anew (a flying craft
    // short of lift sinks at a set speed): what the tactics add to it after
    // the physics is flown for one step only.
    uint8_t sink_set = 0;
    // 0x01 collidable this step, 0x02 pushed out this step, 0x10 speed
    // request spent (kSpeedSpent), 0x20 dissolve effect running, 0x80
    // countermeasures on
    uint8_t frame_flags = 0;
    // Collisions and attack runs: the unit velocity the collision pass
    // refreshes, the clock of an evasive manoeuvre and the point a craft
    // breaks off to after a run.
    vec3d heading;
    int32_t evade_timer = 0;
    vec3d break_point;
    // A stop of the ground path where the craft lands, and its script id.
    vec3d landing_point;
    int16_t landing_id = 0;
    int16_t mine_stock = 0;  // mines a minelayer still carries
    float walk_speed = 0.0f;  // speed of a person's idle walk
    // Orbits and stops: the point an orbit is flown around, and the ms until a
    // craft landed at a stop lifts off again (0 none).
    vec3d orbit_point;
    int32_t dust_off_timer = 0;

    // Docking orders: how long the object stays docked (ms; 0 none, -1 for
    // good) and, when it must leave a planet surface first, where its climb
    // began and the altitude it climbs to. The order menus mark an object
    // they launched with 0x08 in `menu_launch_flags`.
    int32_t stay_time = 0;
    vec3d leave_start;
    double climb_altitude = 0.0;
    uint8_t menu_launch_flags = 0;

    // Physics: a velocity added to one integration only, the deck the object
    // rests on, and how a structure was set on the terrain.
    vec3d push_velocity;
    dynamic* carrier = nullptr;
    uint8_t ground_flags = 0;  // kOnTerrain, kFineGrid
    // Cloak and engine trail.
    int32_t effect_timer = 0;       // ms after a dissolve effect changed
    uint8_t cloak_lock = 0;         // bit 0: any cloak is dropped at once
    uint32_t trail_check_time = 0;  // system ms of the last engine trail check

    // Craft physics: one step of an object that is not a person, and the
    // keep-out shells around planets and moons (world step time).
    void craft_physics(int32_t dt);
    void avoid_static_objects();
    bool is_player_on_foot() const;
    // Held by the object that tows it.
    bool is_towed() const;
    // Riders: an object resting on another's model points to it through
    // `carrier`; the carrier's `contacts` records each rider's offset in its
    // axes, so that it carries them and they are updated after it.
    dynamic* landed_on = nullptr;  // the object most recently landed on
    // Lands this object on other's model; false when the face is too steep.
    bool dyn_objects_touch(dynamic* other, bool check_slope);
    contact_node* add_contact(dynamic* rider);
    void remove_contact(dynamic* rider);
    void clear_contacts();
    // Leaves the deck it rests on.
    void detach_contact();
    // Moves this rider behind its carrier in the region's object list.
    void rejoin_holder();
    // This object takes old's place among its carrier's riders; takes old's riders.
    void take_over_contact(dynamic* old);
    void adopt_contacts(dynamic* old);
    // Depth of the model's lowest point below the origin (cached per class).
    float base_height();
    // On a planet surface: stands the object on the structure or ground
    // below (x, y), floating on open water; the structure's contact result.
    bool place_on_surface(double x, double y);
    // A mission script's placement in a planet's grid cell (MZONE) with an
    // altitude in feet and a 16-bit heading; an unknown cell leaves it be.
    void place_at_mzone(::region* r, const char* zone, double x_offset, double y_offset, double feet,
                        int32_t heading);
    // The altitude in feet above sea level or the ground; with a buffer also
    // as text ("12.3 MSL" in thousands), the suffix only when asked.
    float altitude_text(char* buf, size_t size, bool suffix, bool sea_level, bool thousands);
    // One of the player's craft entering a planet region heads for a point
    // 150 km beyond the planet's radius on the line from its centre.
    void set_planet_approach(const dynamic* planet);
    // The cloak state machine and the engine trail, one step each.
    void cloak_step();
    void engine_trail_step();
    bool engines_dead() const;
    // Starts cloaking; drops the cloak (false when it started a decloak or
    // dropped it, true when there was nothing to do).
    void cloak();
    bool decloak();
    // Cloak at once (scripts, loading, spawned wings); cloak off; a saved
    // cloak read back (cloaking or cloaked re-cloak, decloaking ends);
    // a cloaked shooter's reaction to its own fire (defined with combat).
    void cloak_now();
    void cloak_clear();
    void cloak_after_load();
    void cloak_on_fire();
    // Trail effects on the model's contrail tags (defined with combat).
    void contrails_on();
    void contrails_off();
    // 0-100: integrity of whatever serves the object's guns (defined with combat).
    int gun_factor() const;
    // Per-frame update: timers (ms unless stated), the weapons lock, the
    // wreck cycle's structure, the ride on a carrier and the sensor signature.
    int32_t posture_timer = 0;
    int32_t marked_timer = 0;  // the player's designation: counts down from 300000 ms
    // 1 when the object takes a new target, aged by each update until it
    // passes 255 and is 0 again: the radar's flash of its activity.
    uint8_t activity_blip = 0;
    int32_t stranded_timer = 0;
    int32_t sos_timer = 0;
    int32_t contact_timer = 0;
    dynamic* last_contact = nullptr;
    dynamic* lock_target = nullptr;
    surface_structure* structure = nullptr;  // the planet-surface structure it stands for
    vec3d spin_axis;
    int32_t spin_rate = 0;  // 16-bit angle units a second, from a blast
    int32_t fuse_time = 0;
    int32_t area_timer = 0;
    int32_t capture_guard = 0;
    int32_t yaw_align_timer = 0;
    uint8_t emission = 0;
    uint8_t auto_cloak = 0;
    uint8_t cargo_lot_count = 0;
    int32_t gas_check_time = 0;
    int32_t tow_time = 0;
    // How long a docking object that is not the player's stays hidden in the
    // dock (ms): 0 it vanishes, -1 for ever.
    int32_t dock_stay = 0;
    void* nav_list = nullptr;  // a mission script's navigation orders
    void* nav_cursor = nullptr;
    // A mission script: its bytes (with the terminator) are the last mission
    // buffer; its length without the terminator and its first phase block.
    int16_t script_length = 0;
    uint8_t* script_triggers = nullptr;
    // A person's timers and gear on foot.
    int32_t jetpack_fuel = 60000;
    int32_t jetpack_mode = 0;
    int32_t beam_timer = 0;
    int32_t item_timer = 0;
    int32_t item_sequence = 0;
    int32_t med_timer = 0;
    int32_t gesture = 0;
    int32_t gesture_timer = 0;
    int32_t saved_posture = 0;
    int32_t saved_gait = 0;
    int32_t saved_item = -1;
    int32_t steer_timer = 0;
    int32_t equipped_item = -1;
    int32_t platform_slot = -1;
    vec3d arrival_offset;  // a person's final point at its supply platform slot, in the platform's axes
    uint8_t weapon_attached = 0;
    uint8_t throw_frames = 0;
    // On foot: in a space region (not a planet surface), the step being
    // taken (0 ahead, 1 left, 2 back, 3 right, 4 run ahead, 6 run back, 255
    // none), the run key inverted, the hand detector out, the jetpack flame
    // started, the body last turned by the mouse, the footstep clock and
    // foot, the body animation id (-1 none), the throwable whose fuse runs
    // in the hand (-1 none) and its fuse, the suffocation clock, the time
    // the gear has been advanced to, the terrain height under the person
    // and the map-edge lift applied to its height.
    uint8_t in_space = 0;
    uint8_t step_direction = 255;
    uint8_t run_toggle = 0;
    uint8_t detector_out = 0;
    uint8_t jet_effect_on = 0;
    uint8_t mouse_turned = 0;
    uint8_t footstep_foot = 0;
    int32_t animation = -1;
    int32_t armed_throwable = -1;
    int32_t fuse_ms = 0;
    int32_t footstep_ms = 0;
    int32_t choke_timer = 0;
    int32_t gear_clock = 0;
    float ground_height = 0.0f;
    float map_lift = 0.0f;
    // Persons on foot (motion/persons/): the physics step and its surface,
    // water and suit-air parts; the water and seabed tests of every on-foot
    // rule; whether the item in hand lets the body change posture.
    void person_physics(int32_t dt);
    void fp_surface_physics(float s);
    void fp_water_physics(int32_t dt);
    void o2_supply(int32_t dt, int32_t percent);
    bool is_player_afloat() const;
    bool is_floating_or_sinking11() const;
    bool is_sinking11() const;
    bool is_on_seabed() const;
    bool is_beached() const;
    bool can_change_posture() const;
    // Postures, gaits and the player's control on foot (ai/on_foot/). The
    // gait operations write a caption word when given a buffer of at least
    // 10 bytes and return the body animation id (-1 none).
    void set_posture(int posture);
    int32_t fp_run(char* caption);
    int32_t fp_walk(char* caption);
    int32_t fp_stop(char* caption);
    float fp_eye_height() const;
    void fp_footsteps(int32_t dt);
    void fp_control(int32_t dt);
    // Gear set-up, weapons in hand, needs and care of a person on foot
    // (ai/on_foot/). `cargo_table` is a person's own stock of 462 counts;
    // `medkit_in_use` counts the uses taken from the current medical kit.
    uint8_t npc_health = 100;  // persons without a crew record, 0-100
    uint8_t repair_uses = 0;   // uses taken from the current armour repair unit
    uint8_t min_stress = 0;    // rest never lowers stress to this or below
    int16_t leader_crew = 0;   // crew index + 1 of the person it was told to stay with
    int32_t exertion = 0;
    int32_t service_kind = 0;  // 0 treatment, 1 rearming, 2 armour
    void fp_attach_gear(bool from_mask, uint32_t mask_low, uint32_t mask_high);
    void fp_default_inventory();
    int fp_max_armor() const;
    int fp_role_code() const;
    int equip_item(int slot, int mode);
    int select_best_weapon();
    bool fp_has_loaded(int slot, int mode) const;
    bool fp_is_unarmed() const;
    void fp_seat_weapon();
    bool fp_needs_treatment(bool want_item, int health_limit, int stress_limit) const;
    bool fp_is_hungry() const;
    bool fp_armor_low(bool want_item) const;
    bool fp_apply_medkit(dynamic* user);
    bool fp_eat_nutripak(dynamic* user);
    bool fp_repair_armor(dynamic* user);
    void fp_pick_up(int kind);
    void fp_item_sequence(int32_t dt);
    void fp_heal_full();
    void fp_exertion(int32_t dt);
    bool fp_is_stressed() const;
    // The target designator's object and its busy time (ms), and the end of
    // the last line of fire.
    dynamic* tdu_target = nullptr;
    int32_t tdu_busy = 0;
    vec3d aim_line_point;
    kvModel* weapon_in_hand_model() const;
    int fp_drop_item();
    void fp_reload();
    bool fp_fire_item(bool release);
    dynamic* fp_aim_line();
    void fp_weapon_ai();
    void decloak_to_fire();
    // A computer-run person walking to `scratch_destination`: gait, speed
    // and velocity, the body and weapon turned toward it, and the dead stop.
    void fp_steer(int32_t dt);
    void fp_turn_to_target(float dt_s);
    void fp_reset_motion();
    // Weapons in flight: a grenade's flight state (0 or 1 flying, 3 at rest)
    // and its accumulated spin about x, y and z (16-bit angle units).
    uint8_t bounce_state = 0;
    int32_t spin_angles[3] = {};
    // Flight steps of unguided weapons and grenades (step in seconds), and a
    // grenade striking ground or an object.
    void missile_flight(float dt_s);
    void grenade_flight(float dt_s);
    void grenade_bounce();

    // Combat (world/combat/): hits and damage, the player's craft, destruction,
    // the explosion step and the condition of an object. `destroy` and
    // `vanish` also take a shot's or simple object's head (flag word without
    // kDynFull) and then touch only the heads.
    void take_hit(int32_t damage, dynamic* attacker, const char* reason, bool bypass_shields, bool body_hit);
    bool damage_random_system(int32_t* points);
    void shield_hit_effect(vec3d point, vec3d direction);
    bool hit_player_fighter(int32_t damage, bool bypass_shields);
    bool hit_player_shuttle(int32_t damage, bool bypass_shields);
    bool hit_player_vehicle(int32_t damage, bool bypass_shields);
    bool hit_player_carrier(int32_t damage, bool bypass_shields);
    bool hit_player_person(int32_t damage, bool bypass_shields);
    void damage_alarms(int hull_before, int integrity_before, int32_t shields_before, int hull_after);
    void destroy(dynamic* killer, int flag, const char* reason);
    void explode(dynamic* killer, int flag, const char* reason);
    void vanish();
    void explosion_step(int32_t frame_ms);
    void create_blast();
    void smoke_grenade_cloud();
    void damage_decal();
    void update_integrity();
    void pain_reaction(bool force);
    void arm_sos_timeout();
    void hold_sos_timeout();
    bool integrity_roll();
    bool in_tow_loop();
    // A person's transporter effects (leaving, arriving) and burning end.
    void beam_out_effect();
    void beam_in_effect();
    void burn_out_effect();
    // The lowest integrity reached, the attack announcement, the distress
    // mark, the mission script's invincibility, the capture grace and SOS
    // timeout (ms), the damage decal (-1 none) and the pain cooldown (ms).
    int16_t& lowest_integrity() { return integrity_max; }
    int16_t& under_attack_announced() { return counters_h[0]; }
    uint8_t& sos_mark() { return sos; }
    uint8_t& invincible() { return bytes_e[0]; }
    int32_t& capture_grace_ms() { return capture_guard; }
    int32_t& sos_timeout() { return sos_timer; }
    int32_t& decal_index() { return word_c; }
    int32_t pain_cooldown = 0;
    uint8_t medkit_in_use = 0;  // 1: a medical kit half used
    break_up_clock break_up;    // kept here while no model drives the break-up

    // A craft the player took over on foot and later left for another keeps
    // its bay record while it is an ordinary object again, so that taking it
    // over once more restores the record: the kind (0 none, 1 shuttle, 2
    // fighter, 3 ground vehicle) and a copy of the record's bytes, owned by
    // the object and released with its other members.
    int32_t saved_bay_kind = 0;
    uint8_t* saved_bay_record = nullptr;
    bool has_script_id() const { return script_id != 0; }

    // Sets a freshly allocated full record from its class.
    void init(::region* r, int16_t class_index, dynamic* template_object, int keep_slots, int assign_network_id);

    // Teardown and the run-time lists.
    void free_members(bool keep_models);
    void add_pa_point(const vec3d& position, int32_t value);
    void add_pp_point(const vec3d& position, int32_t value, uint8_t flag);
    void free_waypoints();
    void free_path();
    void free_route_lists();

    // Wheels and model mounts.
    bool find_wheels(model_node* node, int* count);
    uint8_t turret_mount_present(int group, int index);

    // Alliance list: the node for other in this list (made when missing), and
    // this object entered in other's list.
    alliance_node* add_alliance(dynamic* other, bool grudge);

    // State codes: display texts (constant strings) and predicates.
    const char* ai_order_name() const;
    const char* ai_tactic_name() const;
    const char* movement_state_name() const;
    bool is_area_order() const;
    bool is_search_order() const;
    bool is_in_water() const;
    bool is_incapacitated() const;
    bool is_cloaked() const;
    // Craft slot groups of the player's carrier.
    bool is_carrier_fighter() const;
    bool is_carrier_shuttle() const;
    bool is_carrier_atv() const;
    bool is_not_group_end_slot() const;
    bool is_station() const;

    // Turns the axes (or the request's vector) by a limited step toward a
    // direction; the step taken in 16-bit angle units, 0 when nothing turned.
    int32_t turn_toward(const turn_request& r);
    // The third axis toward world up, 20 units a millisecond, at most 45 degrees.
    void level_out(int32_t ms);
    void upright_step(int32_t ms) { level_out(ms); }
    // The current point of the ground path, built on first use on a surface.
    vec3d surface_path();

    // Flight: turning toward `scratch_destination` through the steering
    // states, and the small manoeuvres (defined with the movement code).
    void flight_step(float dt_s);
    void steer_to_point(float dt_s);
    void fixed_orbit_step(float dt_s);
    // The smoothed rotation for this step (32-bit angle units); rate is the
    // axis's accumulator and takes the result.
    float turn_rate(int32_t error, int32_t sign, float& rate, float max_rate, float dt_s, float cap, float divisor);
    void ground_avoidance(int32_t ms);
    void take_off();
    void reverse_brake(int32_t ms);
    void jink_step(float dt_s);
    void level_wings(int32_t ms);

    // The object that launched it or that it belongs to.
    dynamic* home() const { return launcher; }

    // Order setters of the menus and mission scripts (defined with the order
    // menus). They only write the order state; movement and AI carry it out.
    void order_dock(dynamic* other, int stay_minutes, int supply_item);
    dynamic* order_sead(int region_index, int parameter);
    dynamic* order_cap(int region_index, int parameter);
    dynamic* order_minelay(int region_index, int parameter);
    void order_defend(dynamic* other);

    // Object predicates.
    bool is_guided_weapon() const;
    bool is_naval() const;
    void start_listing();
    bool is_avoiding() const;
    bool is_djp() const;
    bool is_supply_platform() const;
    bool is_carrier() const { return craft_slot == 0; }
    // A mine waiting to be armed: no turrets in its class record.
    bool is_idle_mine() const;
    // A special object (class flag 0x10000) that is active and not a wreck.
    bool is_special_ready() const;

    uint8_t& weapons_hold() { return bytes_e[1]; }

    // Regions, routes and relations.
    bool is_person() const;
    bool region_flag_clear() const;
    bool is_player() const { return craft_slot >= 0; }
    bool race_matches(int race_code) const;
    bool caste_matches(int caste_code) const;
    bool is_hostile_to_codes(int race, int caste) const;
    bool is_friendly_to_codes(int race, int caste) const;
    bool is_hostile_to(const dynamic* other, bool ignore_sos) const;
    bool is_friendly_to(const dynamic* other) const;
    // Sets the current target; a real one also drops the waypoint and path lists.
    dynamic* set_target(dynamic* new_target);
    // The static object of the first connection on a route from `from` to `to`.
    dynamic* route_first_hop(::region* from, ::region* to);
    // The next object to fly to on the way to the destination or target.
    dynamic* route_next_hop();
    int tow_speed_percent() const;
    // 0-100: how well the crew handles the object (scales speeds and turn rates).
    int crew_skill() const;

    held_ref& next_hop() { return links[1]; }
    // The wreck and revival countdown: 0 none, INT32_MIN a wreck for good.
    int32_t& wreck_timer() { return respawn_timer; }

    // The per-frame update of a locally driven object, and of one driven by
    // another machine (defined with the movement code).
    void update(int32_t step_ms);
    // The player's own craft, once a frame (defined with the movement code's
    // player controls): the devices and flight keys turned into steering,
    // throttle and thrust, then one step of its flight model. Only for the
    // records of the player's side; others are left alone.
    void flight_controls(int32_t frame_ms);
    void space_flight(int32_t ms);
    void surface_flight(float dt_s);
    void thrust_and_turn(float dt_s);
    int max_speed() const;
    void update_remote(int32_t step_ms);
    void tick_lifetime(int32_t ms);
    void gas_damage();
    // 0-100: how well the object's weapons work.
    int weapons_efficiency() const;

    // Position and network snapshots (the object being moved writes its new
    // position into `scratch_position` first).
    void move_to(const vec3d& p);
    void commit_position();
    void set_position_direct(const vec3d& p);
    void record_snapshot(const vec3d& v, const ::placement& at);
    // The point to steer at: the next hop, raised for tall targets when asked.
    vec3d& aim_point(vec3d& out, bool raise);
    // The slot behind and to the left of this object for its tow partner.
    vec3d& formation_position(vec3d& out) const;
    // Where the object is at a game time (predicted for moving objects).
    vec3d position_at(int32_t time) const;
    // Where the object is drawn at session time now (movement code): an object
    // driven by another machine follows its network snapshots, and the display
    // record moves it; any other object is extrapolated along its velocity.
    vec3d& display_position(vec3d& out, int32_t now);
    // Clears the disabled byte.
    void enable();
    // Out of play and back: hidden with every reference dropped (an object
    // waiting to respawn vanishes for good), and revived at full strength by
    // the next update.
    void deactivate();
    void activate();
    // Drops references to an object that has just cloaked.
    void lose_contact();
    // Dead in space: no targets, contacts, tow or grudges; persons lie down.
    void set_disabled(bool flag);
    // Exchanges two objects' contents; each keeps its list place and craft slot.
    static void swap_contents(dynamic* a, dynamic* b);
};

extern vec3d scratch_position;
// Set by an object's tactics during its update when it wants its guns fired.
extern uint8_t scratch_fire_request;
// The cached world position of a radar contact, refreshed when marked dirty.
vec3d view_anchor_position(int32_t contact);

// Sets the object's caste and race from pick codes; a caste-4 object is of race 1.
void race_caste_pick(dynamic* d, int race_code, int caste_code);

inline dynamic* object_head::next_dynamic() const { return static_cast<dynamic*>(next); }

// Air of a person: 1,800,000 ms; 3,540,000 ms while the debug log is open.
int32_t dynamic_full_air_supply();
