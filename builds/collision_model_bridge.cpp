#include "builds/collision_model_bridge.h"

#include "engine/gfx/math/kv_matrix.h"
#include "engine/model/mesh.h"
#include "engine/model/model.h"
#include "motion/collision.h"
#include "motion/seams.h"
#include "motion/surface_query.h"

namespace {

bool box_valid(const kvVector& lo, const kvVector& hi) { return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z; }

// Both ends lie beyond the same face of the box.
bool wholly_outside(const kvVector& s, const kvVector& e, const kvVector& lo, const kvVector& hi) {
    return (s.x < lo.x && e.x < lo.x) || (s.x > hi.x && e.x > hi.x) || (s.y < lo.y && e.y < lo.y) ||
           (s.y > hi.y && e.y > hi.y) || (s.z < lo.z && e.z < lo.z) || (s.z > hi.z && e.z > hi.z);
}

// The box as 12 outward triangles, each met from its front only; the first
// one met ends the test.
bool box_hit(const kvVector& s, const kvVector& e, const kvVector& lo, const kvVector& hi, float& t_best) {
    const kvVector c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    static const int tri[12][3] = {{0, 1, 2}, {0, 2, 3}, {3, 2, 6}, {3, 6, 7}, {1, 5, 6}, {1, 6, 2},
                                   {6, 5, 4}, {7, 6, 4}, {4, 0, 3}, {7, 4, 3}, {1, 0, 4}, {1, 4, 5}};
    static const kvVector normal[6] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}};
    const kvVector d = e.Sub(s);
    for (int i = 0; i < 12; ++i) {
        const kvVector& n = normal[i / 2];
        const float facing = d.Dot(n);
        if (!(facing < 0.0f)) continue;
        const kvVector& a = c[tri[i][0]];
        const kvVector& b = c[tri[i][1]];
        const kvVector& k = c[tri[i][2]];
        const float t = n.Dot(a.Sub(s)) / facing;
        if (!(t >= 0.0f) || !(t_best <= 0.0f || t <= t_best)) continue;
        const kvVector p = s.Add(d.Scale(t));
        // Inside by the three edge tests: the point lies on the same side of
        // every edge. The table winds its triangles against their outward
        // normals, so a test for the normal's side alone was never met and
        // craft flew through every hull tested by its box.
        const kvVector e0 = b.Sub(a).Cross(p.Sub(a)), e1 = k.Sub(b).Cross(p.Sub(b)), e2 = a.Sub(k).Cross(p.Sub(k));
        const float s0 = e0.Dot(n), s1 = e1.Dot(n), s2 = e2.Dot(n);
        const bool inside = (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) || (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f);
        if (!inside) continue;
        t_best = t;
        collision_face = i * 3;
        collision_normal = n;
        return true;
    }
    return false;
}

// The triangles the mesh draws: its index list over the built vertices (the
// face list read from the file is freed once the buffers are built).
size_t triangle_count(const kvMesh& mesh) { return mesh.indices.size() / 3; }

bool mesh_hit(const kvMesh& mesh, const kvVector& s, const kvVector& e, float& t_best) {
    const size_t vertices = mesh.vertices.size();
    const float o[3] = {s.x, s.y, s.z};
    const kvVector dv = e.Sub(s);
    const float d[3] = {dv.x, dv.y, dv.z};
    bool hit = false;
    for (size_t i = 0; i < triangle_count(mesh); ++i) {
        const uint16_t* v = &mesh.indices[i * 3];
        if (v[0] == v[1] || v[1] == v[2]) continue;
        if (v[0] >= vertices || v[1] >= vertices || v[2] >= vertices) continue;
        const float* c0 = mesh.vertices[v[0]].pos;
        const float* c1 = mesh.vertices[v[1]].pos;
        const float* c2 = mesh.vertices[v[2]].pos;
        float t = 0.0f, u = 0.0f, w = 0.0f;
        if (!crash_segment_triangle(o, d, c0, c1, c2, &t, &u, &w)) continue;
        if (!(t >= 0.0f && t <= 1.0f) || !(t_best <= 0.0f || t <= t_best)) continue;
        t_best = t;
        collision_face = static_cast<int>(i * 3);
        const kvVector p0(c0[0], c0[1], c0[2]), p1(c1[0], c1[1], c1[2]), p2(c2[0], c2[1], c2[2]);
        collision_normal = p1.Sub(p0).Cross(p2.Sub(p1));
        hit = true;
    }
    return hit;
}

bool segment_mesh(kvModel* node, float& t_best, const kvVector& start, const kvVector& end, bool use_boxes,
                  float margin) {
    if (!node) return false;
    kvMatrix local, inverse;
    node->GetLocalMatrix(local);
    inverse.Inverse(local);
    const kvVector s = start.MulMatrix(inverse), e = end.MulMatrix(inverse);
    if (use_boxes) {
        kvVector lo, hi;
        node->GetBounds(lo, hi);
        if (!box_valid(lo, hi)) node->GetMeshBounds(lo, hi);
        if (!box_valid(lo, hi)) return false;
        const kvVector grow(margin, margin, margin);
        lo = lo.Sub(grow);
        hi = hi.Add(grow);
        if (wholly_outside(s, e, lo, hi)) return false;
        return box_hit(s, e, lo, hi, t_best);
    }
    bool hit = false;
    const kvMesh* mesh = node->GetMesh();
    if (mesh && triangle_count(*mesh) > 2) {
        kvVector lo, hi;
        node->GetMeshBounds(lo, hi);
        if (!box_valid(lo, hi) || !wholly_outside(s, e, lo, hi)) hit = mesh_hit(*mesh, s, e, t_best);
    }
    for (int i = 0; i < node->GetChildCount(); ++i)
        hit = segment_mesh(node->GetChild(i), t_best, s, e, false, 0.0f) || hit;
    return hit;
}

bool model_bounds(kvModel* model, kvVector* lo, kvVector* hi) {
    model->GetBounds(*lo, *hi);
    return box_valid(*lo, *hi) && (lo->x != hi->x || lo->y != hi->y || lo->z != hi->z);
}

}  // namespace

void install_collision_model_bridge() {
    seam_crash_segment_mesh = segment_mesh;
    seam_model_bounds = model_bounds;
}
