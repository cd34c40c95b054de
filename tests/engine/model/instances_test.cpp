// Instance files placing copies of preloaded models.
#include "engine/model/model_instances.h"
#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// Writes two prototype models and several instance files, and checks which copies
// LoadModelInstances makes of them. SetUp only writes the prototypes; a test adds its instance
// files and then calls preload, which mounts the tree and runs the loader to its end, before it
// asks for instances. A positive count at the head of a file fixes the size of the result, with
// null where no copy could be made.
class InstancesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        write_model("Assets/tower.3D", two_node_model("tower", "mast"));
        write_model("Assets/dock.3D", two_node_model("dock", "crane"));
    }
    void preload() {
        mount();
        gfx_.StartLoaders("Assets/", false);
        gfx_.StartLoaders("Assets/", false);  // the second call waits for the end
    }
};

TEST_F(InstancesTest, RecordsPlaceCopiesOfThePrototypes) {
    write("base.3dg", write_instances({{"tower.3D", {0, 90, 0}, {10, 0, -5}}, {"dock.3D:PAD", {0, 0, 0}, {0, 0, 0}}}));
    // The same two records as base.3dg, with fields spread over lines and a brace touching a name:
    // layout must not matter.
    write("spaced.3dg", "2\n{\n  tower.3D\n 0   90\n0 10 0\n-5 }   {dock.3D:PAD 0 0 0 0 0 0}");
    preload();
    for (const char* file : {"base.3dg", "spaced.3dg"}) {
        SCOPED_TRACE(file);
        auto models = LoadModelInstances(file);
        ASSERT_EQ(models.size(), 2u);
        ASSERT_TRUE(models[0] && models[1]);
        EXPECT_EQ(models[0]->GetBaseName(), "TOWER");
        EXPECT_NE(models[0]->GetMesh(), nullptr);
        kvMatrix m;
        models[0]->GetLocalMatrix(m);
        // (1, 0, 0) turns to (0, 0, -1), and adding (10, 0, -5) gives (10, 0, -6). Moving before
        // turning would give z = -11.
        kvVector p = kvVector(1, 0, 0).MulMatrix(m);  // turned 90 about y, then moved
        EXPECT_NEAR(p.x, 10.0f, 1e-5f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f);
        EXPECT_NEAR(p.z, -6.0f, 1e-5f);
        kvVector rot;
        models[0]->GetRotation(rot);
        EXPECT_FLOAT_EQ(rot.y, 90.0f);
        models[1]->GetLocalMatrix(m);
        EXPECT_FLOAT_EQ(m.GetTranslation().Length(), 0.0f);
        // The names lose the part after the colon but keep their case, unlike the base name TOWER.
        EXPECT_EQ(LoadModelInstanceNames(file), (std::vector<std::string>{"tower.3D", "dock.3D"}));
    }
}

TEST_F(InstancesTest, MissingModelsAndShortFilesGiveNullEntries) {
    // Four records are announced and two written, so the last two entries have nothing to read.
    write("gaps.3dg", write_instances({{"gone.3D", {0, 0, 0}, {1, 1, 1}}, {"dock.3D", {0, 0, 0}, {2, 2, 2}}}, 4));
    write("damaged.3dg", "3\n{ tower.3D 0 0 0 1 2 3 }\n{ dock.3D 0 x 0 0 0 0 }\n{ tower.3D 0 0 0 0 0 0 }\n");
    write("negative.3dg", "-3\n{ tower.3D 0 0 0 0 0 0 }\n");
    write("words.3dg", "many\n");
    preload();
    auto gaps = LoadModelInstances("gaps.3dg");
    ASSERT_EQ(gaps.size(), 4u);
    EXPECT_EQ(gaps[0], nullptr);
    ASSERT_NE(gaps[1], nullptr);
    EXPECT_EQ(gaps[1]->GetBaseName(), "DOCK");
    EXPECT_EQ(gaps[2], nullptr);
    EXPECT_EQ(gaps[3], nullptr);

    auto damaged = LoadModelInstances("damaged.3dg");
    ASSERT_EQ(damaged.size(), 3u);
    EXPECT_NE(damaged[0], nullptr);
    EXPECT_EQ(damaged[1], nullptr);  // the bad number ends the reading
    EXPECT_EQ(damaged[2], nullptr);
    // The damaged record loses its name too, although dock.3D stood before the bad number.
    EXPECT_EQ(LoadModelInstanceNames("damaged.3dg"), (std::vector<std::string>{"tower.3D", "", ""}));

    // A negative count, a word for a count and an absent file give no entries at all, rather than
    // null ones.
    EXPECT_TRUE(LoadModelInstances("negative.3dg").empty());
    EXPECT_TRUE(LoadModelInstances("words.3dg").empty());
    EXPECT_TRUE(LoadModelInstances("absent.3dg").empty());
    EXPECT_TRUE(LoadModelInstanceNames("absent.3dg").empty());
}

}  // namespace
