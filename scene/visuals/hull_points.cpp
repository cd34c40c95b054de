#include "scene/visuals/hull_points.h"

#include <new>

#include "engine/gfx/math/kv_matrix.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "shell/fatal_error.h"
#include "world/regions/object_group.h"

namespace {

constexpr int kMaxNodeDepth = 64;

// The first check that holds, in this order, takes the vertex.
void take_vertex(vec3d* p, const vec3d& v) {
    if (v.x > p[0].x) p[0] = v;
    else if (v.x < p[1].x) p[1] = v;
    else if (v.y > p[2].y) p[2] = v;
    else if (v.y < p[3].y) p[3] = v;
    else if (v.z > p[4].z) p[4] = v;
    else if (v.z < p[5].z) p[5] = v;
    else p[6] = v;
}

// Children are placed in their parent by their own matrices, so a model
// built of parts gives points on its real hull.
void walk(vec3d* points, const kvModel& node, const kvMatrix& matrix, int depth) {
    if (depth < kMaxNodeDepth)
        for (int i = 0; i < node.GetChildCount(); ++i) {
            const kvModel* child = node.GetChild(i);
            if (!child) continue;
            kvMatrix local, base;
            child->GetLocalMatrix(local);
            child->GetBaseMatrix(base);
            walk(points, *child, matrix.Multiply(base.Multiply(local)), depth + 1);
        }
    const kvMesh* mesh = node.GetMesh();
    if (!mesh) return;
    // A damaged header must not make the walk read past the stored positions.
    const size_t stored = mesh->packed_positions.empty() ? mesh->positions.size() / 3 : mesh->packed_positions.size();
    const size_t count = mesh->vertex_count < stored ? mesh->vertex_count : stored;
    for (size_t v = 0; v < count; ++v) {
        const kvVector p = matrix.Transform(mesh->SourcePosition(static_cast<uint32_t>(v)));
        take_vertex(points, vec3d(p.z, -p.x, p.y));
    }
}

}  // namespace

const vec3d* model_hull_points(object_group* g, const kvModel* model) {
    if (!g) return nullptr;
    if (!g->hull_points) {
        g->hull_points = new (std::nothrow) vec3d[kHullPoints]();
        if (!g->hull_points) fatal_out_of_memory("G2d", __LINE__);
        if (model) walk(g->hull_points, *model, kvMatrix(), 0);
    }
    return g->hull_points;
}
