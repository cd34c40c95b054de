// Hardpoints from model tags: where guns, turrets, missile tubes, launch bays,
// pods and the cockpit sit, read once per class from the first model of the
// class; and the axes of a mount from its direction.
#pragma once
#include <cstdint>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/placement.h"
#include "world/class_db.h"

struct dynamic;
struct model_node;

// Tag kinds.
inline constexpr int kTagPod = 2;
inline constexpr int kTagMissile = 3;
inline constexpr int kTagShip = 4;
inline constexpr int kTagTurret = 6;
inline constexpr int kTagCockpit = 7;
inline constexpr int kTagGun = 8;
inline constexpr int kTagSingleFrame = 9;
inline constexpr int kTagContrail = 10;

// The tag point (x, y, z, 1) through the matrix, as the world model's axes (z', -x', y').
void tag_point_to_world(vec3d* out, const kvVector& point, const kvMatrix& matrix);
// Adds the number of tags of the kind in the node's subtree.
void model_tag_count(int kind, int16_t* count, const model_node* node);
// One hardpoint per matching tag of the subtree, depth first (a node's own tags
// before its children's); the cursor advances past them.
void model_tag_collect(int kind, hardpoint** cursor, const model_node* node, const kvMatrix& matrix, const dynamic* d);
// The name of the first named tag of the kind in the node's subtree, depth
// first (a node's own tags before its children's); null when none.
const char* model_tag_first_name(int kind, const model_node* node);
// The first tag of the kind in the node's own list, both points converted.
bool model_tag_points(const model_node* node, vec3d* first, vec3d* second, int kind, const kvMatrix& matrix);
// Replaces the class list's count and entries by the model's tags of the kind.
void class_hardpoints_from_model(int kind, int16_t* count, hardpoint** list, dynamic* d);
// Three unit axes, the first along the direction.
void basis_from_direction(mat3* axes, const vec3d& direction);
// The root node of the object's model, or null.
model_node* dynamic_model_root(dynamic* d);
// The turret node's descendants, depth first (each child, then its own
// descendants), at most max of them: the nodes a turning turret carries.
int model_mount_descendants(const model_node* turret, model_node** out, int max);
