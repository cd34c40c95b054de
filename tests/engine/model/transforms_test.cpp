// Node transforms, tree edits and searches, bounds, quaternion helpers.
#include <cmath>

#include "engine/model/quaternion.h"
#include "tests/engine/model/model_fixture.h"

using namespace test_support;

namespace {

// Checks model nodes and quaternion helpers against values worked out by hand, within a small
// tolerance. The node tests build trees in memory and read back matrices and child slots; the
// bounds test writes a model file and loads it, since mesh names, tags and boxes come from there.
// Nodes made with new and added belong to the tree, while attached stack nodes stay with the test.
void expect_vec(const kvVector& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(NodeTransformTest, RotationThenPositionBuildTheLocalMatrix) {
    kvModel node;
    node.SetRotation(kvVector(0, 90, 0));
    node.SetPosition(kvVector(1, 2, 3));
    kvMatrix m;
    node.GetLocalMatrix(m);
    expect_vec(m.GetXAxis(), 0, 0, -1);
    expect_vec(m.GetYAxis(), 0, 1, 0);
    expect_vec(m.GetZAxis(), 1, 0, 0);
    expect_vec(m.GetTranslation(), 1, 2, 3);
    // Points are row vectors: the turned x axis (0, 0, -1) plus the translation (1, 2, 3) gives
    // (1, 2, 2), so the position itself is not rotated.
    expect_vec(kvVector(1, 0, 0).MulMatrix(m), 1, 2, 2);
}

TEST(NodeTransformTest, RotationsApplyAboutZThenXThenY) {
    kvModel node;
    node.SetRotation(kvVector(90, 90, 90));
    kvMatrix m;
    node.GetLocalMatrix(m);
    // z: (1,0,0) -> (0,1,0); x: -> (0,0,1); y: -> (1,0,0).
    expect_vec(kvVector(1, 0, 0).MulMatrix(m), 1, 0, 0);
}

TEST(NodeTreeTest, RemovingTheMiddleChildMovesTheLastIntoItsSlot) {
    kvModel root;
    auto* a = new kvModel;
    auto* b = new kvModel;
    kvModel gear;  // borrowed: owned by this test
    root.AddChild(a);
    root.AddChild(b);
    root.AttachChild(&gear);
    // Removal hands the node back without deleting it, and the borrowed mark has to travel with
    // gear from slot 2 to slot 1.
    root.RemoveChild(b);
    delete b;
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(1), &gear);
    EXPECT_TRUE(root.IsBorrowed(1));
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
    kvModel stranger;
    root.RemoveChild(&stranger);
    EXPECT_EQ(root.GetChildCount(), 2);
    root.RemoveChild(&gear);  // before the stack object goes
}

TEST(NodeTreeTest, AChildBeyondTheLimitIsNotTaken) {
    kvModel root;
    for (int i = 0; i < kMaxModelChildren; ++i) root.AddChild(new kvModel);
    kvModel extra;
    root.AddChild(&extra);
    EXPECT_EQ(root.GetChildCount(), kMaxModelChildren);
    EXPECT_EQ(extra.GetParent(), nullptr);
}

class BoundsTest : public ModelTest {};

TEST_F(BoundsTest, SearchesAndBoundsOfALoadedTree) {
    ModelSpec spec = two_node_model("hull", "turret");
    NodeSpec decal;
    decal.mesh = quad_strip_mesh("~decal", 1, 0);
    // Far enough out to push the root's box to 50 and beyond if this node were counted.
    decal.rows = translation_rows(50, 50, 50);
    spec.root.children.push_back(decal);
    spec.root.children[0].tags.push_back({"/GUN:1,A", 0, {{9000, 0, 0}}});  // engine (0, 0, 9)
    write_model("t.3D", spec);
    mount();
    kvModel* m = load("t.3D");

    EXPECT_EQ(m->FindNodeByMeshName("TURRET"), m->GetChild(0));
    EXPECT_EQ(m->GetChild(0)->FindNodeByMeshName("hull"), nullptr);
    EXPECT_STREQ(m->GetChild(0)->GetMeshName(), "turret");

    // The root's box covers itself and the turret (2 up), not the '~' node.
    kvVector lo, hi;
    m->GetBounds(lo, hi);
    expect_vec(lo, 0, 0, 0);
    expect_vec(hi, 2, 3, 0);
    EXPECT_NEAR(m->GetRadius(), std::sqrt(13.0f), 1e-5f);
    // The tag point 9 along z widens only the turret's second box.
    kvModel* turret = m->GetChild(0);
    turret->GetTagBounds(lo, hi);
    EXPECT_NEAR(hi.z, 9.0f, 1e-5f);
    kvVector blo, bhi;
    turret->GetBounds(blo, bhi);
    EXPECT_LT(turret->GetRadius(), 9.0f);
    // Corners and centre in model-root space: the turret sits 2 up.
    expect_vec(turret->GetCorner(0), 0, 2, 0);
    expect_vec(turret->GetBoxCentre(), 0.5f, 2.5f, 0);
}

TEST(QuaternionTest, MatrixAndSlerp) {
    kvMatrix id = QuatToMatrix(kvQuat{0, 0, 0, 1});
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f);

    const float h = std::sqrt(0.5f);
    // q is a quarter turn about y and neg is the same rotation with the opposite sign. A plain
    // halfway blend of the two would be zero, so the slerp has to flip one end first.
    kvQuat q{0, h, 0, h}, neg{0, -h, 0, -h}, out;
    QuatSlerp(out, q, neg, 0.5f);
    EXPECT_NEAR(out.y, h, 1e-5f);
    EXPECT_NEAR(out.w, h, 1e-5f);

    kvQuat near{0, h + 1e-5f, 0, h - 1e-5f};
    QuatSlerp(out, q, near, 0.5f);  // dot above 0.9999: linear
    // The ends differ by 1e-5 and the tolerance is 1e-6, so returning either end unblended would
    // fail.
    EXPECT_NEAR(out.y, h + 0.5e-5f, 1e-6f);

    // No turn and a half turn about y have a dot product of 0; halfway lies the quarter turn (0,
    // h, 0, h).
    kvQuat a{0, 0, 0, 1}, b{0, 1, 0, 0};
    QuatSlerp(out, a, b, 0.5f);
    EXPECT_NEAR(out.y, h, 1e-5f);
    EXPECT_NEAR(out.w, h, 1e-5f);

    kvQuat back = QuatFromMatrix(QuatToMatrix(kvQuat{0, h, 0, h}));
    EXPECT_NEAR(std::fabs(back.y), h, 1e-5f);
    // Both signs of a quaternion mean one rotation, so y is checked by size, and y * w = h * h =
    // 0.5 shows that the two share a sign.
    EXPECT_NEAR(back.y * back.w, 0.5f, 1e-5f);
}

}  // namespace
