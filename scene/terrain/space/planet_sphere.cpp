/*
 * Builds and owns the sphere meshes that planets are drawn with, one per detail level, along with
 * the ring and flat bitmaps and a small cache of planet textures. planet_init makes whatever is
 * missing and can be called before every draw; it fills a mesh from planet_sphere_points, adds the
 * ring vertices behind them and builds the device buffers. planet_rings_rebuild later moves only
 * those ring vertices. The texture cache keeps bitmaps and owners in parallel arrays, newest
 * first, and its user writes the owner after a load.
 */
#include "scene/terrain/space/planet_sphere.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/texture_decode.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/model/mesh.h"
#include "shell/fatal_error.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/region.h"

kvMesh* planet_meshes[kPlanetLods] = {};
bitmap* planet_flat_bitmap = nullptr;
bitmap* planet_ring_bitmap = nullptr;
bitmap* planet_texture_bitmaps[kPlanetTextureSlots] = {};
// Same index as the bitmap above; null means that no region entry has claimed the slot.
const region_entry* planet_texture_owners[kPlanetTextureSlots] = {};
int planet_ring_inner = 0, planet_ring_outer = 0;
// The inner circle's points first, then the outer's, kPlanetRingSegments apart.
kvVector planet_ring_points[kPlanetRingVertices];
int planet_player_lod = 0;

namespace {

// Finest level first. Each count must be even: rows grow up to row n / 2 and shrink after it, and
// the triangle counts in planet_mesh_fill depend on that middle row.
constexpr int kBands[kPlanetLods] = {40, 32, 28, 24, 20, 18, 16, 14};
constexpr float kMeshBound = 1420000.0f;
constexpr uint32_t kMaterialGrey = 0xff3f3f3f;
constexpr int kRingSize = 128;
constexpr size_t kMaxTextureName = 35;

bool g_slots_watched = false;

// The bitmap module clears our slots when it frees what they point at.
void watch_slots_once() {
    if (g_slots_watched) return;
    bitmap_watch_slots(planet_texture_bitmaps, kPlanetTextureSlots);
    bitmap_watch_slots(&planet_flat_bitmap, 1);
    g_slots_watched = true;
}

double fixed_to_double(fixed_point v) { return double(v) / double(kFixedOne); }

// Cosine and sine of a 16-bit binary angle.
void sincos16(uint32_t angle16, double* c, double* s) {
    fixed_point fc = 0, fs = 0;
    fixed_sincos(&fc, &fs, angle16 << 16);
    *c = fixed_to_double(fc);
    *s = fixed_to_double(fs);
}

// Keeps the closing point of a row just inside the texture; at 1 a wrapping sampler would return
// to the first column.
float capped_u(double u) { return u >= 1.0 ? 0.999f : float(u); }

// Grey rows in bands of eight, each band easing from one random level to the next.
bitmap* make_ring_bitmap() {
    bitmap* b = bitmap_new(kRingSize, kRingSize, "RING", bitmap_8888, false);
    int prev = 0, next = game::rand() % 32;
    for (int r = 0; r < kRingSize; ++r) {
        // Levels run from 0 to 31 and 16 is added, so greys stay within 16 to 47. Dividing by 16
        // over eight rows covers less than half the step: from 0 to 16, row 7 gives 23 and the
        // next band starts at 32.
        const int value = prev + mul_div(r % 8, next - prev, 16) + 16;
        const uint32_t grey = 0xff000000u | uint32_t(value) * 0x010101u;
        auto* row = reinterpret_cast<uint32_t*>(b->rows[size_t(r)]);
        std::fill(row, row + kRingSize, grey);
        if (r % 8 == 7) {
            prev = next;
            next = game::rand() % 32;
        }
    }
    return b;
}

bitmap* make_flat_bitmap() {
    bitmap* b = bitmap_new(1, 1, "FLAT_PLANET", bitmap_8888, false);
    const uint32_t grey = 0xff808080u;
    std::memcpy(b->rows[0], &grey, 4);
    return b;
}

// Each corner gets texture coordinates of its own, so corners sharing a vertex may differ in them;
// the 16-bit index limits a mesh to 65536 pairs.
void add_face(kvMesh& mesh, uint16_t a, uint16_t b, uint16_t c, const float uv[6], uint16_t material) {
    kvFace f{};
    const uint16_t first_uv = uint16_t(mesh.texcoords.size() / 2);
    f.vertex[0] = a, f.vertex[1] = b, f.vertex[2] = c;
    for (int k = 0; k < 3; ++k) {
        f.texcoord[k] = uint16_t(first_uv + k);
        mesh.texcoords.push_back(std::min(uv[2 * k], 1.0f));
        mesh.texcoords.push_back(std::min(uv[2 * k + 1], 1.0f));
    }
    f.material = material;
    mesh.faces.push_back(f);
}

}  // namespace

int planet_band_count(int lod) { return kBands[std::clamp(lod, 0, kPlanetLods - 1)]; }

std::vector<planet_sphere_point> planet_sphere_points(int lod, std::vector<int>* row_first) {
    const int n = planet_band_count(lod);
    const int s = kPlanetSectors;
    std::vector<planet_sphere_point> points;
    points.reserve(size_t(2 * n * n + n + 15));
    if (row_first) row_first->assign(size_t(n + 1), 0);
    const float R = float(kPlanetMeshRadius);
    for (int j = 0; j < s; ++j) points.push_back({0.0f, R, 0.0f, capped_u(double(j) / (s - 1))});
    for (int i = 1; i < n; ++i) {
        if (row_first) (*row_first)[size_t(i)] = int(points.size());
        double c = 0, sn = 0;
        // The angle runs from a quarter turn to three quarters, so the cosine is negative and each
        // row starts on the -x side: with n = 16, row 8 is at 0x8000 and its first point is (-R,
        // 0, 0).
        sincos16(uint32_t(0x4000 + i * (0x8000 / n)), &c, &sn);
        const double radius = c * kPlanetMeshRadius, height = sn * kPlanetMeshRadius;
        // Rows gain s points each step towards the equator; the extra one repeats the first
        // position with the last u. G - 1 is at least s, so the divisions below cannot be by 0.
        const int G = 1 + s * std::min(i, n - i);
        for (int j = 0; j < G; ++j) {
            // Multiplied before dividing, so that the row's last point closes
            // the circle exactly where its first one stands (no crack at u = 1).
            double pc = 0, ps = 0;
            sincos16(uint32_t(j * 0x10000 / (G - 1)), &pc, &ps);
            points.push_back({float(pc * radius), float(height), float(-ps * radius), capped_u(double(j) / (G - 1))});
        }
    }
    if (row_first) (*row_first)[size_t(n)] = int(points.size());
    for (int j = 0; j < s; ++j) points.push_back({0.0f, -R, 0.0f, capped_u(double(j) / s)});
    return points;
}

// Writes both circles to planet_ring_points and, when target is given, into a vertex array as
// well: inner points from first, outer ones segments further on. Stride counts floats, not bytes.
void planet_ring_build(float* target, int stride, int inner, int outer, int first, int segments) {
    const double ri = kPlanetMeshRadius * inner / 100.0, ro = kPlanetMeshRadius * outer / 100.0;
    for (int q = 0; q < segments && q < kPlanetRingSegments; ++q) {
        double c = 0, s = 0;
        sincos16(uint32_t(q * (0x10000 / segments)), &c, &s);
        const kvVector in(float(ri * c), 0.0f, float(-ri * s)), out(float(ro * c), 0.0f, float(-ro * s));
        planet_ring_points[q] = in;
        planet_ring_points[kPlanetRingSegments + q] = out;
        if (!target) continue;
        float* a = target + size_t(first + q) * size_t(stride);
        float* b = target + size_t(first + segments + q) * size_t(stride);
        a[0] = in.x, a[1] = in.y, a[2] = in.z;
        b[0] = out.x, b[1] = out.y, b[2] = out.z;
    }
    planet_ring_inner = inner;
    planet_ring_outer = outer;
}

void planet_mesh_fill(kvMesh& mesh, int lod) {
    const int n = planet_band_count(lod);
    const int s = kPlanetSectors;
    std::vector<int> row_first;
    const std::vector<planet_sphere_point> points = planet_sphere_points(lod, &row_first);
    char name[32];
    std::snprintf(name, sizeof name, "planet_mesh:LOD %d", lod);
    mesh.name = name;
    mesh.flags = 0;

    mesh.materials.assign(9, kvMaterial{});
    mesh.texture_names.assign(9 * 6, std::string());
    for (int m = 0; m < 9; ++m) {
        kvMaterial& mat = mesh.materials[size_t(m)];
        std::memset(mat.kept_a, 0xff, 6);
        mat.colour[0] = mat.colour[1] = kMaterialGrey;
        mat.colour[2] = uint32_t(m);
    }

    // Ring vertices must stay at the end, as planet_rings_rebuild and planet_mesh_sphere_points
    // find them by counting back from vertex_count.
    const int ring_first = int(points.size());
    mesh.positions.assign(size_t(ring_first + kPlanetRingVertices) * 3, 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        mesh.positions[i * 3] = points[i].x;
        mesh.positions[i * 3 + 1] = points[i].y;
        mesh.positions[i * 3 + 2] = points[i].z;
    }
    mesh.faces.clear();
    mesh.texcoords.clear();

    // Band b joins row b to row b + 1; each triangle is (upper, lower, the
    // next point of the row that advances).
    for (int b = 0; b < n; ++b) {
        int U = row_first[size_t(b)], L = row_first[size_t(b + 1)];
        const bool upper_half = b < n / 2;
        // Triangles per sector: for n = 40 and b = 3 there are 7, of which 4 step along the lower
        // row and 3 along the upper, matching the 4 and 3 steps a sector has there.
        const int per_group = upper_half ? 2 * b + 1 : 2 * (n - 1 - b) + 1;
        const float v_up = 1.0f - std::min(float(b) / float(n), 1.0f);
        const float v_low = 1.0f - std::min(float(b + 1) / float(n), 1.0f);
        // Stored with the last two corners exchanged: so wound, the outside
        // faces the viewer under the surface pass's clockwise culling.
        const auto tri = [&](int third, bool third_upper) {
            const float uv[6] = {points[size_t(U)].u, v_up, points[size_t(third)].u, third_upper ? v_up : v_low,
                                 points[size_t(L)].u, v_low};
            add_face(mesh, uint16_t(U), uint16_t(third), uint16_t(L), uv, 0);
        };
        for (int g = 0; g < s; ++g) {
            for (int t = 0; t < per_group; ++t) {
                if (b == 0) {  // one pole copy per triangle: both rows advance
                    tri(L + 1, false);
                    ++U, ++L;
                } else if (b == n - 1) {
                    tri(U + 1, true);
                    ++U, ++L;
                } else if ((t % 2 == 0) == upper_half) {
                    tri(L + 1, false);
                    ++L;
                } else {
                    tri(U + 1, true);
                    ++U;
                }
            }
        }
    }
    g_kv_debug_log.Printf("Planet points %d:(%d)\n", int(points.size()), 2 * n * n + n + 15);
    g_kv_debug_log.Printf("Planet triangles %d\n", int(mesh.faces.size()));

    // Starting proportions; set_up calls for a rebuild when a ringed planet's percentages differ
    // from the ones recorded here.
    planet_ring_build(mesh.positions.data(), 3, 120, 250, ring_first);
    for (int i = 0; i < kPlanetRingSegments; ++i) {
        const int next = (i + 1) % kPlanetRingSegments, c = ring_first;
        // Every segment reuses the same piece of the bitmap. Its rows are each one grey, so only v
        // matters: 0.99 at the inner edge, 0 at the outer.
        const float uv_a[6] = {0.5f, 0.99f, 0.99f, 0.0f, 0.0f, 0.0f};
        add_face(mesh, uint16_t(c + i), uint16_t(c + kPlanetRingSegments + next), uint16_t(c + kPlanetRingSegments + i),
                 uv_a, kPlanetRingMaterial);
        const float uv_b[6] = {0.5f, 0.99f, 0.5f, 0.99f, 0.99f, 0.0f};
        add_face(mesh, uint16_t(c + i), uint16_t(c + next), uint16_t(c + kPlanetRingSegments + next), uv_b,
                 kPlanetRingMaterial);
    }

    const size_t V = mesh.positions.size() / 3;
    mesh.normals.assign(V * 3, 0.0f);
    for (size_t i = 0; i < V; ++i) {
        kvVector p(mesh.positions[i * 3], mesh.positions[i * 3 + 1], mesh.positions[i * 3 + 2]);
        // The sphere is centred on the origin, so a point's own direction is its normal. Ring
        // points get one too, but the ring is drawn unlit.
        p.Normalize();
        mesh.normals[i * 3] = p.x, mesh.normals[i * 3 + 1] = p.y, mesh.normals[i * 3 + 2] = p.z;
    }
    mesh.vertex_count = uint32_t(V);
    mesh.texcoord_count = uint32_t(mesh.texcoords.size() / 2);
    mesh.face_count = uint32_t(mesh.faces.size());
    mesh.box_min = kvVector(-kMeshBound, -kMeshBound, -kMeshBound);
    mesh.box_max = kvVector(kMeshBound, kMeshBound, kMeshBound);
}

int planet_mesh_sphere_points(const kvMesh& mesh) { return int(mesh.vertex_count) - kPlanetRingVertices; }

int planet_mesh_sphere_triangles(const kvMesh& mesh) {
    if (!mesh.ranges.empty()) return mesh.ranges[0].face_count;
    return int(std::count_if(mesh.faces.begin(), mesh.faces.end(), [](const kvFace& f) { return f.material == 0; }));
}

void planet_rings_rebuild(int inner, int outer) {
    planet_ring_build(nullptr, 3, inner, outer, 0);
    for (kvMesh* mesh : planet_meshes) {
        if (!mesh) continue;
        const uint32_t first = mesh->vertex_count - kPlanetRingVertices;
        for (size_t u = 0; u < mesh->vertices.size() && u < mesh->remap.size(); ++u) {
            // remap leads from a finished vertex to the point it was made from; each vertex that
            // came from a ring point is moved. Normals stay right, since only the distance from
            // the centre changes.
            if (mesh->remap[u] < first) continue;
            const kvVector& p = planet_ring_points[mesh->remap[u] - first];
            mesh->vertices[u].pos[0] = p.x, mesh->vertices[u].pos[1] = p.y, mesh->vertices[u].pos[2] = p.z;
        }
        mesh->UploadVertices();
    }
}

void planet_bitmaps_init() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    watch_slots_once();
    if (!planet_ring_bitmap) planet_ring_bitmap = make_ring_bitmap();
    if (!planet_flat_bitmap) planet_flat_bitmap = make_flat_bitmap();
}

void planet_init() {
    if (!g_gfx || !g_gfx->Is3D()) return;
    planet_bitmaps_init();
    for (int k = 0; k < kPlanetLods; ++k) {
        if (planet_meshes[k]) continue;
        auto* mesh = new kvMesh;
        planet_mesh_fill(*mesh, k);
        mesh->PrepareGeometry();
        mesh->BuildBuffers(kMeshBound);
        planet_meshes[k] = mesh;
    }
}

void planet_shutdown() {
    // Made by bitmap_new, never entered in the bitmap list: ours to delete.
    delete planet_ring_bitmap;
    planet_ring_bitmap = nullptr;
    delete planet_flat_bitmap;
    planet_flat_bitmap = nullptr;
    for (kvMesh*& mesh : planet_meshes) {
        delete mesh;
        mesh = nullptr;
    }
}

// Only the claims are dropped; the bitmaps stay in their slots, and the next textured draw loads
// afresh.
void planet_texture_cache_reset() {
    for (const region_entry*& owner : planet_texture_owners) owner = nullptr;
}

bool planet_texture_cache_add(const char* name) {
    char file[64];
    std::snprintf(file, sizeof file, "%s.dds", name ? name : "");
    watch_slots_once();
    // Loaded before the slots move, so a failed load leaves the cache as it was.
    bitmap* b = bitmap_load(file, bitmap_from_device, bitmap_format_8888, bitmap_purgeable);
    if (!b) return false;
    // Moved from the top down so that no entry is overwritten before it is copied: A, B becomes
    // new, A, B, and whatever stood in the last slot drops out without being deleted here.
    for (int i = kPlanetTextureSlots - 1; i > 0; --i) {
        planet_texture_bitmaps[i] = planet_texture_bitmaps[i - 1];
        planet_texture_owners[i] = planet_texture_owners[i - 1];
    }
    planet_texture_bitmaps[0] = b;
    planet_texture_owners[0] = nullptr;
    return true;
}

const char* planet_texture_name(const region_entry& entry, int which) {
    // Static, so a name lasts until the next call with the same which; the two labels have
    // separate buffers. Names over 35 characters are cut.
    static char names[2][kMaxTextureName + 1];
    std::snprintf(names[which & 1], sizeof names[0], "%s", (which & 1) ? entry.label2 : entry.label);
    return names[which & 1];
}

void planet_load_textures(const region_entry& entry) {
    g2d_release_overlay();
    const std::string first = planet_texture_name(entry, 0), second = planet_texture_name(entry, 1);
    // The game's line, then each file tried and why it was refused.
    std::string text = "Error opening " + first + "/" + second;
    // The second label is a fallback, tried only when the first is empty or fails. On success slot
    // 0 holds the bitmap, still without an owner.
    for (const std::string& name : {first, second}) {
        if (name.empty()) continue;
        if (planet_texture_cache_add(name.c_str())) return;
        // Read straight after the failed attempt, before the next file can replace the reason.
        const std::string& why = texture_load_failure();
        text += "\n" + name + ".dds: " + (why.empty() ? "not loaded" : why);
    }
    fatal_error(text.c_str());
    fatal_shutdown_exit(1);
}
