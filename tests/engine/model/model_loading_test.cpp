// Models by name: preloaded prototypes, copies that share their meshes,
// release, and the preloader thread loading while copies are made.
#include <cmath>
#include <thread>

#include "engine/model/seams.h"
#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// Writes small model files into a scratch tree, loads them through the preloader, and then makes
// kvModel copies by name to see how they share with the prototypes. The files must be written
// before preload() mounts the tree and starts the loader. The tests then look up prototypes by
// load index and compare mesh reference counts, taken depth first, before, during and after the
// life of the copies. Visual effects are observed through the global model seams, which a test
// puts back after replacing them. The last test makes copies while the loader thread is still
// running.
class ModelLoadingTest : public ModelTest {
protected:
    // The first call starts the loading and the second returns once it is finished, so a test can
    // use the prototypes straight afterwards.
    void preload() {
        mount();
        gfx_.StartLoaders("Assets/", false);
        gfx_.StartLoaders("Assets/", false);
    }
    // Reference counts of every mesh of a tree, depth first.
    static void counts(const kvModel& m, std::vector<int>& out) {
        // A node without a mesh gives -1 instead of being skipped, so each position in the list
        // still stands for the same node of the tree.
        out.push_back(m.GetMesh() ? m.GetMesh()->RefCount() : -1);
        for (int i = 0; i < m.GetChildCount(); ++i) counts(*m.GetChild(i), out);
    }
    static std::vector<int> counts(const kvModel& m) {
        std::vector<int> out;
        counts(m, out);
        return out;
    }
    // The lock covers both the size check and the read, because the loader thread may be adding
    // models. An index not loaded yet gives null, which the polling in the last test relies on.
    const kvModel* prototype(size_t i) {
        auto hold = preloader_.lock();
        return i < preloader_.loaded().size() ? preloader_.loaded()[i] : nullptr;
    }
};

TEST_F(ModelLoadingTest, CopiesByNameShareMeshesAndGiveThemBack) {
    ModelSpec spec = two_node_model("fighter", "gun");
    spec.root.tags.push_back({"/GUN:1,A", 0, {}});
    write_model("Assets/Fighter.3D", spec);
    preload();
    const kvModel* proto = prototype(0);
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->GetBaseName(), "FIGHTER");
    const std::vector<int> before = counts(*proto);
    // The root and the child each have one reference, the prototype's own.
    EXPECT_EQ(before, (std::vector<int>{1, 1}));
    {
        kvModel a("fighter.3d", nullptr, false);
        // Neither the different letter case nor a second argument keeps this copy from sharing the
        // prototype's meshes.
        kvModel b("Fighter.3D", "ignored.tga", false);
        EXPECT_EQ(a.GetMesh(), proto->GetMesh());
        EXPECT_EQ(b.GetChild(0)->GetMesh(), proto->GetChild(0)->GetMesh());
        // One reference from the prototype and one from each of the two copies make three on both
        // nodes.
        EXPECT_EQ(counts(*proto), (std::vector<int>{3, 3}));
        // Own tags and state: a copy's tag list is not the prototype's.
        ASSERT_EQ(a.GetTagCount(), 1);
        EXPECT_NE(a.GetTag(0), proto->GetTag(0));
        EXPECT_EQ(a.GetCurrentAnimation(), -1);
        kvVector lo, hi, plo, phi;
        a.GetBounds(lo, hi);
        proto->GetBounds(plo, phi);
        EXPECT_FLOAT_EQ(hi.y, phi.y);
        EXPECT_FLOAT_EQ(a.GetRadius(), proto->GetRadius());
    }
    // Both copies died with the block, so the counts fall from 3 back to 1.
    EXPECT_EQ(counts(*proto), before);
    // A name with no prototype gives an empty model with no mesh and no children, so callers must
    // check GetMesh().
    kvModel none("nothing.3d", nullptr, false);
    EXPECT_EQ(none.GetMesh(), nullptr);
    EXPECT_EQ(none.GetChildCount(), 0);
}

// g_visuals counts the visuals now alive, up on create and down on delete, while g_gates only ever
// goes up. They are globals because the seam lambdas capture nothing.
int g_visuals = 0, g_gates = 0;

TEST_F(ModelLoadingTest, AnomaliesAndJumpGatesGetTheirVisualsOnCopiesOnA3DDevice) {
    write_model("Assets/BLACKHOLE.3D", two_node_model("blackhole", "core"));
    write_model("Assets/jump.3D", two_node_model("jump", "ring"));
    write_model("Assets/Wormhole.3D", two_node_model("wormhole", "mouth"));
    preload();
    g_visuals = g_gates = 0;
    model_seams().create_anomaly_visual = [](int, kvModel*) {
        ++g_visuals;
        // Any non-null address will do: the test only compares it with null, and the delete hook
        // ignores its argument.
        return reinterpret_cast<AnomalyEffect*>(&g_visuals);
    };
    model_seams().delete_anomaly_visual = [](AnomalyEffect*) { --g_visuals; };
    model_seams().create_jump_gate_effect = [](kvModel*) { ++g_gates; };

    // Index 0 has to be the black hole, so the test depends on it being the first of the three
    // models loaded.
    const kvModel* hole = prototype(0);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetAnomalyKind(), 1);
    EXPECT_EQ(hole->GetAnomalyVisual(), nullptr);
    {
        kvModel console_copy("blackhole.3D", nullptr, false);
        EXPECT_EQ(console_copy.GetAnomalyKind(), 1);
        EXPECT_EQ(console_copy.GetAnomalyVisual(), nullptr);  // the console device has none
        // The flag changes after the prototypes are loaded and after one copy is made, so it is
        // read when a copy is constructed. The earlier console copy keeps its null visual.
        gfx_.is_3d = true;
        kvModel copy("blackhole.3D", nullptr, false);
        kvModel gate("jump.3d", nullptr, false);
        kvModel worm("wormhole.3d", nullptr, false);
        EXPECT_EQ(worm.GetAnomalyKind(), 3);
        EXPECT_NE(copy.GetAnomalyVisual(), nullptr);
        // The black hole and the wormhole add one visual each. The jump gate goes through its own
        // hook and is counted in g_gates.
        EXPECT_EQ(g_visuals, 2);
        EXPECT_EQ(g_gates, 1);
    }
    EXPECT_EQ(g_visuals, 0);
    // The seams are global, so hooks left here would still be called by models of later tests.
    model_seams() = ModelSeams{};
}

TEST_F(ModelLoadingTest, DeletingAModelLeavesABorrowedGearModelWhole) {
    write_model("Assets/person.3D", two_node_model("person", "hand"));
    write_model("Assets/rifle.3D", two_node_model("rifle", "scope"));
    preload();
    auto rifle = std::make_unique<kvModel>("rifle.3D", nullptr, false);
    // Taken before the attachment, so that any reference dropped along with the person would show
    // as a difference.
    const std::vector<int> rifle_counts = counts(*rifle);
    {
        kvModel person("person.3D", nullptr, false);
        // The rifle becomes a child in the tree but still belongs to the unique_ptr. The person's
        // destructor must therefore detach it, not delete it, or the checks below would read freed
        // memory.
        person.GetChild(0)->AttachChild(rifle.get());
    }
    EXPECT_EQ(rifle->GetParent(), nullptr);
    ASSERT_NE(rifle->GetMesh(), nullptr);
    EXPECT_EQ(counts(*rifle), rifle_counts);
}

TEST_F(ModelLoadingTest, AHiddenRootTakesItsBoxFromItsTags) {
    ModelSpec spec = two_node_model("marker", "dot");
    // The box comes from the tag's points, divided by 1000 and with the axes changed: x is the
    // negated file y, y is file z and z is file x. The point (5000, -4000, 3000) thus becomes (4,
    // 3, 5), and the radius is the square root of 16 + 9 + 25.
    spec.root.tags.push_back({"/IG", 0, {{0, 0, 0}, {5000, -4000, 3000}}});
    write_model("Assets/marker.3D", spec);
    preload();
    const kvModel* marker = prototype(0);
    ASSERT_NE(marker, nullptr);
    kvVector lo, hi;
    marker->GetBounds(lo, hi);
    EXPECT_FLOAT_EQ(hi.x, 4.0f);
    EXPECT_FLOAT_EQ(hi.y, 3.0f);
    EXPECT_FLOAT_EQ(hi.z, 5.0f);
    EXPECT_NEAR(marker->GetRadius(), std::sqrt(50.0f), 1e-4f);
}

// The window thread makes and drops copies while the preloader thread is
// still reading files into the same mesh cache.
TEST_F(ModelLoadingTest, CopiesWhileThePreloaderLoads) {
    for (int i = 0; i < 24; ++i)
        write_model("Assets/m" + std::to_string(i) + ".3D",
                    two_node_model("hull" + std::to_string(i % 3), "part"));
    mount();
    gfx_.StartLoaders("Assets/", false);
    // A name asked for before the loader has listed its whole directory finds
    // no request to wait on; wait for the listing to end ("m9.3D" is listed
    // last, and loading starts only after the listing).
    auto listed = [&] {
        // A finished loader or a first loaded model also proves that the listing is over. Without
        // these two checks the loop could miss "m9.3D" in the pending names and spin forever.
        if (preloader_.done()) return true;
        if (prototype(0)) return true;
        for (const std::string& n : preloader_.pending_names())
            if (n == "m9.3D") return true;
        return false;
    };
    while (!listed()) std::this_thread::yield();
    for (int round = 0; round < 3; ++round)
        for (int i = 23; i >= 0; --i) {
            // The file of this name may still be pending; the constructor then waits for it, so
            // the mesh must be present either way.
            kvModel copy(("m" + std::to_string(i) + ".3D").c_str(), nullptr, false);
            ASSERT_NE(copy.GetMesh(), nullptr) << i;
            kvModel twice(&copy);
            EXPECT_EQ(twice.GetMesh(), copy.GetMesh());
        }
    // Waits for the remaining models, since prototype(i) below is dereferenced without a null
    // check.
    gfx_.StartLoaders("Assets/", false);
    // Each mesh is back to one reference although the 24 files use only three root names and one
    // child name. Equal mesh names in different files therefore do not share a mesh.
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(counts(*prototype(i)), (std::vector<int>{1, 1})) << i;
}

}  // namespace
