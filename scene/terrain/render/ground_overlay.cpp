/*
 * Cuts ground quads along cell edges and the cell diagonal so that they can follow uneven ground,
 * then draws or places the pieces. Clipping works in a cell frame with x from 0 to 800 and z from
 * 0 down to -800, and afterwards sets the vertices to the ground height. The overlay round the
 * viewer is cut afresh at each draw. Decals are cut once, and an update copies the cached pieces
 * and moves them to their cell.
 */
#include "scene/terrain/render/ground_overlay.h"

#include <algorithm>
#include <string>

#include "engine/gfx/gfx.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/render/device_states.h"
#include "scene/terrain/render/draw_passes.h"
#include "scene/terrain/render/terrain_render.h"
#include "scene/terrain/render/terrain_textures.h"
#include "scene/terrain/viewer.h"

ground_overlay_t ground_overlay;

namespace {

constexpr float kCell = 800.0f;
constexpr uint32_t kOverlayGrey = 0xFF5F5F5Fu;
constexpr int kMaxVisibleDecals = 32;

overlay_vertex lerp(const overlay_vertex& a, const overlay_vertex& b, float f) {
    // Starting from a copy of a means the colour is a's own; only position and texture coordinates
    // are interpolated.
    overlay_vertex v = a;
    v.x = a.x + (b.x - a.x) * f, v.y = a.y + (b.y - a.y) * f, v.z = a.z + (b.z - a.z) * f;
    v.u = a.u + (b.u - a.u) * f, v.v = a.v + (b.v - a.v) * f;
    v.s = a.s + (b.s - a.s) * f, v.t = a.t + (b.t - a.t) * f;
    return v;
}

// The point of edge a-b where x (or z) reaches the value.
overlay_vertex at_x(const overlay_vertex& a, const overlay_vertex& b, float x) { return lerp(a, b, (x - a.x) / (b.x - a.x)); }
// The edge's ends must differ in z, or the divisor is zero; at_x needs the same of x.
overlay_vertex at_z(const overlay_vertex& a, const overlay_vertex& b, float z) { return lerp(a, b, (z - a.z) / (b.z - a.z)); }

void add_fan(clipped_quad& q, const std::vector<overlay_vertex>& fan) {
    const int f = q.fans++;
    // The second fan starts where the first ends, so the vertices stay packed and can be walked as
    // one run.
    q.first[f] = f == 0 ? 0 : q.vertex_count[0];
    q.vertex_count[f] = static_cast<int>(fan.size());
    q.triangles[f] = static_cast<int>(fan.size()) - 2;
    std::copy(fan.begin(), fan.end(), q.vertices + q.first[f]);
}

// Zero on the line from corner (0, 0) to (800, -800), with opposite signs on its two sides.
float side_of_diagonal(const overlay_vertex& v) { return v.x + v.z; }

}  // namespace

void pte2InitGroundOverlay() {
    const float xs[4] = {-20, 20, 20, -20}, zs[4] = {20, 20, -20, -20};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1}, ss[4] = {0, 20, 20, 0}, ts[4] = {0, 0, 20, 20};
    for (int k = 0; k < 4; ++k) ground_overlay.overlay[k] = {xs[k], 0.1f, zs[k], kOverlayGrey, us[k], vs[k], ss[k], ts[k]};
}

clipped_quad pte2ClipToCell(const overlay_vertex quad[4]) {
    clipped_quad q;
    const overlay_vertex &a = quad[0], &b = quad[1], &c = quad[2], &d = quad[3];
    const bool cross_x = a.x < 0 || b.x > kCell;
    const bool cross_z = a.z > 0 || c.z < -kCell;
    // One edge per axis is handled, so a quad must not cross two opposite cell edges. With a.x =
    // -10 and b.x = 30 the edge is 0 and the cut lies a quarter of the way from a to b.
    const float x_edge = a.x < 0 ? 0.0f : kCell, z_edge = a.z > 0 ? 0.0f : -kCell;
    if (cross_x && cross_z) {
        // Round the point where both cell edges cross, so that no triangle spans either.
        const overlay_vertex top = at_x(a, b, x_edge), bottom = at_x(d, c, x_edge);
        const overlay_vertex right = at_z(b, c, z_edge), left = at_z(a, d, z_edge);
        const overlay_vertex centre = at_z(top, bottom, z_edge);
        add_fan(q, {centre, top, b, right, c, bottom, d, left, a, top});
    } else if (cross_x) {
        const overlay_vertex top = at_x(a, b, x_edge), bottom = at_x(d, c, x_edge);
        add_fan(q, {top, b, c, bottom, d, a});
    } else if (cross_z) {
        const overlay_vertex right = at_z(b, c, z_edge), left = at_z(a, d, z_edge);
        add_fan(q, {right, c, d, left, a, b});
    } else {
        // Corners on both sides of the diagonal: cut along it.
        const overlay_vertex corners[4] = {a, b, c, d};
        std::vector<overlay_vertex> near_side, far_side;
        for (int k = 0; k < 4; ++k) {
            const overlay_vertex &p = corners[k], &n = corners[(k + 1) % 4];
            const float sp = side_of_diagonal(p), sn = side_of_diagonal(n);
            (sp <= 0 ? near_side : far_side).push_back(p);
            if ((sp < 0 && sn > 0) || (sp > 0 && sn < 0)) {
                // The fraction is where the side value reaches zero: from -10 to 30 it is -10 /
                // -40 = 0.25. Both halves get the point, so they meet without a gap.
                const overlay_vertex cut = lerp(p, n, sp / (sp - sn));
                near_side.push_back(cut);
                far_side.push_back(cut);
            }
        }
        // A quad wholly on one side leaves the other list empty and stays a single fan.
        if (near_side.size() < 3 || far_side.size() < 3) {
            add_fan(q, {a, b, c, d});
        } else {
            if (near_side.size() < far_side.size()) std::swap(near_side, far_side);
            add_fan(q, near_side);
            add_fan(q, far_side);
        }
    }
    const pte_state_t& s = pte_state;
    const int total = q.vertex_count[0] + q.vertex_count[1];
    for (int i = 0; i < total; ++i) {
        overlay_vertex& v = q.vertices[i];
        // Heights are read after cutting, so the new points get their own ground height instead of
        // an interpolated one. World z runs against v.z, hence the minus.
        v.y = pte2GroundHeight(static_cast<float>(s.viewer_cell_x) * kCell + v.x,
                               static_cast<float>(s.viewer_cell_z) * kCell - v.z) + 0.05f;
    }
    return q;
}

void pte2DrawGroundOverlay() {
    const pte_state_t& s = pte_state;
    if (!g_gfx || !terrain_render.ground_overlay || s.detail_mode == 2) return;
    overlay_vertex quad[4];
    for (int k = 0; k < 4; ++k) {
        quad[k] = ground_overlay.overlay[k];
        quad[k].x += s.cell_offset_x;
        quad[k].z = ground_overlay.overlay[k].z - s.cell_offset_z;
        // s and t advance by one per 2 units, just as they do across the quad (20 over 40 units).
        // Their pattern therefore stays fixed to the ground while u and v travel with the viewer.
        quad[k].s = s.cell_offset_x / 2 + ground_overlay.overlay[k].s;
        quad[k].t = s.cell_offset_z / 2 + ground_overlay.overlay[k].t;
    }
    const clipped_quad q = pte2ClipToCell(quad);
    pte2SetRenderStates(8);
    pte2BindTexture(s.ground_textures[254].texture, 0);
    pte2BindTexture(s.ground_textures[255].texture, 1);
    for (int f = 0; f < q.fans; ++f)
        g_gfx->DrawUserPrimitiveA(q.vertices + q.first[f], q.triangles[f], sizeof(overlay_vertex),
                                  kGfxVertexFvf[GfxVertex_2], kTriangleFan);
    ++ground_overlay.overlay_draws;
}

void pte2LoadDecalTextures() {
    for (int i = 0; i < pte_state.decal_count; ++i) {
        decal_name& d = pte_state.decal_names[i];
        d.texture = pte2LoadTextureAuto((std::string(d.name) + ".tga").c_str(), 0);
    }
}

void pte2UpdateDecals() {
    ground_overlay_t& g = ground_overlay;
    const pte_state_t& s = pte_state;
    g.visible.clear();
    for (decal_record& d : g.decals) {
        const int dx = d.cell_x - s.world_cell_x, dz = s.world_cell_z - d.cell_z;
        // The limits are strict: a range of 5 reaches 4 cells each way, and 0 hides the decal.
        if (!(-d.range < dx && dx < d.range && -d.range < dz && dz < d.range)) continue;
        if (static_cast<int>(g.visible.size()) >= kMaxVisibleDecals) break;
        d.visible_index = static_cast<int>(g.visible.size());
        g.visible.push_back(&d);
        // The cut is cached, so a changed quad needs is_clipped set back to false.
        if (!d.is_clipped) {
            d.clipped = pte2ClipToCell(d.quad);
            d.is_clipped = true;
        }
        // Starts again from the cached cut, since moving the placed vertices in place would add
        // the offset at each update.
        d.placed.assign(d.clipped.vertices, d.clipped.vertices + d.clipped.vertex_count[0] + d.clipped.vertex_count[1]);
        for (overlay_vertex& v : d.placed) v.x += kCell * dx, v.z += kCell * dz;
    }
}
