// The world model's seams installed on the real models subsystem: groups
// standing for model files, bounds from their node trees, object instances
// and instance-list scenes.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "builds/break_up_bridge.h"
#include "builds/collision_model_bridge.h"
#include "builds/world_model_bridge.h"
#include "motion/surface_query.h"
#include "motion/seams.h"
#include "tests/engine/model/model_fixture.h"
#include "world/class_db.h"
#include "world/combat/combat_seams.h"
#include "world/combat/jetpack_flame.h"
#include "world/model_tags.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/seams.h"

using namespace test_support;

namespace {

class WorldModelBridge : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        seams_reset();
        write_model("Assets/tower.3D", two_node_model("tower", "mast"));
        saved_names_ = objdef_names;
        saved_count_ = objdefs_count;
    }
    void TearDown() override {
        while (group_flush()) {
        }
        objdef_names = saved_names_;
        objdefs_count = saved_count_;
        seams_reset();
        ModelTest::TearDown();
    }
    void start() {
        mount();
        gfx_.StartLoaders("Assets/", false);
        gfx_.StartLoaders("Assets/", false);  // the second call waits for the end
        install_world_model_bridge();
    }
    object_def_name* saved_names_ = nullptr;
    int saved_count_ = 0;
};

void expect_vec(const vec3d& got, const vec3d& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

}  // namespace

TEST_F(WorldModelBridge, ModelFileGroupsBoundTheirTreeAndMakeInstances) {
    start();
    EXPECT_EQ(seam_group_from_model("absent.3D"), nullptr);
    object_group* g = group_find_or_load("tower.3DC");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->model, nullptr);
    EXPECT_STREQ(g->name, "tower.3D");
    EXPECT_EQ(group_find_or_load("TOWER.3D"), g) << "shared once registered";

    // Hull strip x 0-2, y 0-1; the mast one unit wide, two up: model box
    // (0, 0, 0)-(2, 3, 0), in game axes (z, -x, y).
    dynamic o;
    o.flags = kDynHeadSet | kDynFull;
    o.group = g;
    vec3d lo, hi;
    ASSERT_TRUE(object_bounds(&o, &lo, &hi));
    expect_vec(lo, vec3d(0, -2, 0), "min");
    expect_vec(hi, vec3d(0, 0, 3), "max");

    kvModel* m = seam_dynamic_get_model(&o);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(o.model, m);
    EXPECT_EQ(m->GetBaseName(), "TOWER");
    model_node* root = seam_model_root(m);
    ASSERT_EQ(seam_model_access->child_count(root), 1);
    EXPECT_STREQ(seam_model_access->mesh_name(seam_model_access->child(root, 0)), "mast");
    EXPECT_EQ(seam_dynamic_get_model(&o), m) << "made once";
    object_release_instance(&o);
    EXPECT_EQ(o.model, nullptr);
}

TEST_F(WorldModelBridge, SceneGroupPlacesClassModelsAtTheirInstances) {
    write("base.3dg", write_instances({{"tower.3D", {0, 0, 0}, {10, 4, -5}}, {"gone.3D", {0, 0, 0}, {1, 1, 1}}}));
    write("empty.3dg", write_instances({{"gone.3D", {0, 0, 0}, {1, 1, 1}}}));
    start();
    object_def_name names[1];
    char tower[] = "TOWER.3D";
    names[0].model_file = tower;
    objdef_names = names;
    objdefs_count = 1;

    EXPECT_EQ(group_create_from_model("empty.3dg"), nullptr);
    object_group* scene = group_create_from_model("base.3dg");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->object_count, 1);
    object_head* o = scene->objects;
    ASSERT_NE(o->group, nullptr);
    EXPECT_EQ(o->group->model != nullptr, true);
    // Model (x, y, z) = (10, 4, -5) is game (5, 10, 4 x 0.99).
    expect_vec(o->position, vec3d(5, 10, 3.96), "position");
    expect_vec(o->placement.axes.column(0), vec3d(1, 0, 0), "forward");
    expect_vec(o->placement.axes.column(2), vec3d(0, 0, 1), "up");
}

TEST_F(WorldModelBridge, TagsReachTheWorldThroughEachNodesMatrix) {
    ModelSpec spec = two_node_model("turret", "barrel");
    TagSpec gun;
    gun.text = "/GUN";
    gun.points = {{0, 0, 0}, {1000, 0, 0}};  // model (0, 0, 0) and (0, 0, 1)
    spec.root.children[0].tags.push_back(gun);
    write_model("Assets/turret.3D", spec);
    start();
    object_group* g = group_find_or_load("turret.3D");
    ASSERT_NE(g, nullptr);
    model_node* root = seam_model_root(g->model);
    ASSERT_EQ(seam_model_access->child_count(root), 1);
    model_node* barrel = seam_model_access->child(root, 0);
    ASSERT_EQ(seam_model_access->tag_count(barrel), 1);
    // The barrel sits two up in the file: its tag's points are moved with it,
    // then turned into game axes (z, -x, y).
    vec3d first, second;
    ASSERT_TRUE(model_tag_points(barrel, &first, &second, kTagGun, seam_model_access->local_matrix(barrel)));
    expect_vec(first, vec3d(0, 0, 2), "first");
    expect_vec(second, vec3d(1, 0, 2), "second");
}

// A loaded model has built its draw buffers, which frees the face list read
// from the file: the swept test strikes the triangles the model draws.
TEST_F(WorldModelBridge, ASegmentStrikesTheTrianglesOfALoadedModel) {
    start();
    install_collision_model_bridge();
    kvModel* m = seam_model_by_name("tower.3D", nullptr);
    ASSERT_NE(m, nullptr);
    float t = 0.0f;
    collision_face = -1;
    // Through the hull strip (x 0-2, y 0-1, z 0) halfway along the segment.
    EXPECT_TRUE(seam_crash_segment_mesh(m, t, kvVector(1.0f, 0.5f, -1.0f), kvVector(1.0f, 0.5f, 1.0f), false, 0.0f));
    EXPECT_NEAR(t, 0.5f, 1e-5);
    EXPECT_GE(collision_face, 0);
    EXPECT_EQ(collision_face % 3, 0) << "a triangle's place in the index list";
    // Beside it, and short of it.
    t = 0.0f;
    EXPECT_FALSE(seam_crash_segment_mesh(m, t, kvVector(5.0f, 0.5f, -1.0f), kvVector(5.0f, 0.5f, 1.0f), false, 0.0f));
    EXPECT_FALSE(seam_crash_segment_mesh(m, t, kvVector(1.0f, 0.5f, -2.0f), kvVector(1.0f, 0.5f, -1.0f), false, 0.0f));
    seam_model_delete(m);
    motion_seams_reset();
}

// An ordinary object is struck on its root's box: a segment that comes in
// through any of the six faces stops where it meets the face, and one that
// starts inside or passes beside goes through untouched.
TEST_F(WorldModelBridge, ASegmentStrikesTheBoxOfAModelFromEverySide) {
    ModelSpec cube;
    cube.root.mesh = block_mesh("cube", 2.0f, 2.0f, 2.0f);
    write_model("Assets/cube.3D", cube);
    start();
    install_collision_model_bridge();
    kvModel* m = seam_model_by_name("cube.3D", nullptr);
    ASSERT_NE(m, nullptr);
    struct Case {
        const char* name;
        kvVector from, to;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {"from -x", {-6, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true, 0.5f},
        {"from +x", {6, 0.5f, 0.5f}, {-2, 0.5f, 0.5f}, true, 0.5f},
        {"from -y", {0.5f, -6, 0.5f}, {0.5f, 2, 0.5f}, true, 0.5f},
        {"from +y", {0.5f, 6, 0.5f}, {0.5f, -2, 0.5f}, true, 0.5f},
        {"from -z", {0.5f, 0.5f, -6}, {0.5f, 0.5f, 2}, true, 0.5f},
        {"from +z", {0.5f, 0.5f, 6}, {0.5f, 0.5f, -2}, true, 0.5f},
        {"from inside out", {0, 0, 0}, {6, 0, 0}, false, 0.0f},
        {"beside it", {-6, 3, 0}, {6, 3, 0}, false, 0.0f},
    };
    for (const Case& c : cases) {
        float t = 0.0f;
        collision_face = -1;
        EXPECT_EQ(seam_crash_segment_mesh(m, t, c.from, c.to, true, 0.0f), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(t, c.t, 1e-5) << c.name;
        EXPECT_GE(collision_face, 0) << c.name;
    }
    seam_model_delete(m);
    motion_seams_reset();
}

// A model file group asked for before the preloader has reached the file
// waits for it, as a model asked for by name does: the group must not depend
// on how far the loader thread got.
TEST_F(WorldModelBridge, AGroupForAModelNotYetPreloadedWaitsForIt) {
    write_model("Assets/alpha.3D", two_node_model("alpha", "fin"));
    mount();
    // The hold is shared with the loader thread, which may reach it only
    // after the test's body is done (a loaded machine): it must outlive the body.
    struct hold {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false, first = true;
    };
    const auto h = std::make_shared<hold>();
    preloader_.set_yield_step([h] {  // holds the loader after alpha
        std::unique_lock<std::mutex> g(h->mutex);
        if (!h->first) return;
        h->first = false;
        h->cv.wait(g, [&] { return h->open; });
    });
    gfx_.StartLoaders("Assets/", false);
    install_world_model_bridge();
    std::thread opener([&] {
        for (int i = 0; i < 2000 && preloader_.waiters("tower.3D") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> g(h->mutex);
        h->open = true;
        h->cv.notify_all();
    });
    object_group* g = group_find_or_load("tower.3DC");
    opener.join();
    ASSERT_NE(g, nullptr);
    EXPECT_NE(g->model, nullptr);
}

// The depth of a model below its origin counts the model's world placement:
// a model lifted by 2.5 sits 2.5 lower on its object's base.
TEST_F(WorldModelBridge, AnObjectsBaseHeightCountsItsModelsWorldPlacement) {
    start();
    dynamic_class cls;
    dynamic o;
    o.flags = kDynHeadSet | kDynFull;
    o.group = group_find_or_load("tower.3D");
    o.class_record = &cls;
    kvModel* m = seam_dynamic_get_model(&o);
    ASSERT_NE(m, nullptr);
    kvMatrix world = m->GetWorldMatrix();
    world.SetTranslation(kvVector(0.0f, 2.5f, 0.0f));
    m->SetWorldMatrix(world);
    EXPECT_FLOAT_EQ(o.base_height(), -2.5f);
    object_release_instance(&o);
}

// A destroyed object's model takes back its prototype's base matrix,
// whatever moved it meanwhile.
TEST_F(WorldModelBridge, ADestroyedObjectsModelTakesBackItsPrototypesBaseMatrix) {
    start();
    install_break_up_bridge();
    dynamic o;
    o.flags = kDynHeadSet | kDynFull;
    o.group = group_find_or_load("tower.3D");
    kvModel* m = seam_dynamic_get_model(&o);
    ASSERT_NE(m, nullptr);
    kvMatrix prototype;
    m->GetBaseMatrix(prototype);  // a fresh instance is the prototype's copy
    kvMatrix moved = prototype;
    moved.SetTranslation(kvVector(4.0f, 5.0f, 6.0f));
    m->SetBaseMatrix(moved);
    seam_model_reset_base(&o);
    kvMatrix now;
    m->GetBaseMatrix(now);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(now.m[i], prototype.m[i]) << "element " << i;
    object_release_instance(&o);
    combat_seams_reset();
}

// A person's jet pack flame lights the contrail tags of the nodes whose names
// begin "jetpack" (in any case), found through the real model tree, and no
// other; stopping it ends those same trails.
TEST_F(WorldModelBridge, TheJetPackFlameLightsOnlyTheJetPackNodesTrails) {
    ModelSpec spec = two_node_model("pilot", "JetPack01");
    TagSpec contrail;
    contrail.text = "/CONTRAIL";
    contrail.points = {{0, 0, 0}};
    spec.root.tags.push_back(contrail);  // the body's own trail stays off
    spec.root.children[0].tags.push_back(contrail);
    write_model("Assets/pilot.3D", spec);
    start();
    object_group* g = group_find_or_load("pilot.3D");
    ASSERT_NE(g, nullptr);
    static std::vector<const model_node*> lit, ended;
    lit.clear();
    ended.clear();
    seam_contrail_attach = [](const model_node* n, int, bool smoke, bool) {
        EXPECT_FALSE(smoke);
        lit.push_back(n);
    };
    seam_contrail_finish = [](const model_node* n, int) { ended.push_back(n); };
    dynamic person;
    person.model = g->model;
    const model_node* jetpack = seam_model_access->child(seam_model_root(g->model), 0);
    EXPECT_TRUE(jetpack_flame_start(&person));
    EXPECT_EQ(lit, std::vector<const model_node*>{jetpack});
    jetpack_flame_stop(&person);
    EXPECT_EQ(ended, std::vector<const model_node*>{jetpack});
    person.model = nullptr;
    EXPECT_FALSE(jetpack_flame_start(&person)) << "no model, no flame";
}
