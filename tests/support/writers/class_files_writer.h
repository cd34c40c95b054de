// Writers for the two class files: "objclass.dat" (the named class hierarchy
// with its typed class variables) and "objdefs.dat" (213-byte class records,
// their name table and the dud class trailer). Little-endian, byte-exact.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// One class variable as the file stores it.
struct class_var {
    int16_t kind = 1;
    int32_t number = 0;               // kinds 1, 5; class number (1-based) for kind 7
    std::string text;                 // kind 6
    std::vector<class_var> elements;  // kinds 2 and 4
    std::vector<int16_t> enums;       // kind 3

    static class_var i16(int16_t v);
    static class_var i32(int32_t v);
    static class_var string(std::string s);
    static class_var class_ref(int16_t number);
    static class_var list(std::vector<class_var> items);
    static class_var structure(std::vector<class_var> members);
    static class_var enum_list(std::vector<int16_t> values);
    // A list of {count, class} structures: the loadout and carried-craft shape (tags 3, 4).
    static class_var loadout(std::vector<std::pair<int16_t, int16_t>> count_and_class);
    // A list of structures whose member 1 is the class: the gun and turret shape (tags 1, 2).
    static class_var mounts(std::vector<int16_t> shot_classes);
};

struct class_entry {
    std::string name;                 // empty: written with length 0
    int16_t id = 0;
    int16_t concrete_index = 0;       // 0: abstract
    std::vector<int16_t> parents;     // 1-based class numbers
    std::vector<std::pair<int16_t, class_var>> variables;
    int16_t end_tag = -1;             // any negative value ends the list
};

std::string objclass_bytes(const std::vector<class_entry>& classes);

// The fields of a class record that the game reads.
struct class_record {
    int32_t damage = 0;
    double eye_point[3] = {0, 0, 0};
    int32_t lifetime = 0;
    int32_t shields = 0;
    int32_t hull = 0;
    int16_t category = 0;
    uint32_t flags = 0;
    int32_t value = 0;
    int32_t respawn_time = 0;
    float base_height = 0.0f;
    float floor = 0.0f;
    float ceiling = 0.0f;
    float speed_blend = 0.0f;
    float acceleration = 0.0f;
    int32_t min_speed = 0;
    int32_t top_speed = 0;
    int32_t cruise_speed = 0;
    int32_t launch_speed = 0;
    int32_t transit_time = 0;
    int32_t jump_recharge = 0;
    int32_t spin_rate[3] = {0, 0, 0};
    float max_yaw_rate = 0.0f;
    float max_roll_rate = 0.0f;
    float max_pitch_rate = 0.0f;
    float surface_physics = 0.0f;
    int32_t dock_param = 0;
    int32_t weapon_range = 0;
    int32_t reload_ms = 0;
    int32_t tube_reload_ms = 0;
    int32_t lock_time_ms = 0;
    float arrival_range = 0.0f;
    float range_low = 0.0f;
    float range_high = 0.0f;
    uint8_t weapon_kind = 0;
    int16_t turret_count = 0;
    int16_t gun_count = 0;
    int16_t tube_count = 0;
    int16_t bay_count = 0;
    int16_t pod_count = 0;
    int32_t beam_kind = -1;
    float gun_beam_scale = -1.0f;
    float turret_beam_scale = -1.0f;
    // What the file holds in the pointer slots (the loader overwrites it).
    uint32_t pointer_slot_fill = 0;
};

std::string class_record_bytes(const class_record& r);

struct objdef_entry {
    class_record record;
    std::string model_file;
    std::string display_name;
    uint32_t type_code = 0;
};

std::string objdefs_bytes(const std::vector<objdef_entry>& entries, uint16_t dud_class);

}  // namespace test_support
