// Conversions between a game placement (x forward, y left, z up) and engine
// matrices (x right, y up, z forward). A model-space point (ex, ey, ez) is the
// game vector (ez, -ex, ey).
#pragma once
#include "engine/gfx/math/kv_matrix.h"
#include "engine/gfx/math/placement.h"

// Game-frame world matrix: rows forward, left, up, origin.
void g2d_placement_matrix(kvMatrix& out, const placement& p);
// Engine-frame matrix for cameras and engine-authored models: rows -left, up, forward, origin.
void g2d_camera_matrix(kvMatrix& out, const placement& p);
// As the camera matrix with the first row not negated (mirrored views).
void g2d_mirrored_camera_matrix(kvMatrix& out, const placement& p);

// The placement of an object standing at a model node, from the node's local
// and pivot matrices: the node's axes in game order turned half a turn about
// up, the point (-q.z, q.x, 0.99 q.y) with q the node translation through the
// pivot. Writes the axes, the origin and `position`; sets the changed flag.
void placement_from_node_matrices(const kvMatrix& local, const kvMatrix& pivot, placement& p,
                                  vec3d& position);
