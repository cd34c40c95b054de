// The light table of the hardware device: ids, order and what a missing id does.
#include <gtest/gtest.h>

#include "tests/engine/gfx/gfx_d3d_fixture.h"

TEST(GfxD3DLights, IdsAreTheSmallestFreeAndListedInOrder) {
    D3DDevice d;
    GfxD3D& g = *d.device;
    for (int want : {0, 1, 2}) EXPECT_EQ(g.CreateLight(), want);
    g.DeleteLight(1);
    EXPECT_EQ(g.GetLightCount(), 2);
    EXPECT_EQ(g.CreateLight(), 1);  // the freed id comes back first
    for (int want : {3, 4, 5}) EXPECT_EQ(g.CreateLight(), want);
    for (int id : {0, 1, 3, 4}) g.DeleteLight(id);  // lights 2 and 5 remain
    const struct {
        int n, id;
    } order[] = {{0, 2}, {1, 5}, {2, -1}, {-1, -1}};
    for (const auto& c : order) EXPECT_EQ(g.GetLightId(c.n), c.id) << c.n;

    // A disabled light stays listed but is not counted.
    g.EnableLight(5, false);
    EXPECT_EQ(g.GetLightCount(), 1);
    EXPECT_EQ(g.GetLightId(1), 5);
    // An id that names nothing changes nothing and leaves outputs alone.
    g.DeleteLight(7);
    int type = 42;
    g.GetLightType(7, type);
    EXPECT_EQ(type, 42);
    // An unknown type keeps the previous one.
    g.SetLightType(2, 2);
    g.SetLightType(2, 4);
    g.GetLightType(2, type);
    EXPECT_EQ(type, 2);
}
