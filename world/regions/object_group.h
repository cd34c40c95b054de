// Object groups: the static content of a region or of a model (static
// objects, child groups, bounds), shared by name in the loaded-groups list,
// and the reader of the binary group files ("%s.3DC").
#pragma once
#include <cstdint>
#include <string>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct object_head;
struct region;
class kvModel;

inline constexpr uint32_t kGroupFileMagic = 0x0B6AD3D5;
inline constexpr int kGroupHeaderBytes = 84;   // the group header as stored in a file
inline constexpr int kGroupRecordBytes = 96;   // an embedded child's record: header plus 12 placeholder bytes
inline constexpr int kStaticObjectBytes = 194; // the common head of a world object as stored in a file
inline constexpr int kStaticIdLimit = 2048;    // ids at or above are bound to no region entry

// Group flag bits.
inline constexpr uint16_t kGroupFromInstances = 0x0001;
inline constexpr uint16_t kGroupRegistered = 0x0004;
inline constexpr uint16_t kGroupBoundsComputed = 0x0010;
inline constexpr uint16_t kGroupBoundsValid = 0x0020;

struct object_group {
    int16_t point_count = 0;
    int16_t object_count = 0;  // also counts the dynamics and shots of the region using the group
    int16_t child_count = 0;
    vec3d* points = nullptr;
    object_head* objects = nullptr;  // static object list, linked through next
    object_group** children = nullptr;
    vec3d corner_a;
    char* name = nullptr;
    vec3d corner_b;
    float radius = 0.0f;
    uint16_t group_flags = 0;
    object_group* next = nullptr;  // loaded-groups list, newest first
    object_group* prev = nullptr;
    kvModel* model = nullptr;

    // The static objects read from a file (common heads; their full part is
    // unused), freed with the group. Statics pushed into the list later by
    // other code are not the group's.
    dynamic* static_block = nullptr;
    int16_t static_block_count = 0;
    // Per child: 1 when the child is embedded in this group's file and freed
    // with it; shared children may be flushed before this group.
    uint8_t* child_embedded = nullptr;
    // The eight points the tractor beams reach for (scene drawing); null until computed.
    vec3d* hull_points = nullptr;
};

extern object_group* loaded_groups_head;  // newest
extern object_group* loaded_groups_tail;  // oldest

object_group* group_register(object_group* group);
// A registered group of that name (a trailing "C" dropped), else a load.
object_group* group_find_or_load(const char* file_name);
// `group_load`: the model of that name when one exists, else the group file
// read without a region (which keeps nothing: null).
object_group* group_load(const char* name);
// Reads a group file. With a region the group becomes the region's and is
// registered; a bad file is then fatal. Without a region the result is null.
object_group* group_load_file(const char* file_name, region* r);
// Why the last group file that group_load_file refused was refused.
const std::string& group_load_failure();
// Frees the oldest registered group; false when none is left.
bool group_flush();
// Installs the group finder, radius and name for the class set-up of new
// objects (start-up, once a data tree is mounted).
void group_install_seams();

// Groups built from models, bounds from model trees and the model instances
// of objects (through the models subsystem's seams).
//
// The first class record whose model file is that name (case aside), or -1.
int class_record_of_model(const char* model_file);
//
// The group of a model's instance list ("%s.3DG" scenes): one static per
// instance of a known class model, or null when the list has none.
object_group* group_create_from_model(const char* name);
// A registered group standing for one model (`group_load`'s model path): it
// owns the model and takes its radius.
object_group* group_wrap_model(const char* name, kvModel* model, float radius);
// The box of the group's model tree under transform, cached in points 0 and 1;
// false when the model gives no point.
bool group_node_bounds(object_group* g, const kvMatrix& transform);
// An object's box in game axes, cached in the object; false when it has none.
bool object_bounds(object_head* o, vec3d* min, vec3d* max);
void object_create_instance(object_head* o);
void object_release_instance(object_head* o);
