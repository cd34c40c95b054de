// The terrain engine's configuration and placement records: planet types and
// their climates, planet definitions with their regions, MZONEs, scenes and
// craters, the object and scene templates and the placement list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>

// Copies text into a fixed name field, cutting it to fit with its terminator.
template <size_t N>
void pte_copy_name(char (&dst)[N], const char* src) {
    std::strncpy(dst, src ? src : "", N - 1);
    dst[N - 1] = '\0';
}

inline constexpr int kMaxTypeTextures = 16;
inline constexpr int kMaxClimates = 16;
inline constexpr int kMaxTextureHeights = 16;
inline constexpr int kMaxTreesPerSet = 16;
inline constexpr int kMaxFlocksPerSet = 32;

// A [treelist] line: its name, second name, sprite set (of the texture
// coordinate table) and height.
struct tree_type {
    char name[32] = {};
    int id = 0;
    char second_name[32] = {};
    int sprite_set = 0;
    float height = 0.0f;
};

// A [flocklist] line: its names and the line's values 2 to 10 as read.
struct flock_type {
    char name[32] = {};
    int id = 0;
    char second_name[32] = {};
    int value2 = 0;
    float values3[3] = {};
    int values6[5] = {};
};

struct tree_set {
    uint8_t textures[16] = {};
    uint8_t texture_count = 0;
    int tree_types[kMaxTreesPerSet] = {};  // indices into the tree type list
    uint8_t tree_type_count = 0;
    int density = 0;
};

struct flock_set {
    int flock_types[kMaxFlocksPerSet] = {};  // indices into the flock type list
    uint8_t flock_type_count = 0;
};

struct climate_record {
    char name[16] = {};
    uint8_t range_low = 0, range_high = 0;
    uint8_t texture_heights[kMaxTextureHeights] = {};
    int texture_height_count = 0;
    float scale = 0.0f;
    int cloud = 0;
    uint8_t base = 0;
    uint8_t water = 0;
    uint8_t tint[3] = {};
    uint8_t weather_low = 0, weather_high = 0;
    std::deque<tree_set> tree_sets;
    std::deque<flock_set> flock_sets;
};

struct planet_type {
    int gaseous = 0;
    char name[16] = {};
    uint8_t has_fog_table = 0;
    char fog_table[16] = {};
    char cloud_map[16] = {};
    uint8_t has_cloud_map = 0;
    char water_map[16] = {};
    char water_map2[16] = {};
    uint8_t has_water_map = 0;
    float cloud_value_a = 0.0f, cloud_value_b = 0.0f;
    int cloud_count = 0;
    char transition_mask[16] = {};
    int texture_count = 0;
    char texture_names[kMaxTypeTextures][16] = {};
    char texture_texts[kMaxTypeTextures][16] = {};
    int texture_values_a[kMaxTypeTextures] = {};
    int texture_values_b[kMaxTypeTextures] = {};
    int climate_count = 0;
    climate_record climates[kMaxClimates];
};

struct weather_row {
    char name[32] = {};
    uint8_t level = 0;
    uint8_t value2 = 0;
    uint8_t cloud = 0;
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t rain = 0;
    uint8_t snow = 0;
    uint8_t value9 = 0;
    int value10 = 0, value11 = 0;
};

struct pte_region {
    char race[32] = {};
    char caste[32] = {};
    char third[32] = {};
    int first_column = 0, first_row = 0, last_column = 0, last_row = 0;
    int index = 0;
};

struct scene_template;

struct scene_record {
    int id = 0;
    double x = 0.0, z = 0.0;  // planet coordinates of the scene origin
    char race[32] = {};
    char caste[32] = {};
    scene_template* templ = nullptr;
};

struct mzone_record {
    int id = 0;
    char name[32] = {};
    pte_region* region = nullptr;
    int column = 0, row = 0;
    std::deque<scene_record> scenes;
};

struct crater_record {
    int id = 0;
    int cell_x = 0, cell_z = 0;
    double x = 0.0, z = 0.0;
    int radius = 0;  // in cells
    float low_x = 0, low_z = 0, high_x = 0, high_z = 0;
};

struct planet_def {
    char name[16] = {};
    char sky_plane[16] = "Skyplane";
    int index = 0;
    uint8_t gaseous = 0;
    uint8_t destroyed = 0;
    planet_type* type = nullptr;
    int size = 0;
    uint8_t tint[3] = {};
    int water_level = 0;
    uint8_t clouds = 1;
    char height_map[16] = {};
    int negate_height_map = 0;
    uint8_t has_planet_height_map = 0;
    char planet_height_map[16] = {};
    int negate_planet_height_map = 0;
    std::deque<mzone_record> mzones;
    std::deque<pte_region> regions;
    std::deque<crater_record> craters;
    int day_length = 1440;
    int fog = 0;
    int fog_colour = 0;
    char planet_bitmap[16] = {};
};

// pteObjects.ini: only the name means anything to the engine.
struct pte_object_type {
    char name[32] = {};
    int id = 1;
    uint8_t type = 0;
    uint8_t object_class = 0;
    int size = 0;
    float extents[4] = {-40.0f, -40.0f, 40.0f, 40.0f};
};

struct scene_object {
    float x = 0, y = 0, z = 0;
    float angle_a = 0, angle_b = 0, angle_c = 0;
    int ground_texture = 0;
    int ground_flag = 0;
    int index = 0;
    int placement_index = -1;
    pte_object_type* object_type = nullptr;
};

struct scene_ground_texture {
    int8_t column = 0;
    int8_t row = 0;
    uint8_t texture = 0;
    uint8_t flatten = 0;
};

struct scene_template {
    int id = 0;
    uint8_t not_a_base = 1;
    int use_count = 0;
    int flags = 0;  // 1: may stand below water level
    char name[32] = {};
    char display_name[32] = {};
    float start[6] = {};
    double z_min = -100, x_min = -100, z_max = 100, x_max = 100;
    std::deque<scene_ground_texture> ground_textures;
    std::deque<scene_object> objects;
};

inline constexpr int kMaxPlacements = 256;

struct object_placement {
    const char* name = nullptr;
    double x = 0.0, height = 0.0, z = 0.0;
    float angle_a = 0, angle_b = 0, angle_c = 0;
    int id = 0;
    uint8_t flag = 0;
    pte_region* region = nullptr;
};
