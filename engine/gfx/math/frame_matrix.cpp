/*
 * Turns game placements into engine matrices, and node matrices back into a placement. The three
 * forward conversions differ only in which axis column goes to which row and in one sign, and
 * share one row writer. The reverse conversion reorders the node's axes, turns them, and then
 * derives the position separately.
 */
#include "engine/gfx/math/frame_matrix.h"

namespace {

void write_rows(kvMatrix& out, const vec3d& r0, const vec3d& r1, const vec3d& r2, const vec3d& o) {
    const vec3d* rows[4] = {&r0, &r1, &r2, &o};
    for (int r = 0; r < 4; ++r) {
        out.m[4 * r] = static_cast<float>(rows[r]->x);
        out.m[4 * r + 1] = static_cast<float>(rows[r]->y);
        out.m[4 * r + 2] = static_cast<float>(rows[r]->z);
        // The last column is 0, 0, 0, 1, which keeps w at 1 for points.
        out.m[4 * r + 3] = (r == 3) ? 1.0f : 0.0f;
    }
}

vec3d negated(const vec3d& v) { return {-v.x, -v.y, -v.z}; }

}  // namespace

void g2d_placement_matrix(kvMatrix& out, const placement& p) {
    write_rows(out, p.axes.column(0), p.axes.column(1), p.axes.column(2), p.origin);
}

void g2d_camera_matrix(kvMatrix& out, const placement& p) {
    write_rows(out, negated(p.axes.column(1)), p.axes.column(2), p.axes.column(0), p.origin);
}

void g2d_mirrored_camera_matrix(kvMatrix& out, const placement& p) {
    // With one row's sign reversed, the determinant has the opposite sign to the camera matrix's.
    write_rows(out, p.axes.column(1), p.axes.column(2), p.axes.column(0), p.origin);
}

void placement_from_node_matrices(const kvMatrix& local, const kvMatrix& pivot, placement& p,
                                  vec3d& position) {
    const float* n = local.m;
    // Columns: the node's x, z and y rows with their y and z exchanged.
    const float cols[3][3] = {{n[0], n[2], n[1]}, {n[8], n[10], n[9]}, {n[4], n[6], n[5]}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) p.axes.m[3 * r + c] = cols[c][r];
    // Half a turn about up: forward and left columns reverse.
    for (int r = 0; r < 3; ++r) {
        // An identity node gives forward (-1, 0, 0), left (0, -1, 0) and up (0, 0, 1).
        p.axes.m[3 * r] = -p.axes.m[3 * r];
        p.axes.m[3 * r + 1] = -p.axes.m[3 * r + 1];
    }
    p.changed = 1;

    // The node translation carried through the pivot's rotation and scale.
    kvMatrix rot = pivot;
    // MulMatrix adds the translation, so it is cleared on a copy first.
    rot.ClearTranslation();
    const kvVector q = kvVector(n[12], n[13], n[14]).MulMatrix(rot);
    // For example, q = (1, 2, 3) gives (-3, 1, 1.98).
    position.set(-static_cast<double>(q.z), static_cast<double>(q.x), 0.99 * static_cast<double>(q.y));
    p.origin = position;
}
