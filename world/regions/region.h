// Regions: the zones of the world (sectors of space, planet surfaces, null
// space), their entries from "connect.dat" and the cached routes between them.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

struct dynamic;
struct object_head;
struct projectile;
struct object_group;
struct placed_object;
struct hyperspace_node;
struct region;

// One numbered slot of a region's content: a static object, a jump
// connection, a planet and its surface, an asteroid field.
struct region_entry {
    void* debris = nullptr;  // 12-byte debris records, filled by the mission loader
    const char* label = "";
    const char* label2 = "";
    region** links = nullptr;  // link_count region pointers
    dynamic* static_object = nullptr;  // the group object bound to this entry
    uint32_t body_value = 0;  // planets: day length in minutes
    const char* body_type = "";
    uint8_t geometry[24] = {};
    int16_t link_count = 0;
    int16_t kind = 0;
    int16_t number = 0;
    int16_t value = 0;
    int16_t counter = 0;
    int16_t inner_percent = 0;
    int16_t outer_percent = 0;
    int16_t debris_count = 0;
    int16_t third_percent = 0;
    float radius = 0.0f;  // kinds 1-3, 10, 12: in units of 1,000,000 m
    uint8_t body_byte = 0;

    region* first_link() const { return link_count > 0 ? links[0] : nullptr; }
};

// Entry kinds.
inline constexpr int16_t kEntryPlanetFirst = 1;   // 1, 2, 3: large bodies; first link is their surface
inline constexpr int16_t kEntryPlanetLast = 3;
inline constexpr int16_t kEntryJumpA = 4;         // 4 and 6: connections that routes use
inline constexpr int16_t kEntryJumpB = 6;
inline constexpr int16_t kEntryAsteroidsA = 10;   // 10 and 12: asteroid fields
inline constexpr int16_t kEntryAsteroidsB = 12;

// Region flag word bits.
inline constexpr int16_t kRegionSearchMark = 0x01;
inline constexpr int16_t kRegionUpdate = 0x02;
inline constexpr int16_t kRegionNoAgWings = 0x08;
inline constexpr int16_t kRegionWatched = 0x10;
inline constexpr int16_t kRegionWeaponMoved = 0x40;

// A crater of planetary bombardment on a surface region, in terrain
// coordinates, newest first; the terrain stamps them again after a reload.
struct crater_node {
    crater_node* next = nullptr;
    double x = 0.0, z = 0.0;
    float radius = 0.0f;  // in terrain cells
};

inline constexpr int16_t kRegionPlanetDestroyed = 0x20;

struct region {
    region* next_loaded = nullptr;
    int16_t loaded = 0;
    int16_t index = 0;
    object_group* group = nullptr;
    dynamic* objects = nullptr;
    dynamic* objects_tail = nullptr;  // last of the object list: appending walks nothing
    uint32_t list_changes = 0;        // joins and leaves of the object list, counted
    bool cycle_check_due = false;     // joined since the last check of the list for a cycle
    // The first listed object with each script id, as of `script_ids_indexed`
    // list changes; rebuilt on demand (`region_first_with_script_id`).
    std::unordered_map<int16_t, dynamic*> first_by_script_id;
    uint32_t script_ids_indexed = ~0u;
    // The listed objects of each class category with their places in the
    // list, as of `categories_indexed` list changes (`region_objects_of_category`).
    std::unordered_map<int16_t, std::vector<std::pair<int, dynamic*>>> by_category;
    uint32_t categories_indexed = ~0u;
    // The listed objects that carry script code, in list order, as of
    // `scripted_indexed` list changes (the scripts' reports walk these).
    std::vector<dynamic*> scripted;
    uint32_t scripted_indexed = ~0u;
    projectile* projectiles = nullptr;  // shots in flight, grouped by class
    // Where a new shot joins `projectiles` without a walk: the first listed
    // shot of each class and the last one, valid while the list's head is
    // `shots_indexed_head` and `shots_indexed` holds (`region_add_sorted`).
    std::unordered_map<int16_t, projectile*> first_shot_of_class;
    projectile* last_shot = nullptr;
    projectile* shots_indexed_head = nullptr;
    bool shots_indexed = false;
    uint8_t surface = 0;   // 0 space; non-zero a planet surface
    uint8_t routing = 0;
    int16_t entry_count = 0;
    region_entry* entries = nullptr;
    int16_t object_count = 0;
    int16_t first_entry = 0;
    hyperspace_node* hyperspace_nodes = nullptr;  // transits begun in this region
    int16_t ag_count = 0;
    void* ag_records = nullptr;  // 24-byte AG records
    object_head* cursor = nullptr;  // of region_first_object / region_next_object
    int32_t cursor_phase = 0;
    const char* name = "";
    const char* display_name = "";
    const char* texts[3] = {"", "", ""};
    const char* surface_texts[3] = {"", "", ""};  // the third names the region's palette
    region* parent = nullptr;
    region_entry* link_entry = nullptr;
    int16_t flags = 0;
    placed_object* placed_objects = nullptr;
    void* asteroid_cells = nullptr;
    crater_node* craters = nullptr;
    // The summed detection bonus of the player's probes here, valid while
    // the object list has not changed since `probe_bonus_changes`.
    int32_t probe_bonus = 0;
    uint32_t probe_bonus_changes = ~0u;

    // The entry with global number n, or null.
    region_entry* entry_by_number(int n) const {
        const int i = n - first_entry;
        return i >= 0 && i < entry_count ? &entries[i] : nullptr;
    }
};

extern region* region_table;
extern int16_t region_count;
extern region* loaded_regions;
// The region the view shows; null when none.
extern region* viewed_region;
extern int16_t nulspace_index;

// Reads "connect.dat" (or the given name) into the region table; a missing
// file or one without the null-space region is fatal (exit code 1).
void connect_load(const char* file_name);
// Frees the region table (shut-down and tests).
void connect_free();
// Frees a region's crater list.
void region_free_craters(region* r);
const char* region_name(const region* r);
void region_clear_search_marks();
