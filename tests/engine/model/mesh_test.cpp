// Meshes: material merging and ranges, texture names and references, corner
// welding into the device buffers, detail tiling, tangents, the normal table.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// Builds small model files from specs, loads them through the fixture's device and checks the mesh
// that comes out: merged materials, face ranges, textures, welded vertices, tangents and lifetime.
// Such a test fills a ModelSpec, writes it, mounts so that the file can be found, loads it and
// looks at GetMesh. Texture checks go through the device's maps from name to id and from id to
// reference count. The tiling and normal table tests call free functions without a model; the
// table is compared with sphere points computed here.
class MeshTest : public ModelTest {};

// Materials made with equal arguments are equal and merge; a different colour is enough to keep
// two apart.
MaterialSpec material(uint32_t colour, const char* texture) {
    MaterialSpec m;
    m.colour = {colour, colour, colour};
    m.textures[0] = texture;
    return m;
}

TEST_F(MeshTest, IdenticalMaterialsMergeIntoOneRange) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull", 3);
    spec.root.mesh.materials = {material(1, "a.tga"), material(1, "a.tga"), material(1, "a.tga")};
    // Faces use materials 0, 1, 2, 0, 1, 2, so the merge must also rewrite the faces' material
    // numbers, or one range could not hold all six.
    for (size_t f = 0; f < spec.root.mesh.faces.size(); ++f) spec.root.mesh.faces[f].material = uint16_t(f % 3);
    write_model("same.3D", spec);
    mount();
    kvMesh* mesh = load("same.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->materials.size(), 1u);
    ASSERT_EQ(mesh->ranges.size(), 1u);
    EXPECT_EQ(mesh->ranges[0].face_count, 6);
    EXPECT_EQ(mesh->ranges[0].first_index, 0);
    EXPECT_EQ(mesh->texture_names[0], "a.tga");
    // Three loads of one texture, two given back by the merge.
    EXPECT_EQ(gfx_.refs[gfx_.ids["a.tga"]], 1);
}

TEST_F(MeshTest, FacesAreOrderedByMaterialWithTheirRanges) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull", 2);  // four faces
    spec.root.mesh.materials = {material(1, "a.tga"), material(2, "b.tga"), material(1, "a.tga")};
    const uint16_t by_face[] = {1, 0, 2, 1};  // material 2 merges into 0
    for (int f = 0; f < 4; ++f) spec.root.mesh.faces[f].material = by_face[f];
    write_model("mixed.3D", spec);
    mount();
    kvMesh* mesh = load("mixed.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->materials.size(), 2u);
    // Names are stored six to a material, so index 6 is the first slot of material 1.
    EXPECT_EQ(mesh->texture_names[6], "b.tga");
    ASSERT_EQ(mesh->ranges.size(), 2u);
    // File faces 1 and 2 go to material 0, faces 0 and 3 to material 1. Two faces take six
    // indices, so the second range starts at index 6.
    EXPECT_EQ(mesh->ranges[0].face_count, 2);
    EXPECT_EQ(mesh->ranges[1].face_count, 2);
    EXPECT_EQ(mesh->ranges[1].first_index, 6);
    // Material 0 now holds faces 1 and 2 of the file: vertices 1-4.
    EXPECT_EQ(mesh->ranges[0].lowest_vertex, 0);
    EXPECT_GT(mesh->ranges[0].vertex_span, 0);
    // Indices 0 to 5 are the first range; its lowest vertex and span must cover each of them.
    for (int i = 0; i < 6; ++i)
        EXPECT_LT(mesh->indices[i], mesh->ranges[0].lowest_vertex + mesh->ranges[0].vertex_span);
}

TEST_F(MeshTest, TextureNamesResolveAsTheMaterialSays) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull", 1);
    MaterialSpec m;
    // Slot by slot: a real name, NULL.BMP which means no texture, a real name, absent, present but
    // empty, absent. The mesh fills slot 5 itself from the name in slot 0: hull.tga leads to
    // hull_NMAP.dds.
    m.textures = {std::string("hull.tga"), std::string("NULL.BMP"), std::string("glow.tga"), std::nullopt,
                  std::string(""), std::nullopt};
    spec.root.mesh.materials = {m};
    MeshSpec plain = quad_strip_mesh("plain", 1);
    plain.materials[0].textures[0] = "bare";  // no '.': no normal map name
    NodeSpec child;
    child.mesh = plain;
    spec.root.children.push_back(child);
    write_model("tex.3D", spec);
    write("hull_NMAP.dds", "x");
    mount();
    kvModel* model = load("tex.3D");
    kvMesh* mesh = model->GetMesh();
    ASSERT_NE(mesh, nullptr);
    const kvMaterial& mat = mesh->materials[0];
    EXPECT_GE(mat.texture[0], 0);
    EXPECT_EQ(mat.texture[1], -1);
    EXPECT_EQ(mesh->texture_names[1], "");
    EXPECT_GE(mat.texture[2], 0);
    EXPECT_EQ(mat.texture[4], -1);  // empty name
    EXPECT_EQ(mesh->texture_names[5], "hull_NMAP.dds");
    EXPECT_EQ(mat.texture[5], gfx_.ids["hull_NMAP.dds"]);
    // The bit for name 4 is set although its texture is -1, so the flags tell which names the file
    // has, not which textures were loaded.
    EXPECT_EQ(mat.flags & 0x6, 0x6u);  // names 2 and 4 are present ("" counts)
    kvMesh* bare = model->GetChild(0)->GetMesh();
    EXPECT_EQ(bare->texture_names[5], "");
    EXPECT_EQ(bare->materials[0].texture[5], -1);
}

TEST_F(MeshTest, MaterialColoursSwapRedAndBlueUnlessStoredFinal) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull", 1);
    spec.root.mesh.materials[0].colour = {0xAA112233, 0, 0};
    NodeSpec child;
    child.mesh = quad_strip_mesh("final", 1);
    // Flag 0x100 also announces a normal for each face corner, so three per face must be supplied
    // or the file would not match its header.
    child.mesh.flags = 0x100;
    child.mesh.normals.assign(child.mesh.faces.size() * 3, {0, 0, -1});
    child.mesh.materials[0].colour = {0xAA112233, 0, 0};
    spec.root.children.push_back(child);
    write_model("col.3D", spec);
    mount();
    kvModel* m = load("col.3D");
    // Bytes 11 and 33 change places and the top byte AA is cleared. The child's colour, stored
    // final, keeps all four bytes.
    EXPECT_EQ(m->GetMesh()->materials[0].colour[0], 0x00332211u);
    EXPECT_EQ(m->GetChild(0)->GetMesh()->materials[0].colour[0], 0xAA112233u);
}

TEST_F(MeshTest, TextureOverrideLoadsInPlaceOfEveryName) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull", 1);
    spec.root.mesh.materials[0].textures[2] = "glow.tga";
    write_model("over.3D", spec);
    mount();
    kvModel m;
    m.LoadFile("over.3D", "camo.tga");
    const kvMesh* mesh = m.GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh keeps the name from the file while the id is the override's, so a name here does
    // not tell which texture is bound.
    EXPECT_EQ(mesh->texture_names[0], "hull.tga");
    EXPECT_EQ(mesh->materials[0].texture[0], gfx_.ids["camo.tga"]);
    EXPECT_EQ(mesh->materials[0].texture[2], gfx_.ids["camo.tga"]);
    EXPECT_EQ(gfx_.ids.count("hull.tga"), 0u);
}

TEST_F(MeshTest, CornersWeldIntoTheConsoleDevicesBuffers) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("strip", 3);  // 8 corners shared by 6 faces
    write_model("strip.3D", spec);
    mount();
    kvMesh* mesh = load("strip.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Six faces have 18 corners, but corners agreeing in position and coordinates share a vertex,
    // which leaves 8.
    ASSERT_EQ(mesh->vertices.size(), 8u);
    ASSERT_EQ(mesh->indices.size(), 18u);
    EXPECT_EQ(mesh->remap[2], 2u);
    // v is flipped; u runs along the strip.
    EXPECT_FLOAT_EQ(mesh->vertices[1].uv[1], 0.0f);
    EXPECT_FLOAT_EQ(mesh->vertices[0].uv[1], 1.0f);
    // The buffers hold exactly the built arrays.
    ASSERT_GE(mesh->vertex_buffer, 0);
    ASSERT_EQ(gfx_.GetVertexBufferCount(mesh->vertex_buffer), 8);
    const void* vb = gfx_.LockVertexBuffer(mesh->vertex_buffer, 0, 8, 0, false);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(std::memcmp(vb, mesh->vertices.data(), 8 * sizeof(kvVertex)), 0);
    gfx_.UnlockVertexBuffer(mesh->vertex_buffer);
    const uint16_t* ib = gfx_.LockIndexBuffer(mesh->index_buffer, 0, 18);
    ASSERT_NE(ib, nullptr);
    // An index takes two bytes.
    EXPECT_EQ(std::memcmp(ib, mesh->indices.data(), 18 * 2), 0);
    gfx_.UnlockIndexBuffer(mesh->index_buffer);
}

TEST_F(MeshTest, CornerNormalsSplitOtherwiseSharedVertices) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("crease", 1);
    spec.root.mesh.flags = 0x100;
    // Face 0 faces -z, face 1 faces +x: their shared corners c and b split.
    spec.root.mesh.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    write_model("crease.3D", spec);
    mount();
    kvMesh* mesh = load("crease.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Four positions, two of them shared by faces with different normals: 4 + 2 = 6 vertices. The
    // last one belongs to face 1 and so points along +x.
    EXPECT_EQ(mesh->vertices.size(), 6u);
    EXPECT_FLOAT_EQ(mesh->vertices[5].normal[0], 1.0f);
}

TEST_F(MeshTest, TangentsComeFromTheTextureGradientsAndStayFinite) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("flat", 2);
    // One degenerate triangle (all corners on one coordinate) adds nothing.
    spec.root.mesh.texcoords.push_back({0.5f, 0.5f});
    // Two quads use coordinates 0 to 5, so 6 is the one just added. With it at all three corners
    // the texture area is zero, and a plain division by it would give infinity or NaN.
    spec.root.mesh.faces.push_back({{0, 1, 2}, {6, 6, 6}, 0});
    write_model("flat.3D", spec);
    mount();
    kvMesh* mesh = load("flat.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    for (const kvVertex& v : mesh->vertices) {
        EXPECT_TRUE(std::isfinite(v.tangent[0]) && std::isfinite(v.tangent[1]) && std::isfinite(v.tangent[2]));
    }
    // u runs along x and v along y: the first gradient sum, r (du2 e1 - du1 e2),
    // points along the strip's y axis, in the plane of the face.
    EXPECT_NEAR(mesh->vertices[0].tangent[0], 0.0f, 1e-5f);
    // Only the axis is checked; the tangent may point either way along y.
    EXPECT_NEAR(std::fabs(mesh->vertices[0].tangent[1]), 1.0f, 1e-5f);
    EXPECT_NEAR(mesh->vertices[0].tangent[2], 0.0f, 1e-5f);
}

TEST(MeshTilingTest, FactorFollowsTheRadius) {
    struct {
        float radius;
        // The finite cases fit a straight line through 10 at radius 20 and 20 at radius 40000, cut
        // to an integer: 0 gives 9.995 and so 9, 1e6 gives 260.1 and so 260. The result is held
        // between 1 and 1000000, and NaN gives 1.
        int factor;
    } cases[] = {{20, 10}, {40000, 20}, {0, 9}, {-1e6f, 1}, {1e6f, 260}, {NAN, 1}, {INFINITY, 1000000}, {-INFINITY, 1}};
    for (auto c : cases) EXPECT_EQ(mesh_tiling_factor(c.radius), c.factor) << c.radius;
}

// The points of the geodesic sphere at plain ninths along its edges and faces,
// normalised, in table order.
std::vector<kvVector> evenly_spaced_points() {
    // The twelve corners must go in first, because the edges and faces below name them by their
    // index: 0 is the bottom, 1 to 5 the lower ring, 6 to 10 the upper ring, 11 the top.
    std::vector<kvVector> p;
    auto unit = [](double x, double y, double z) {
        const double l = std::sqrt(x * x + y * y + z * z);
        return kvVector(float(x / l), float(y / l), float(z / l));
    };
    // Corners of an icosahedron in the unit sphere: each ring has radius 2/sqrt(5) at height
    // 1/sqrt(5), and 4/5 + 1/5 = 1. The upper ring is turned by 0.2 pi, half the step between
    // corners.
    const double pi = 3.14159265358979323846, r = 2 / std::sqrt(5.0), h = 1 / std::sqrt(5.0);
    p.push_back(unit(0, -1, 0));
    for (int i = 0; i < 5; ++i) p.push_back(unit(r * std::cos(i * 0.4 * pi), -h, r * std::sin(i * 0.4 * pi)));
    for (int i = 0; i < 5; ++i)
        p.push_back(unit(r * std::cos((0.2 + i * 0.4) * pi), h, r * std::sin((0.2 + i * 0.4) * pi)));
    p.push_back(unit(0, 1, 0));
    // Weighted sum of corners, pushed out to the sphere. The weights add up to nine, but no
    // division by nine is needed since unit() rescales anyway.
    auto mix = [&](std::initializer_list<std::pair<int, int>> corners) {
        double x = 0, y = 0, z = 0;
        for (auto [c, ninths] : corners) {
            x += p[c].x * ninths;
            y += p[c].y * ninths;
            z += p[c].z * ninths;
        }
        return unit(x, y, z);
    };
    // The order of the rows, and of the two corners within a row, decides the table index. Index
    // 12 is the first point of edge 0-1, eight ninths of corner 0 and one ninth of corner 1.
    const int edges[30][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1},
                              {1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 10}, {1, 10}, {2, 6}, {3, 7}, {4, 8}, {5, 9},
                              {6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, 6}, {11, 6}, {11, 7}, {11, 8}, {11, 9}, {11, 10}};
    for (const auto& e : edges)
        for (int k = 1; k <= 8; ++k) p.push_back(mix({{e[0], 9 - k}, {e[1], k}}));
    const int faces[20][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 1}, {1, 10, 6}, {2, 6, 7},
                              {3, 7, 8}, {4, 8, 9}, {5, 9, 10}, {6, 2, 1}, {7, 3, 2}, {8, 4, 3}, {9, 5, 4},
                              {10, 1, 5}, {11, 7, 6}, {11, 8, 7}, {11, 9, 8}, {11, 10, 9}, {11, 6, 10}};
    // All three weights stay at 1 or more, so no edge point is repeated. A face gives 7 + 6 + ...
    // + 1 = 28 points, and the total is 12 + 240 + 20 * 28 = 812.
    for (const auto& f : faces)
        for (int a = 7; a >= 1; --a)
            for (int b = 8 - a; b >= 1; --b) p.push_back(mix({{f[0], a}, {f[1], b}, {f[2], 9 - a - b}}));
    return p;
}

TEST(NormalTableTest, EveryDirectionLiesNextToItsPointOfTheGeodesicSphere) {
    const std::vector<kvVector> points = evenly_spaced_points();
    ASSERT_EQ(points.size(), size_t(kNormalDirections));
    const float within_one_degree = std::cos(3.14159265f / 180.0f);
    for (int i = 0; i < kNormalDirections; ++i) {
        // Both vectors have length one, so a dot product above the cosine means an angle below one
        // degree.
        EXPECT_GT(normal_direction(uint16_t(i)).Dot(points[i]), within_one_degree) << i;
        EXPECT_EQ(NearestNormalIndex(points[i]), i);  // the table keeps the order of the points
    }
    // Corners do not depend on how edges are divided, so only float rounding is allowed for.
    for (int corner = 0; corner < 12; ++corner)
        EXPECT_GT(normal_direction(uint16_t(corner)).Dot(points[corner]), 1.0f - 1e-6f) << corner;
    // The one inner direction whose exact value indexed normals rely on.
    EXPECT_NEAR(normal_direction(12).x, 0.115307f, 2e-6f);
    EXPECT_NEAR(normal_direction(12).y, -0.99333f, 2e-6f);
    EXPECT_EQ(normal_direction(12).z, 0.0f);
}

TEST(NormalTableTest, GeodesicDirectionsAreUnitAndRoundTrip) {
    EXPECT_FLOAT_EQ(normal_direction(0).y, -1.0f);
    EXPECT_FLOAT_EQ(normal_direction(11).y, 1.0f);
    // 2/sqrt(5), the ring radius; the z of corner 6 below is that radius times the sine of 36
    // degrees.
    EXPECT_NEAR(normal_direction(1).x, 0.894427f, 1e-5f);
    EXPECT_NEAR(normal_direction(6).z, 0.525731f, 1e-5f);
    for (int i = 0; i < kNormalDirections; ++i) {
        EXPECT_NEAR(normal_direction(uint16_t(i)).Length(), 1.0f, 1e-5f) << i;
        EXPECT_EQ(NearestNormalIndex(normal_direction(uint16_t(i))), i);
    }
    // Valid indices end at 811; beyond them the answer is a zero vector, not a unit one.
    EXPECT_FLOAT_EQ(normal_direction(812).Length(), 0.0f);  // past the table
}

TEST_F(MeshTest, LastReleaseFreesTheMeshItsEntryAndTextures) {
    write_model("ship.3D", two_node_model());
    mount();
    // The cache is shared by all models, so sizes are compared with the one at the start.
    const size_t cached = mesh_cache_size();
    auto a = std::make_unique<kvModel>("ship.3D", nullptr, true);
    auto b = std::make_unique<kvModel>(a.get());
    // Two nodes give two entries; the copy adds references to them and no entries.
    EXPECT_EQ(mesh_cache_size(), cached + 2);
    EXPECT_EQ(a->GetMesh()->RefCount(), 2);
    b.reset();
    EXPECT_EQ(a->GetMesh()->RefCount(), 1);
    // The first release must leave the textures alone while the other model still uses the meshes.
    EXPECT_GT(gfx_.live_refs(), 0);
    a.reset();
    EXPECT_EQ(mesh_cache_size(), cached);
    EXPECT_EQ(gfx_.live_refs(), 0);
}

}  // namespace

namespace {

class MeshTextureTest : public ModelTest {};

TEST_F(MeshTextureTest, ReplaceTextureSwapsMatchingSlotsOnly) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("screen", 1);
    spec.root.mesh.materials[0].textures[2] = "other.tga";
    write_model("cockpit.3D", spec);
    mount();
    kvMesh* mesh = load("cockpit.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Saved before the slot is overwritten, to check below that the old texture's reference was
    // given back.
    const int old_id = mesh->materials[0].texture[0];
    mesh->ReplaceTexture("screen.tga", 77);
    EXPECT_EQ(mesh->materials[0].texture[0], 77);
    EXPECT_EQ(mesh->materials[0].texture[2], gfx_.ids["other.tga"]);
    // Replacing a slot also marks its material with flag 0x10.
    EXPECT_TRUE(mesh->materials[0].flags & 0x10);
    EXPECT_EQ(gfx_.refs[old_id], 0);
    mesh->ReplaceTexture("SCREEN.TGA", 78);  // exact comparison: nothing matches
    EXPECT_EQ(mesh->materials[0].texture[0], 77);
}

}  // namespace
