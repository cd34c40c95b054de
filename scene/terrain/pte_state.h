// The terrain engine's one global state record: configuration tables, the
// loaded site, clock and weather, viewer and cell grid. Every engine
// operation reads and writes it on the main thread.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "scene/terrain/pte_records.h"

inline constexpr int kMzoneUnits = 204800;  // one MZONE cell (a tile): 256 cells
// The largest planet (MZONE cells a side, a multiple of 4) whose width in world
// units an int still holds.
inline constexpr int kPlanetSizeMax = 2147483647 / kMzoneUnits / 4 * 4;
inline constexpr int kCellUnits = 800;
inline constexpr int kGridCells = 256;
inline constexpr int kSiteMapSize = 1024;
inline constexpr int kPlanetMapWidth = 512;
inline constexpr int kPlanetMapHeight = 256;
inline constexpr int kMaxDecals = 32;
inline constexpr int kMaxCraterSlots = 32;
inline constexpr int kCraterProfileBytes = 32768;
inline constexpr int kMaxActiveCraters = 32;
inline constexpr int kTokenSlots = 64;
inline constexpr int kTokenChars = 64;

// The elements of pte_tables: zero until set, see there.
struct ground_texture {
    int texture;
    int unused;
    int texture_copy;
    int tile_colours[16];
    char name[16];
    int value;
    int bump_texture;
    uint8_t heights[32 * 32];
    uint8_t features[32 * 32];
};

struct pte_cell {
    int colour;
    uint8_t texture;
    uint8_t variation;
    int8_t roughness;
    float height;
    uint8_t flat;
    uint8_t water_edge;
    uint8_t site_layer;
    uint8_t spare;
};

struct climate_table_row {
    float scale = 0.0f;
    float water = 0.0f;
    int texture_heights[kMaxTextureHeights] = {};
};

struct decal_name {
    char name[32] = {};
    int texture = 0;
};

struct crater_slot {
    char name[32];
    uint8_t data[kCraterProfileBytes];
};

// The state's large tables, several megabytes. The state lives in static
// storage, which starts zero: its first construction leaves these as they
// are, so the program touches their pages when it uses them, not before
// main. pte2InitState clears them.
struct pte_tables {
    pte_tables() {}  // leaves the storage as it is
    void clear();

    crater_slot crater_slots[kMaxCraterSlots];
    uint8_t site_heights[kSiteMapSize * kSiteMapSize];
    uint8_t planet_heights[kPlanetMapWidth * kPlanetMapHeight];
    ground_texture ground_textures[256];
    // Cell grid round the viewer, indexed [x][z].
    pte_cell cells[kGridCells][kGridCells];
    uint32_t terrain_map[kGridCells * kGridCells];  // row z, column x
    uint32_t land_mask[kGridCells * kGridCells];
};

struct pte_state_t : pte_tables {
    // Configuration tables.
    std::vector<planet_type> planet_types;
    std::vector<planet_def> planet_defs;
    std::vector<weather_row> weather_rows;
    int weather_row_count = 12;  // capacity of the first weather table
    decal_name decal_names[kMaxDecals];
    int decal_count = 0;
    int crater_slot_count = 0;
    int site_texture_count = 0;
    std::deque<pte_object_type> object_types;
    std::deque<scene_template> scene_templates;
    // Tree and flock types by name; the vegetation layer keeps their other values.
    std::vector<std::string> tree_types;
    std::vector<std::string> flock_types;
    std::vector<tree_type> tree_type_records;
    std::vector<flock_type> flock_type_records;

    // Token store of the configuration reader.
    char tokens[kTokenSlots][kTokenChars] = {};
    int token_count = 0;

    // Loaded site.
    planet_def* current_planet = nullptr;
    int current_planet_index = 0;
    planet_type* current_type = nullptr;
    char site_name[64] = {};
    int planet_size = 0;
    int planet_width = 0;
    int ground_texture_count = 0;
    uint8_t special_textures[4] = {255, 0, 0, 0};
    int tint[3] = {};
    int water_level = 0;
    bool site_loaded = false;
    uint32_t site_loads = 0;  // whole sites read since start: each costs the site's files
    uint8_t load_mode = 1;
    bool built = false;
    bool has_climates = false;
    bool cloud_layer_present = false;
    bool water_pass_present = false;

    // Clock, light and weather.
    int day_length = 1440;
    int time_of_day = 0;
    int local_time = 0;
    int latitude_band = 0;
    int darkness = 0;
    int climate_tint[3] = {255, 255, 255};
    uint8_t climate_weather_low = 0, climate_weather_high = 0;
    const std::deque<tree_set>* climate_tree_sets = nullptr;
    int texture_height_count = 0;
    climate_table_row climate_tables[256];
    int light_refresh_countdown = 0;
    int last_darkness = -1, last_latitude_band = -1, last_local_time = -1;
    int weather = -1;
    uint8_t rain = 0, snow = 0;
    uint8_t weather_tint[3] = {};
    uint8_t weather_cloud = 0;
    bool drift_enabled = true;
    float drift_rate = 0.3f;
    float drift_value = -1.0f;
    int drift_target = -1;
    int forecast = 0;
    float drift_hold = 0.0f;
    int last_clock = 0;
    bool last_clock_known = false;
    uint32_t light_colour = 0;

    // Rebuild flags: set by site loading, craters and the clock; cleared
    // after the ground has been rebuilt.
    uint8_t rebuild_request = 0;
    uint8_t rebuild_pending = 0;

    // Viewer.
    double origin_x = 0.0, origin_z = 0.0;
    int tile_x = 0, tile_z = 0;
    float viewer_x = 0.0f, viewer_y = 0.0f, viewer_z = 0.0f;
    int viewer_cell_x = 0, viewer_cell_z = 0;
    int world_cell_x = 0, world_cell_z = 0;
    float cell_base_x = 0.0f, cell_base_z = 0.0f;
    float cell_offset_x = 0.0f, cell_offset_z = 0.0f;
    int site_x = 0, site_z = 0;
    float viewer_step[3] = {};
    float ground_height = 0.0f;
    bool grass_replace_request = false;  // a re-centre: the grass is placed afresh
    int frame_time = 0, previous_frame_time = 0;
    bool frame_time_known = false;

    int grid_origin_x = 0, grid_origin_z = 0;
    int grid_last_a = -1000, grid_last_b = -1000;
    int grid_site_x = 0, grid_site_z = 0;
    int grid_latitude_band = 0;
    long cells_built = 0;  // a running count, for the rebuild figures

    // Craters near the viewer.
    crater_record* active_craters[kMaxActiveCraters] = {};
    int active_crater_count = 0;

    // Object placement list.
    object_placement placements[kMaxPlacements];
    int placement_count = 0;

    // Renderer settings that the ground reads.
    int detail_mode = 2;
    int view_radius = 12;
    uint8_t terrain_enabled = 1;

    // Texture-coordinate table: 21 sets x 4 orientations x 4 corners of (u, v).
    float uv_table[21][4][4][2] = {};
};

extern pte_state_t& pte_state;

// Puts the whole record back to its initial values (program start).
void pte2InitState();
// Fills `uv_table`.
void pte2BuildTileUV();
