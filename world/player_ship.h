// The 67 records of the player's side (carrier, fighters, shuttles, ground
// vehicles, further craft, the player on foot): a full `dynamic` followed by
// the state only player craft need. One static array, never freed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "world/dynamic.h"

class AssetClass;
struct region_entry;

inline constexpr int kPlayerShipCount = 67;
inline constexpr int kSlotCarrier = 0;
inline constexpr int kSlotOnFoot = 66;
// Weapon selection (launch) records: 9 for the carrier, 1 for every other slot.
inline constexpr int kLaunchRecordSize = 18;
inline constexpr uint8_t kModeWeaponsArmed = 0x80;
constexpr int launch_record_count(int slot) { return slot == kSlotCarrier ? 9 : 1; }

struct flight_motion {
    vec3d vector;
    float values[3] = {};
};

// A probe the carrier carries or has deployed.
struct probe_slot {
    dynamic* object = nullptr;  // the deployed probe, null none
    int16_t item_type = 0;      // 196-198
    int16_t state = 0;          // 0 none, 1 ready, 2 under way, 3 in orbit
    int16_t mode = 0;           // 0 normal, 1 silent
    int16_t region = -1;        // index of the region it is in
    int16_t jumps = 0;          // jumps made; at its type's limit the probe is spent
    int32_t stored_value = 0;
    // Kept in memory only: the save image holds the words above.
    uint32_t launch_clock = 0;  // the player's game minute at launch
    int16_t detached = 0;       // the probe no longer belongs to the carrier
    int16_t slot_index = 0;
};

struct player_ship : dynamic {
    flight_motion motion_records[2];
    uint8_t flight_bytes[30] = {};
    vec3d approach_centre;
    vec3d approach_point;
    vec3d turn_rates;
    int16_t pitch_input = 0;
    int16_t roll_input = 0;
    int16_t yaw_input = 0;
    int32_t input_word = 0;
    int32_t radar_zoom = 0;
    int32_t word_a = 0;
    uint8_t bytes_a[2] = {};
    uint8_t byte_b = 0;
    uint8_t vdd_page = 0;
    uint8_t nid_page = 0;
    uint8_t vdd_page_shown = 0;
    uint8_t last_display = 0;
    uint8_t display_focus = 0;
    uint8_t trs_page = 0;
    uint8_t nid_on = 0;
    uint8_t trs_on = 0;
    uint8_t vdd_on = 0;
    int32_t view_mode_bits = 0;
    uint8_t byte_c = 0;
    uint8_t pta_setting = 0;
    uint8_t list_scroll[8] = {};
    uint8_t list_cursor[8] = {};
    uint8_t bytes_d[4] = {};
    uint8_t nid_list_cursor[4] = {};
    dynamic* target = nullptr;
    dynamic* designated_target = nullptr;
    probe_slot probes[10];
    dynamic* drone_slots[16] = {};
    int32_t requested_speed = 0;
    uint8_t flight_state = 0;  // 0 stowed, 1 flying, 2 bailed out, 3 lost, 4 stolen (launch pending), 5 stolen and away
    uint8_t vdd_option = 0;
    int16_t word_e = 0;
    uint8_t weapons_selected = 0;
    uint8_t approach_state = 0;
    uint8_t byte_f = 0;
    uint8_t engine_on = 0;
    uint8_t reactor_on = 0;
    uint8_t radar_mode = 0;
    uint8_t byte_g = 0;
    uint8_t pta_on = 0;
    uint8_t byte_h = 0;
    uint8_t target_lock = 0;
    uint8_t autopilot = 0;  // bit 0 autopilot on, bit 1 the AI controls
    uint8_t is_carrier = 0;
    uint8_t is_fighter = 0;
    uint8_t is_shuttle = 0;
    uint8_t is_vehicle = 0;
    uint8_t is_other = 0;  // slots 49 and above
    uint8_t is_on_foot = 0;
    uint8_t byte_i = 0;
    uint8_t vtol_mode = 0;  // 1 VTOL, 2 taxi
    uint8_t thrust_up = 0;
    uint8_t thrust_down = 0;
    uint8_t bytes_j[5] = {};
    uint8_t bytes_k[2] = {};  // [1] intruder alert
    float floats_l[2] = {};
    vec3d vector_m;
    int32_t words_n[3] = {};  // [2] shield_charge
    int32_t power_word = 0;
    uint8_t bytes_o[12] = {};
    int32_t fuel = 0;
    int32_t word_p = 0;
    int16_t levels_a[2] = {};
    int16_t shield_charge_rate = 0;
    int16_t levels_b[2] = {};
    uint8_t gun_mode = 0;
    uint8_t byte_q = 0;
    int32_t words_r[2] = {};
    uint8_t* launch_records = nullptr;  // 18-byte weapon selection records
    uint8_t power_consumers[15] = {};
    int32_t power_budget[25] = {};
    ::placement second_placement;
    uint8_t crew_ids[64] = {};
    int32_t word_s = 0;
    uint8_t status_flags = 0;  // 0x20 cloak disturbance seen (survives a reset); 0x40 planet-fall after the jump; 0x80 suit air
    int32_t words_t[4] = {};  // [2] throttle_percent
    uint8_t byte_u = 0;
    uint8_t fp_hud_page = 0;
    uint8_t fp_hud_value = 0;
    uint8_t course_set = 0;         // a course to a region is laid in
    uint8_t arrival_announced = 0;  // the crew has called the arrival
    uint8_t engage = 0;             // the autopilot flies the course
    uint8_t tail[100] = {};
    // Set by start-up only: three readiness flags (1 on every slot but the
    // carrier's) and two counters.
    uint8_t readiness[3] = {};
    int32_t start_counters[2] = {};
    // 0 none, 1 lifting after a take-off (no ground avoidance), 2 armed for lift-off.
    uint8_t lift_mode = 0;
    // Ms left of the hover command, which eases an aircraft's sink; a value
    // of the flight controls, cleared when the craft is armed for lift-off.
    int32_t hover_ms = 0;
    double lift_value = 0.0;
    // A transit sequence flies the craft to its transit point.
    uint8_t transit_active = 0;
    vec3d transit_point;
    // Transit, launch and docking: where a climb ends, the planet centre of
    // an entry, the fighter's holding-pattern countdown (ms), the crew's
    // health and skill at launch, and the launch's own settings.
    vec3d sequence_point;
    vec3d orbit_centre;
    int32_t hold_timer = 0;
    int16_t pilot_health = 0;
    int16_t copilot_health = 0;
    int32_t launch_crew_skill = 0;
    int16_t shield_setting = 0;
    uint8_t landed_flags = 0;
    uint8_t launched = 0;
    uint8_t control_mode = 0;
    uint8_t route_follow = 0;
    uint8_t sensor_boost = 0;
    vec3d eye_offset;
    region_entry* planet_record = nullptr;
    int32_t mission_start = 0;  // the carrier's: game minute its mission began, 0 none
    uint8_t turret_auto_fire = 0;
    uint8_t lock_warnings = 0;  // steps a launcher held a lock on this craft
    uint8_t gunfire_warning = 0;  // objects that engaged this craft this frame
    // Persons of this slot may fire; person shots taken by the player's
    // craft; the object the target designator marked last.
    uint8_t weapons_free = 0;
    uint8_t shots_taken = 0;
    dynamic* tdu_object = nullptr;
    uint8_t weapon_power = 10;  // the carrier's turrets: 0-10, scales damage and reload
    // Set when the craft is placed for a session: its name (the player
    // state's model), its crew portrait and its label on the displays.
    std::string name_text;
    const char* portrait = "";
    const char* craft_label = "";

    // Damage: the system hit last and how long it shows (ms), the shield
    // gauge (0-50,000) and two words a lost fighter clears.
    int16_t last_hit_system = -1;
    int32_t last_hit_ms = 0;
    int32_t shield_gauge = 0;
    int16_t loss_words[2] = {};

    // The carrier's career-level state: the fighters out of the bay, its
    // supplies (cloak time and exposure in ms, the charge store), the engine
    // and reactor figures the game tick sets from the upgrades, the pilots'
    // last reported health and whether the klaxon's last search saw a hostile.
    dynamic* launched_fighters[16] = {};
    int32_t cloak_time_left = 0;
    int32_t exposure_ms = 0;
    int32_t charge_store = 0;
    int16_t engine_figure = 0;
    int16_t reactor_figure = 0;
    int16_t last_pilot_health = 0;
    int16_t last_copilot_health = 0;
    uint8_t hostile_seen = 0;

    // The player's own flight: per axis the turn rate asked for this step
    // (32-bit angle units a second), its smoothed accumulator and the copy
    // this step's rotation used; the object whose speed the craft matches;
    // the ground vehicle's selected turret mount; the wheels looked up once.
    struct turn_axis {
        float rate = 0.0f;
        double accumulator = 0.0;
        double applied = 0.0;
    };
    turn_axis pitch_turn, roll_turn, yaw_turn;
    // On foot: the head's orientation relative to the body.
    ::placement view_placement;
    dynamic* match_speed_target = nullptr;
    int8_t turret_group = 0;
    int8_t turret_index = 0;
    uint8_t wheels_found = 0;
    // A wheeled craft's lean with its drive and turn, as a shift of its up
    // axis: set by the ground handling, taken by the ground's pull toward the
    // slope in the same frame's step.
    vec3d body_lean;

    // Region moves, gates and the power budget: what the HUD shows of the
    // region, the carrier's route through gates, and the power economy's
    // charges, solar input and sensors.
    uint8_t hud_mode = 3;
    // The view's shake: three five-byte arrays of random amounts, and the
    // HUD attitude the display writes every frame from the view axes (16-bit
    // angles; 2.30 fixed point for the pitch's cosine and sine and for the
    // four view-axis components divided by that cosine).
    uint8_t jitter[3][5] = {};
    int32_t hud_pitch = 0;
    int32_t hud_roll = 0;
    int32_t hud_heading = 0;
    int32_t hud_pitch_cos = 0;
    int32_t hud_pitch_sin = 0;
    int32_t hud_roll_cos = 0;
    int32_t hud_roll_sin = 0;
    int32_t hud_heading_x = 0;
    int32_t hud_heading_y = 0;
    uint8_t route_engaged = 0;
    int32_t gun_charge = 0;    // 0..30,000
    int32_t solar_input = 0;   // the carrier's, from the sun
    uint8_t sensor_mode = 3;   // non-zero scans faster

    // The gun's rating (0: no gun; a burst needs (rating + 10) x 1500 of the
    // charge), the carrier's power distribution (clear: no consumer gets
    // power), the own asset class of bay 15 of each kind (null: the carrier's
    // list decides) and the weapon display list the loadout pages show.
    uint8_t gun_rating = 5;
    uint8_t power_distribution = 1;
    const AssetClass* own_asset_class = nullptr;
    struct weapon_view_entry {
        int16_t present;
        int16_t class_index;
    };
    // The key commands' switches: the height kept above the ground (-1 off)
    // and the delay before the flight controls take it up, and the
    // multiplayer tow byte (bit 0 a tow is requested).
    float altitude_hold = -1.0f;
    int32_t altitude_delay_ms = 0;
    uint8_t mp_tow_byte = 0;
    int16_t weapon_view_count = 0;
    int16_t weapon_view_page = 0;
    std::unique_ptr<weapon_view_entry[]> weapon_view;

    player_ship();
    ~player_ship() = default;
    player_ship(const player_ship&) = delete;
    player_ship& operator=(const player_ship&) = delete;

    void power_reset();
    // The radar's page and filter for the region the craft has come to: the
    // space page, the air page over a surface, or the ground page for a
    // vehicle or a person there; the own-craft lists all on.
    void radar_environment_for(const ::region* r);
    // The object the player selected for this craft.
    dynamic*& selected_target() { return target; }
    // The speed the flight controls show and hold.
    int32_t& shown_speed() { return requested_speed; }
    bool is_flying() const { return flight_state == 1 || flight_state == 5; }
    // Weapons armed (J; TAC on the HUD, else NAV): bit 7 of the mode byte,
    // the one bit the keys, the HUD, the lock and the multiplayer flags share.
    bool weapons_armed() const { return (mode_bits & kModeWeaponsArmed) != 0; }
    void arm_weapons(bool on) {
        mode_bits = static_cast<uint8_t>(on ? mode_bits | kModeWeaponsArmed : mode_bits & ~kModeWeaponsArmed);
    }
    int32_t& shield_charge() { return words_n[2]; }
    // The reactor's reserve (0..0x7fff) and, on the carrier, the shield
    // generator's charge store (below 1 the shields are down).
    int32_t& reactor_reserve() { return power_word; }
    int32_t& shield_generator_on() { return charge_store; }
    int32_t& throttle_percent() { return words_t[2]; }
};

extern player_ship player_ships[kPlayerShipCount];
extern player_ship* player_craft;

// Guided weapons homing on the local player's craft, gathered by their
// flight steps: the nearest one's distance and position (the world step
// starts the distance afresh every step), two counters of them, and the
// warnings by weapon kind.
inline constexpr float kNoIncomingWeapon = 1073741824.0f;  // 2^30 m
inline constexpr uint8_t kIncomingMissile = 0x01;          // weapon kinds 1-4
inline constexpr uint8_t kIncomingOther = 0x02;            // any other kind but the planet-wide weapon
struct incoming_weapons {
    float distance = kNoIncomingWeapon;
    vec3d point;
    int32_t counts[2] = {};
    uint8_t warnings = 0;
};
extern incoming_weapons player_incoming;

// The player's race and caste (set by the restart from the player state).
extern uint8_t player_race;
extern uint8_t player_caste;
// Writes the player's race and caste into every player ship, the player
// state's craft tables and every crewed object of the loaded regions.
void apply_player_side();

void player_ship_reset(player_ship* ship);
// Roles and craft slots of the 67 records (start-up).
void player_ships_set_roles();
// Start-up of the 67 records: roles and slots, stowed, no region, launched
// craft and counters cleared, readiness flags set and the launch records made.
void player_ships_start_up();
// Frees the launch records (shut-down).
void player_ships_free_launch_records();
// A launch record without a selected mount or value.
void launch_record_clear(uint8_t* record);
// A launch record's fields: the selected mount (signed, negative none), the
// lock state (2 locked) and the lock target.
inline int8_t launch_record_mount(const uint8_t* record) { return static_cast<int8_t>(record[0]); }
inline uint8_t& launch_record_state(uint8_t* record) { return record[1]; }
dynamic* launch_record_target(const uint8_t* record);
void launch_record_set_target(uint8_t* record, dynamic* target);
