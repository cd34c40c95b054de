// kvModel::Draw on the console device: culling and world matrices, group and
// cockpit nodes, the cloak draw of entropy mode 2, the opacity override, and
// the meshes alone in the water's reflection.
#include "tests/engine/model/draw/draw_fixture.h"

#include "engine/gfx/gfx_con.h"
#include "engine/model/mesh.h"

using namespace test_support;

namespace {
RecordingGfx* g_recorder = nullptr;
}

TEST_F(DrawTest, CulledNodesTakeThePlacementAndDrawnNodesTheirModelMatrixThenThePlacement) {
    ModelSpec spec = two_strips("cull");
    NodeSpec tagged;
    tagged.rows = translation_rows(5, 0, 0);
    tagged.mesh = quad_strip_mesh("cull_tagged", 1);
    tagged.tags.push_back({"/GUN:1,LASER", 0, {{0, 0, 0}}});
    spec.root.children[0].children.push_back(tagged);
    kvModel* m = load("cull.3D", spec);
    kvModel* child = m->GetChild(0);
    kvModel* gun = child->GetChild(0);

    place(50);
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_EQ(gfx_.draws.size(), 3u);
    kvMatrix model;
    child->GetModelMatrix(model);
    EXPECT_FLOAT_EQ(child->GetWorldMatrix().GetTranslation().y, model.GetTranslation().y);
    EXPECT_FLOAT_EQ(child->GetWorldMatrix().GetTranslation().z, 50.0f);
    EXPECT_FLOAT_EQ(gun->GetWorldMatrix().GetTranslation().x, 5.0f);

    // Behind the camera: nothing drawn; the root and every tagged node below it
    // take the placement, the untagged child keeps the matrix it was drawn at.
    gfx_.draws.clear();
    place(-500);
    m->Draw(true, true, 0.0f, 0, false);
    EXPECT_TRUE(gfx_.draws.empty());
    EXPECT_FLOAT_EQ(m->GetWorldMatrix().GetTranslation().z, -500.0f);
    EXPECT_FLOAT_EQ(gun->GetWorldMatrix().GetTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(gun->GetWorldMatrix().GetTranslation().z, -500.0f);
    EXPECT_FLOAT_EQ(child->GetWorldMatrix().GetTranslation().z, 50.0f);
}

TEST_F(DrawTest, GroupNodesAreNeverDrawnAndCockpitsAlways) {
    ModelSpec spec;
    spec.root.mesh.name = "group_root";  // no vertices: a group node
    NodeSpec part;
    part.mesh = quad_strip_mesh("group_part", 1);
    spec.root.children.push_back(part);
    kvModel* group = load("group.3D", spec);
    ASSERT_TRUE(group->GetMesh()->flags & kMeshEmpty);

    ModelSpec cockpit_spec;
    cockpit_spec.root.mesh = quad_strip_mesh("cockpit_shell", 1);
    cockpit_spec.root.mesh.flags = kMeshNoCull;
    kvModel* cockpit = load("cockpit.3D", cockpit_spec);

    place(-500);  // behind the camera
    group->Draw(true, true, 0.0f, 0, false);
    EXPECT_TRUE(gfx_.draws.empty());
    cockpit->Draw(true, true, 2.0f, 1, true);
    EXPECT_EQ(gfx_.draws.size(), 1u);

    gfx_.draws.clear();
    place(50);
    group->Draw(true, true, 0.0f, 0, false);
    ASSERT_EQ(gfx_.draws.size(), 1u);
    EXPECT_EQ(gfx_.draws[0].vertex_buffer, group->GetChild(0)->GetMesh()->vertex_buffer);
}

TEST_F(DrawTest, EntropyMode2DrawsTheMeshOnlyThroughTheCloakPass) {
    kvModel* m = load("cloak.3D", two_strips("cloak"));
    g_recorder = &gfx_;
    model_seams().special_pass_begin = [](int kind, kvMesh*, float) { g_recorder->special_open = kind == 0; };
    model_seams().special_pass_end = [](int) { g_recorder->special_open = false; };
    m->SetEntropyEffect(2, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    place(50);
    for (bool draw_mesh : {true, false}) {
        gfx_.draws.clear();
        m->Draw(true, draw_mesh, 0.0f, 0, false);
        ASSERT_EQ(gfx_.draws.size(), 2u) << draw_mesh;
        for (const auto& d : gfx_.draws) EXPECT_TRUE(d.in_special_pass);
    }
    // Without the effects flag nothing of the entropy draw, and no plain draw either.
    gfx_.draws.clear();
    m->Draw(false, true, 0.0f, 0, false);
    EXPECT_TRUE(gfx_.draws.empty());
}

TEST_F(DrawTest, ANodesOpacityOverridesItsMaterialsForTheDrawOnly) {
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("three_materials", 3);
    spec.root.mesh.materials.resize(3);
    spec.root.mesh.materials[1].opacity = 0.75f;
    spec.root.mesh.materials[2].opacity = 0.25f;
    for (uint16_t f = 0; f < 6; ++f) spec.root.mesh.faces[f].material = uint16_t(f / 2);
    kvModel* m = load("opacity.3D", spec);
    kvMesh* mesh = m->GetMesh();
    ASSERT_EQ(mesh->materials.size(), 3u);
    const std::vector<float> own = {mesh->materials[0].opacity, mesh->materials[1].opacity, mesh->materials[2].opacity};
    gfx_.watched = mesh;
    m->SetOpacity(0.5f, true);
    place(50);
    m->Draw(true, true, 0.0f, 0, false);
    ASSERT_FALSE(gfx_.opacities.empty());
    EXPECT_EQ(gfx_.opacities[0], (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ((std::vector<float>{mesh->materials[0].opacity, mesh->materials[1].opacity, mesh->materials[2].opacity}),
              own);
}

// In the water's reflection a model gives its meshes alone, wherever they
// lie (the mirror image is not culled by the unmirrored view), and its
// nodes keep the world matrices of the main pass.
TEST_F(DrawTest, MirroredModelsGiveTheirMeshesAloneUnculled) {
    kvModel* m = load("mirror.3D", two_strips("mirror"));
    place(50);
    m->Draw(true, true, 0.0f, 0, false);
    const size_t meshes = gfx_.draws.size();
    ASSERT_GT(meshes, 0u);
    const kvMatrix world = m->GetWorldMatrix();
    gfx_.draws.clear();
    model_seams().mirroring_models = [] { return true; };
    place(-500);
    m->Draw(true, true, 0.0f, 0, false);
    model_seams().mirroring_models = nullptr;
    EXPECT_EQ(gfx_.draws.size(), meshes);
    EXPECT_FLOAT_EQ(m->GetWorldMatrix().GetTranslation().z, world.GetTranslation().z);
}

// The console server's device takes every path of model drawing: each entropy
// mode, lightning, tags and a skinned mesh, without a program or a texture.
TEST(ConsoleDraw, EveryPathIsAcceptedOnTheConsoleDevice) {
    SeamsGuard seams;
    install_model_drawing_steps();  // as in DrawTest: the entropy effect's handle goes with the model
    ScratchDir dir;
    GfxCon con;
    g_gfx = &con;
    ModelSpec spec = two_strips("console");
    spec.skinned = true;
    spec.root.mesh.weights.assign(spec.root.mesh.positions.size(), {{{0, 1.0f}, {-1, 0}, {-1, 0}, {-1, 0}}});
    spec.root.mesh.bones = {BoneSpec{"root", -1, 0, {0, 0, 0}, {}}};
    spec.root.children[0].tags.push_back({"ANIMATE-SMOKE", 0, {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}}});
    dir.write("console.3D", write_model(spec));
    fs_init();
    {
        kvModel m("console.3D", nullptr, true);
        kvMatrix place;
        place.SetTranslation(kvVector(0, 0, 50));
        for (int mode = 0; mode <= 6; ++mode) {
            m.SetEntropyEffect(mode, 100.0f, 100, "particle_fire1.tga", mode & 1, 1, 0);
            m.SetEntropyFlagTree(true);
            con.SetMWM(place);
            m.Draw(true, true, 2.0f, 1, true);
            m.GetChild(0)->DrawLightning();
        }
        EXPECT_EQ(m.GetChild(0)->GetBolts().size(), 8u);
    }
    fs_shutdown();
    g_gfx = nullptr;
}
