// The class database: the named class hierarchy of "objclass.dat"
// (`class_info`, with typed class variables) and the 213-byte class records
// of "objdefs.dat" (`dynamic_class`), loaded once at start-up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gfx/math/vec3d.h"

struct class_info;

inline constexpr int kClassRecordBytes = 213;

// Kinds of a class variable.
enum : int16_t {
    kVarInt16 = 1,
    kVarList = 2,
    kVarEnumList = 3,
    kVarStruct = 4,
    kVarInt32 = 5,
    kVarString = 6,
    kVarClassRef = 7,
};

struct class_variable {
    int16_t kind = 0;
    int16_t count = 0;  // elements of a list, enum list or structure; strlen of a string
    union {
        int16_t i16;
        int32_t i32;
        class_variable** elements;  // list and structure
        int16_t* enums;             // enum list
        char* text;                 // string; null when empty
        class_info* ref;            // class reference
    } value{};

    // Element i of a list, member i of a structure, entry i of an enum list;
    // an index at or above the count ends the program.
    class_variable* list_element(int i) const;
    class_variable* structure_element(int i) const;
    int16_t enum_element(int i) const;
};

struct class_variable_node {
    class_variable_node* next = nullptr;
    int16_t tag = 0;
    class_variable* value = nullptr;
};

struct class_info {
    char* name = nullptr;  // null when the file gives length 0
    int16_t id = 0;
    int16_t concrete_index = 0;  // 0: abstract
    int16_t parent_count = 0;
    int16_t concrete_count = 0;
    class_info** parents = nullptr;
    class_info** concrete_subclasses = nullptr;
    class_variable_node* variables = nullptr;

    // True when other is one of the parents, or an abstract parent derives from it.
    bool derives_from(const class_info* other) const;
    // The class's own variable with the tag, else the first found in each
    // parent in order, depth first; null when absent.
    const class_variable_node* find_tag(int16_t tag) const;
    // The item the class stands for in a person's gear lists (tag 29): the
    // first element's 16-bit value, -1 when absent.
    int16_t jetpack_value() const;
};

// One entry of a class record's hardpoint lists, in the object's frame (metres).
struct hardpoint {
    vec3d first;   // the mount position
    vec3d second;  // a point along the mount's direction
};

// A class record, read field by field from its 213 bytes; the file's pointer
// slots become the hardpoint lists below, empty at load.
struct dynamic_class {
    int32_t damage = 0;
    vec3d eye_point;  // cockpit eye point, model coordinates
    int32_t lifetime = 0;
    int32_t shields = 0;
    int32_t hull = 0;
    int16_t category = 0;
    uint32_t flags = 0;
    int32_t value = 0;  // shown by the debug read-out; nothing else reads it
    int32_t respawn_time = 0;
    float base_height = -1.0f;  // -1: not computed yet
    float floor = 0.0f;         // lowest altitude of the flight band
    float ceiling = 0.0f;       // highest; 0 = no band
    float speed_blend = 0.0f;
    float acceleration = 0.0f;
    int32_t min_speed = 0;  // lowest commanded speed; a flying craft below it stays landed
    int32_t top_speed = 0;
    int32_t cruise_speed = 0;
    int32_t launch_speed = 0;
    int32_t transit_time = 0;
    int32_t jump_recharge = 0;
    int32_t spin_rate[3] = {};
    // Maximum turn rates about the own axes, degrees per second.
    float max_yaw_rate = 0.0f;
    float max_roll_rate = 0.0f;
    float max_pitch_rate = 0.0f;
    // On planet surfaces: the share of its vertical speed a craft keeps,
    // reversed, when it hits the ground (0: it stops and takes the impact).
    float surface_physics = 0.0f;
    int32_t dock_param = 0;  // docking delay scale; also read by attack runs
    int32_t weapon_range = 0;
    int32_t reload_ms = 0;
    int32_t tube_reload_ms = 0;
    int32_t lock_time_ms = 0;
    float arrival_range = 0.0f;  // how near a destination counts as reached
    float range_low = 0.0f;
    float range_high = 0.0f;
    uint8_t weapon_kind = 0;
    // Hardpoint counts: negative = take them from the model's tags at the
    // first creation of an object of the class.
    int16_t turret_count = 0;
    hardpoint* turrets = nullptr;
    int16_t gun_count = 0;
    hardpoint* guns = nullptr;
    int16_t tube_count = 0;
    hardpoint* tubes = nullptr;
    int16_t bay_count = 0;
    hardpoint* bays = nullptr;
    int16_t pod_count = 0;
    hardpoint* pods = nullptr;
    void* spare_list = nullptr;  // never filled
    // Caches of class tags 30-32; negative until looked up.
    int32_t beam_kind_cache = -1;
    float gun_beam_scale_cache = -1.0f;
    float turret_beam_scale_cache = -1.0f;
    // The sprite texture of the class's shots, looked up once from its model.
    bool bolt_texture_looked_up = false;
    char bolt_texture[48] = {};

    // Category and flag predicates.
    const char* explosion_file() const;
    int impact_kind() const;
    bool has_shield_bubble() const;
    bool is_trail_weapon() const;
    bool is_mine() const;
    bool is_wreck_site() const;
    uint8_t system_mask() const;
    int16_t target_group() const;
    bool is_transport_class() const;
    bool is_person() const;
    // Persons, craft of categories 19-23, and carriers that fly.
    bool can_leave_region() const;
    // Never chosen as a target.
    bool is_weapon_kind11() const;
    // 0-5: how big the object counts (explosions, sensor returns).
    int size_grade() const;
    bool is_grenade() const;
    // Class tags 30-32 of the class at that index, looked up once into its
    // record: tag 30 (0 when absent), tags 31 and 32 x 0.01 (1.0 when absent).
    static int32_t cached_tag30(int class_index);
    static float cached_tag31_scale(int class_index);
    static float cached_tag32_scale(int class_index);
    // The picture of the first SINGLEFRAME tag of the class's model, as
    // "name.tga" in lower case; null when the model has none (or the index
    // is no class). Looked up once into the record.
    static const char* bolt_texture_name(int class_index);
};

// Reads one record from its on-disk bytes (kClassRecordBytes of them).
void dynamic_class_read(dynamic_class* out, const uint8_t* bytes);

struct object_def_name {
    char* model_file = nullptr;
    char* display_name = nullptr;
    uint32_t type_code = 0;
};

// The class table of objclass.dat.
extern class_info* class_table;
extern int16_t class_count;
// The objdefs tables: records, their names, and the count.
extern dynamic_class* objdefs;
extern object_def_name* objdef_names;
extern int objdefs_count;
// Class indexes remembered while objdefs.dat is read; -1 when none.
extern int portal_class;            // model file "DJP.3D"
extern int supply_platform_class;   // "SUPPLY_PLATFORM.3D" or "MFB.3D", the later one
extern int dud_class;               // what a spent projectile becomes

// Loaders through the file system. Every failure ends the program.
void class_load(const char* path);
void objdefs_load(const char* path);
void class_verify();
// The same from a file image in memory; path is for the messages.
void class_load_buffer(const uint8_t* bytes, size_t size, const char* path);
void objdefs_load_buffer(const uint8_t* bytes, size_t size, const char* path);

// The class of an id, or null: for ids that come from outside.
class_info* class_find(int id);

// Lookups; each ends the program when nothing is found.
class_info* class_by_id(int16_t id);
class_info* class_by_index(int index);
class_info* class_by_name(const char* name);
// The concrete_index of the class at 0-based table position, or of one of its
// concrete subclasses at random.
int16_t class_pick_concrete(int position);

// Frees the class table (shut-down).
void class_free();
// Frees the objdefs tables with their names and hardpoint lists (shut-down).
void objdefs_free();
