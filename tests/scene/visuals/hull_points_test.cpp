// The tractor beams' hull points of a model read from its file: the walk
// over the vertices (children first, placed by their matrices) keeps the
// last vertex that stood out along each game axis, others in point 6.
#include <gtest/gtest.h>

#include "scene/visuals/hull_points.h"
#include "tests/engine/model/model_fixture.h"
#include "world/regions/object_group.h"

namespace {

using HullPointsTest = ModelTest;

TEST_F(HullPointsTest, EachPointHoldsTheVertexThatStoodOutLastAlongItsAxis) {
    test_support::ModelSpec spec;
    spec.root.mesh = test_support::quad_strip_mesh("hull", 2);
    // Model axes (x, y, z) are game axes (z, -x, y).
    spec.root.mesh.positions = {{0, 0, 0}, {5, 0, 0}, {-3, 0, 0}, {0, 2, 0}, {0, 0, -4}, {1, 1, 1}};
    test_support::NodeSpec tip;
    tip.rows = test_support::translation_rows(0, 0, 10);  // in game axes 10 ahead, walked first
    tip.mesh = test_support::quad_strip_mesh("tip", 1);
    tip.mesh.positions = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    spec.root.children.push_back(tip);
    write_model("Assets/towed.3D", spec);
    mount();
    const kvModel* model = load("towed.3D");
    ASSERT_NE(model->GetMesh(), nullptr);

    object_group group;
    const vec3d* p = model_hull_points(&group, model);
    ASSERT_NE(p, nullptr);
    const vec3d want[kHullPoints] = {{10, 0, 0}, {-4, 0, 0}, {0, 3, 0}, {0, -5, 0},
                                     {0, 0, 2},  {0, 0, 0},  {1, -1, 1}, {0, 0, 0}};
    for (int i = 0; i < kHullPoints; ++i) {
        EXPECT_NEAR(p[i].x, want[i].x, 0.05) << i;
        EXPECT_NEAR(p[i].y, want[i].y, 0.05) << i;
        EXPECT_NEAR(p[i].z, want[i].z, 0.05) << i;
    }
    EXPECT_EQ(model_hull_points(&group, nullptr), p) << "computed once, kept in the group";
    EXPECT_EQ(model_hull_points(nullptr, model), nullptr);
    delete[] group.hull_points;
}

}  // namespace
