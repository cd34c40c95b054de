// Reading model files: header rules, node tree, mesh bodies, shared meshes,
// tag block, and refusal of files that break the format's limits.
#include <cmath>

#include "engine/model/model_stream.h"
#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// Writes model files from specs, some of them damaged on purpose, and checks the node tree, tags,
// meshes and caches after loading. Tests using the fixture's load fill a ModelSpec, write it,
// mount, then load. A file is read as one stream, so several tests tag a later node and look for
// that tag: it turns up only if everything before it was consumed at the right size. Meshes are
// shared through one cache, so tests of sharing and refusal compare its size with an earlier
// reading.
class ModelFileTest : public ModelTest {};

TEST_F(ModelFileTest, TagPointsBecomeEnginePointsAndExtraPointsAreConsumed) {
    ModelSpec spec = two_node_model();
    // Seven points, of which the node keeps four; the other three must still be read past.
    spec.root.tags.push_back({"/GUN:1,A", 5, {{1000, -2000, 3000}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                                             {2, 2, 2}, {3, 3, 3}}});
    spec.root.tags.push_back({"/cockpit", 6, {}});  // upper-cased after reading
    spec.root.children[0].tags.push_back({"/POD:2", 7, {{0, 0, 0}}});
    write_model("ship.3D", spec);
    mount();
    kvModel* m = load("ship.3D");

    ASSERT_EQ(m->GetTagCount(), 2);
    const ModelNodeTag* gun = m->GetTag(0);
    EXPECT_EQ(gun->point_count, 4);
    EXPECT_EQ(gun->value, 5u);
    // The file's (1000, -2000, 3000) becomes (2, 3, 1): x is -y, y is z and z is x, each divided
    // by 1000.
    EXPECT_FLOAT_EQ(gun->points[0].x, 2.0f);
    EXPECT_FLOAT_EQ(gun->points[0].y, 3.0f);
    EXPECT_FLOAT_EQ(gun->points[0].z, 1.0f);
    // The kind is found although the file has the name in lower case, so the upper-casing must
    // come before the name is matched.
    EXPECT_EQ(m->GetTag(1)->kind, ModelNodeTag::kCockpit);
    EXPECT_EQ(m->GetTag(2), nullptr);
    // The child's section starts right after the seven points.
    ASSERT_EQ(m->GetChild(0)->GetTagCount(), 1);
    EXPECT_EQ(m->GetChild(0)->GetTag(0)->kind, ModelNodeTag::kPod);
}

TEST_F(ModelFileTest, VersionAndMagicDecideWhetherAFileLoads) {
    // 11 is accepted and 10 is not. The version compares as a signed number: 0x8000 is -32768 and
    // fails, 0x7FFF is 32767 and passes. In the last row the magic alone causes the refusal.
    struct Case {
        int16_t version;
        uint32_t magic;
        bool loads;
    } cases[] = {{11, 0, true},          {10, 0, false},       {int16_t(0x8000), 0, false},
                 {int16_t(0x7FFF), 0, true}, {11, 0x12345678, false}};
    int i = 0;
    for (const Case& c : cases) {
        ModelSpec spec = two_node_model();
        spec.version = c.version;
        spec.magic = c.magic;
        write_model("v" + std::to_string(i++) + ".3D", spec);
    }
    mount();
    // Count from 0 again so that each case meets the file written for it.
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i);
        kvModel* m = load("v" + std::to_string(i++) + ".3D");
        // load returns a model in either case; a refused file shows as a missing mesh and no
        // children.
        EXPECT_EQ(m->GetMesh() != nullptr, c.loads);
        EXPECT_EQ(m->GetChildCount(), c.loads ? 1 : 0);
    }
}

TEST_F(ModelFileTest, HeaderVariantsKeepTheStreamInStep) {
    // Each variant is followed by a tagged child: its tag is only found when
    // every field before it was read with the right size.
    struct Variant {
        const char* label;
        MeshSpec mesh;
    };
    std::vector<Variant> variants;
    {
        MeshSpec m = quad_strip_mesh("nameless", 1);
        m.absent_name = true;
        variants.push_back({"absent name", m});
    }
    {
        MeshSpec m;
        m.name = "group";
        m.flags = 0x100;  // corner normals, but V = 0: nothing of it is read
        variants.push_back({"no vertices", m});
    }
    {
        MeshSpec m = quad_strip_mesh("indexed", 1);
        m.flags = 0x2 | 0x100;  // indices win: V of them
        m.normal_indices.assign(m.positions.size(), 11);
        variants.push_back({"indexed corner normals", m});
    }
    {
        MeshSpec m = quad_strip_mesh("corners", 1);
        m.flags = 0x100;
        // Three normals to a face here, against one index to a vertex in the variant above: taking
        // one layout for the other would shift all that follows.
        m.normals.assign(m.faces.size() * 3, {0, 0, -1});
        variants.push_back({"corner normals", m});
    }
    {
        MeshSpec m = quad_strip_mesh("packed", 3);
        m.flags = 0x1;
        variants.push_back({"packed", m});
    }
    {
        MeshSpec m = quad_strip_mesh("bare", 1);
        m.flags = 0x8;
        m.extras = {1, 2};
        variants.push_back({"no materials, extras", m});
    }
    for (size_t i = 0; i < variants.size(); ++i) {
        ModelSpec spec;
        spec.root.mesh = variants[i].mesh;
        NodeSpec child;
        child.mesh = quad_strip_mesh("probe", 1);
        // The probe: the 9 in its name comes back as the tag's number.
        child.tags.push_back({"/WP:9", 0, {}});
        spec.root.children.push_back(child);
        write_model("h" + std::to_string(i) + ".3D", spec);
    }
    mount();
    for (size_t i = 0; i < variants.size(); ++i) {
        SCOPED_TRACE(variants[i].label);
        kvModel* m = load("h" + std::to_string(i) + ".3D");
        ASSERT_NE(m->GetChild(0), nullptr);
        ASSERT_EQ(m->GetChild(0)->GetTagCount(), 1);
        EXPECT_EQ(m->GetChild(0)->GetTag(0)->number, 9);
    }
    EXPECT_STREQ(load("h0.3D")->GetMeshName(), "NULLSTRING");
    // A mesh without vertices still exists and is flagged as empty, so a null mesh is not the only
    // sign of nothing to draw.
    EXPECT_TRUE(load("h1.3D")->GetMesh()->flags & kMeshEmpty);
    EXPECT_EQ(load("h2.3D")->GetMesh()->normal_indices.size(), 4u);
}

TEST_F(ModelFileTest, PackedPositionsUnpackWithinOneStep) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("packed", 4);
    spec.root.mesh.flags = 0x1;
    spec.root.mesh.positions[3] = {1.3f, 0.7f, 0.25f};
    // The box sets the scale for packing, so it has to enclose all positions of the strip.
    spec.root.mesh.box_min = Vec3{-1, -1, -1};
    spec.root.mesh.box_max = Vec3{5, 2, 1};
    write_model("p.3D", spec);
    mount();
    kvMesh* mesh = load("p.3D")->GetMesh();
    ASSERT_NE(mesh, nullptr);
    kvVector p = mesh->SourcePosition(3);
    // One step is the side of the box over 2047 for x and y and over 1023 for z: 11, 11 and 10
    // bits. The x side runs from -1 to 5, so a step there is 6 / 2047, about 0.003.
    EXPECT_NEAR(p.x, 1.3f, 6.0f / 2047);
    EXPECT_NEAR(p.y, 0.7f, 3.0f / 2047);
    EXPECT_NEAR(p.z, 0.25f, 2.0f / 1023);
    EXPECT_LE(p.x, 1.3f + 1e-5f);  // packing rounds down
}

TEST_F(ModelFileTest, SkinnedMagicAddsBonesToTheRootMeshOnly) {
    ModelSpec spec = two_node_model();
    spec.skinned = true;
    MeshSpec& root = spec.root.mesh;
    // Four bone and weight pairs to a vertex; unused ones have bone -1 and weight 0.
    root.weights.assign(root.positions.size(), {{{0, 1.0f}, {-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}}});
    root.bones = {BoneSpec{"pelvis", -1, 1, {0, 0, 0}, {}}, BoneSpec{"spine", 0, 0, {0, 1, 0}, {}}};
    // The identity matrix.
    root.bones[0].reference = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    root.bones[1].reference = root.bones[0].reference;
    // Found only if the child was read without bone data, which the skinned magic adds to the root
    // alone.
    spec.root.children[0].tags.push_back({"/WP:4", 0, {}});
    write_model("skin.3D", spec);
    mount();
    kvModel* m = load("skin.3D");
    kvMesh* mesh = m->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(m->IsSkinnedFile());
    EXPECT_TRUE(mesh->skinned);
    ASSERT_EQ(mesh->bones.size(), 2u);
    EXPECT_EQ(mesh->bones[1].name, "spine");
    // Parents are pointers into the bones vector, so resizing it after they are linked would leave
    // them dangling.
    EXPECT_EQ(mesh->bones[1].parent_bone, &mesh->bones[0]);
    ASSERT_EQ(mesh->bones[0].children.size(), 1u);
    // Entry 1 is the second pair of vertex 0. With weight 0 it adds nothing, but its bone number
    // is now a valid index.
    EXPECT_EQ(mesh->influences[1].bone, 0);  // -1 is stored as 0
    EXPECT_EQ(mesh->skinned_vertices.size(), mesh->vertices.size());
    EXPECT_FALSE(m->GetChild(0)->GetMesh()->skinned);
    ASSERT_EQ(m->GetChild(0)->GetTagCount(), 1);
}

TEST_F(ModelFileTest, SecondLoadSharesEveryMeshAndSkipsItsBody) {
    ModelSpec spec = two_node_model();
    spec.root.children[0].tags.push_back({"/WP:3", 0, {}});
    write_model("fighter.3D", spec);
    mount();
    kvModel* first = load("fighter.3D");
    // Taken after the first load, so the two that follow must add no entries at all.
    const size_t cached = mesh_cache_size();
    kvModel* second = load("fighter.3D");
    // The same file in other letters: the cache must not tell names apart by case.
    kvModel* other_case = load("FIGHTER.3D");
    EXPECT_EQ(mesh_cache_size(), cached);
    EXPECT_EQ(second->GetMesh(), first->GetMesh());
    EXPECT_EQ(other_case->GetChild(0)->GetMesh(), first->GetChild(0)->GetMesh());
    // One reference for each of the three models.
    EXPECT_EQ(first->GetMesh()->RefCount(), 3);
    // The skipped bodies left the stream right at the tag block.
    ASSERT_EQ(second->GetChild(0)->GetTagCount(), 1);
    EXPECT_EQ(second->GetChild(0)->GetTag(0)->number, 3);
}

TEST_F(ModelFileTest, SameMeshNameUnderDifferentParentsGivesDifferentMeshes) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull", 1);
    for (const char* parent : {"left", "right"}) {
        NodeSpec p;
        p.mesh = quad_strip_mesh(parent, 1);
        NodeSpec gun;
        // The two guns differ only in their parent; a cache that went by file and mesh name alone
        // would give both nodes one mesh.
        gun.mesh = quad_strip_mesh("gun", 1);
        p.children.push_back(gun);
        spec.root.children.push_back(p);
    }
    write_model("twin.3D", spec);
    mount();
    kvModel* m = load("twin.3D");
    kvMesh* a = m->GetChild(0)->GetChild(0)->GetMesh();
    kvMesh* b = m->GetChild(1)->GetChild(0)->GetMesh();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(m->FindNodeByMeshName("GUN"), m->GetChild(1)->GetChild(0));  // the last match
}

TEST_F(ModelFileTest, TagSectionOfAnotherMeshLeavesTheSubtreeUntagged) {
    ModelSpec spec = two_node_model();
    spec.root.tags.push_back({"/COCKPIT", 0, {}});
    spec.root.children[0].tags.push_back({"/WP:1", 0, {}});
    std::string bytes = test_support::write_model(spec);
    // Rename the root's tag section: "hull" becomes "hulk".
    size_t at = bytes.rfind(std::string("hull\0", 5));
    ASSERT_NE(at, std::string::npos);
    // A letter is replaced and none added, so the stream keeps its length and only the name stops
    // matching.
    bytes[at + 3] = 'k';
    write("renamed.3D", bytes);
    mount();
    kvModel* m = load("renamed.3D");
    ASSERT_NE(m->GetMesh(), nullptr);
    EXPECT_EQ(m->GetTagCount(), 0);
    // The child's own section is intact, yet it is not applied once its parent's does not match.
    EXPECT_EQ(m->GetChild(0)->GetTagCount(), 0);
}

TEST_F(ModelFileTest, HiddenTagHidesTheNodeAndWidensNothing) {
    ModelSpec spec = two_node_model();
    spec.root.children[0].tags.push_back({"/IG", 0, {}});
    // Moves the child far along x, so that its box would show in the bounds if it were counted.
    spec.root.children[0].rows = translation_rows(100, 0, 0);
    write_model("hidden.3D", spec);
    mount();
    kvModel* m = load("hidden.3D");
    EXPECT_TRUE(m->GetChild(0)->IsHidden());
    kvVector lo, hi;
    m->GetBounds(lo, hi);
    EXPECT_LT(hi.x, 10.0f);  // the hidden child 100 units away adds no box
}

// Damaged files: counts that do not fit the data are refused; the model stays
// empty and nothing is left in the mesh cache or the texture table.
TEST_F(ModelFileTest, FilesBreakingTheLimitsAreRefusedWithoutLeaks) {
    struct Damage {
        const char* label;
        // Each entry spoils a fresh copy of the two-node model. The count fields change only the
        // number written in the file, not the data behind it.
        void (*apply)(ModelSpec&);
    } damages[] = {
        {"101 children", [](ModelSpec& s) { s.root.child_count = 101; }},
        {"face beyond the vertices",
         [](ModelSpec& s) { s.root.children[0].mesh.faces[0].vertex[1] = 40; }},
        {"face beyond the coordinates",
         [](ModelSpec& s) { s.root.children[0].mesh.faces[1].texcoord[2] = 4; }},
        {"vertex count above 65536", [](ModelSpec& s) { s.root.mesh.vertex_count = 70000; }},
        {"huge face count", [](ModelSpec& s) { s.root.children[0].mesh.face_count = 0xFFFFFFF0u; }},
        {"huge material count", [](ModelSpec& s) { s.root.mesh.material_count = 0x10000000u; }},
        {"huge coordinate count", [](ModelSpec& s) { s.root.mesh.texcoord_count = 0x20000000u; }},
        {"bone parent out of range",
         [](ModelSpec& s) {
             // Bones belong to skinned files, so the file is made a proper skinned one first; the
             // only fault is a parent 3 where bone 0 is the only one.
             s.skinned = true;
             s.root.mesh.weights.assign(s.root.mesh.positions.size(), {{{0, 1.0f}, {0, 0}, {0, 0}, {0, 0}}});
             s.root.mesh.bones = {BoneSpec{"a", 3, 0, {0, 0, 0}, {}}};
         }},
    };
    const size_t cached = mesh_cache_size();
    for (const Damage& d : damages) {
        ModelSpec spec = two_node_model();
        d.apply(spec);
        write(std::string(d.label) + ".3D", test_support::write_model(spec));
    }
    mount();
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.label);
        kvModel* m = load(std::string(d.label) + ".3D");
        // Some of the damage sits in the child, which follows the root in the file, so a refusal
        // must also take back what was already built for the root.
        EXPECT_EQ(m->GetMesh(), nullptr);
        EXPECT_EQ(m->GetChildCount(), 0);
        EXPECT_EQ(mesh_cache_size(), cached);
        EXPECT_EQ(gfx_.live_refs(), 0);
    }
}

TEST_F(ModelFileTest, EveryTruncationLoadsSafely) {
    ModelSpec spec = two_node_model();
    spec.root.tags.push_back({"/GUN:1,A", 0, {{1, 2, 3}}});
    const std::string bytes = test_support::write_model(spec);
    const size_t cached = mesh_cache_size();
    // Cuts the file at each length from 0 to one byte short, and loads from memory without
    // mounting anything.
    for (size_t n = 0; n < bytes.size(); ++n) {
        kvMemStream s(reinterpret_cast<const uint8_t*>(bytes.data()), n);
        auto m = std::make_unique<kvModel>();
        m->Load(s, "cut.3D", nullptr);
        // Destroy the model before counting: a cut late in the file may leave meshes that it
        // rightly holds in the cache.
        m.reset();
        ASSERT_EQ(mesh_cache_size(), cached) << n;
    }
    EXPECT_EQ(gfx_.live_refs(), 0);
}

TEST_F(ModelFileTest, MissingFileReportsFalseAndLeavesAnEmptyModel) {
    mount();
    kvModel m;
    EXPECT_FALSE(m.LoadFile("absent.3D", nullptr));
    EXPECT_EQ(m.GetMesh(), nullptr);
}

}  // namespace
