#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/world/fake_model.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/model_tags.h"
#include "world/regions/object_group.h"

namespace {

TEST(ModelTags, BasisFromDirection) {
    struct {
        vec3d direction;
        float axes[9];  // rows of the matrix; column c is axis c
    } cases[] = {
        {{0, 0, 5}, {0, 0, 1, 0, 1, 0, 1, 0, 0}},
        {{0, 0, -2}, {0, 0, -1, 0, 1, 0, -1, 0, 0}},
        // Forward along x: second axis z x f = +y, third f x y = +z.
        {{3, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{0, 2, 0}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& k : cases) {
        mat3 axes;
        basis_from_direction(&axes, k.direction);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(axes.m[i], k.axes[i], 1e-6) << i;
    }
}

TEST(ModelTags, HardpointsComeDepthFirstWithEachNodesOwnTagsFirst) {
    FakeModel model;
    fake_node* outer = model.add("outer", model.root);
    fake_node* inner = model.add("inner", outer);
    outer->local.SetTranslation(kvVector(0, 0, 100));
    model.tag(inner, kTagTurret, kvVector(0, 0, 3), kvVector(0, 1, 3));
    model.tag(outer, kTagTurret, kvVector(0, 0, 2), kvVector(0, 1, 2));
    model.tag(model.root, kTagTurret, kvVector(0, 0, 1), kvVector(0, 1, 1));
    model.tag(model.root, kTagGun, kvVector(0, 0, 9), kvVector(0, 1, 9));

    int16_t count = 0;
    model_tag_count(kTagTurret, &count, FakeModel::as_node(model.root));
    ASSERT_EQ(count, 3);
    hardpoint list[3];
    hardpoint* cursor = list;
    model_tag_collect(kTagTurret, &cursor, FakeModel::as_node(model.root), kvMatrix(), nullptr);
    EXPECT_EQ(cursor, list + 3);
    // Model z becomes world x; the nested nodes add their matrices' translation.
    EXPECT_NEAR(list[0].first.x, 1.0, 1e-9);
    EXPECT_NEAR(list[1].first.x, 102.0, 1e-9);
    EXPECT_NEAR(list[2].first.x, 103.0, 1e-9);
    EXPECT_NEAR(list[0].first.z, 0.002, 1e-6);  // moved toward the second point (model y is world z)

    vec3d a, b;
    EXPECT_TRUE(model_tag_points(FakeModel::as_node(model.root), &a, &b, kTagGun, kvMatrix()));
    EXPECT_DOUBLE_EQ(a.x, 9.0);
    EXPECT_FALSE(model_tag_points(FakeModel::as_node(outer), &a, &b, kTagGun, kvMatrix()));
    EXPECT_FALSE(model_tag_points(nullptr, &a, &b, kTagGun, kvMatrix()));
}

TEST(ModelTags, AtMostEightWheelsAreFound) {
    FakeModel model;
    for (int i = 0; i < 10; ++i) {
        fake_node* tire = model.add("tire_" + std::to_string(i), model.root);
        tire->min = kvVector(-0.5f, 0, 0);
        tire->max = kvVector(0.5f, 0, 0);
    }
    dynamic d;
    int count = 0;
    EXPECT_FALSE(d.find_wheels(FakeModel::as_node(model.root), &count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(d.wheels[7].found, 1);
    EXPECT_EQ(d.wheels[0].node, FakeModel::as_node(model.root->children[0]));
    EXPECT_NEAR(d.wheels[0].rotation_per_unit, 180.0 / (M_PI * M_PI), 1e-4);
}

TEST(ModelTags, ATurretWithFiveBarrelsGivesFourMounts) {
    FakeModel model;
    fake_node* turret = model.add("turret_main", model.root);
    for (int i = 0; i < 5; ++i) model.tag(model.add("gun_barrel", turret), kTagGun, kvVector(), kvVector(0, 0, 1));
    fake_node* launcher = model.add("missile_rack", turret);
    model.tag(launcher, kTagMissile, kvVector(), kvVector(0, 0, 1));

    dynamic d;
    EXPECT_EQ(d.turret_mount_present(1, 4), 0);
    EXPECT_EQ(d.mounts_filled, 0);  // out of range: the model is not looked at
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.turret_mount_present(0, i), 1) << i;
    EXPECT_EQ(d.mounts_filled, 1);
    EXPECT_EQ(d.mounts[0][3].barrel, FakeModel::as_node(turret->children[3]));
    EXPECT_EQ(d.mounts[0][0].tag_kind, kTagGun);
    EXPECT_FLOAT_EQ(d.mounts[0][0].upper_limit, 45.0f);
    EXPECT_EQ(d.turret_mount_present(1, 0), 0);
    EXPECT_EQ(d.turret_mount_present(2, 0), 1);
    EXPECT_EQ(d.mounts[2][0].barrel, FakeModel::as_node(launcher));
    // The answers come from one word of bits: each the mount's own flag.
    for (int g = 0; g < kMountGroups; ++g)
        for (int k = 0; k < kMountsPerGroup; ++k)
            EXPECT_EQ(d.turret_mount_present(g, k), d.mounts[g][k].present) << g << " " << k;
}

// A shot's sprite is the picture of the first SINGLEFRAME tag of its class's
// model, searched depth first, as "name.tga" in lower case; a model without
// one, an unnamed tag or an index that is no class gives none.
TEST(ModelTags, AShotsSpriteIsItsModelsFirstSingleFrameTag) {
    FakeModel model;
    fake_node* barrel = model.add("barrel", model.root);
    fake_node* tip = model.add("tip", barrel);
    model.root->tags.push_back(model_tag_view{kTagGun, {}, {}, "FLASH"});  // named, but no picture tag
    barrel->tags.push_back(model_tag_view{kTagSingleFrame, {}, {}, ""});
    tip->tags.push_back(model_tag_view{kTagSingleFrame, {}, {}, "PLASMA_GLOW"});
    tip->tags.push_back(model_tag_view{kTagSingleFrame, {}, {}, "LATER"});
    FakeModel bare;  // installed last: its seams stand, both trees are reachable
    static object_group shot_group, bare_group;
    shot_group.model = reinterpret_cast<kvModel*>(model.root);
    bare_group.model = reinterpret_cast<kvModel*>(bare.root);
    seam_group_find_or_load = [](const char* file) {
        return std::string(file) == "PLASMA.3D" ? &shot_group : &bare_group;
    };
    dynamic_class* saved = objdefs;
    object_def_name* saved_names = objdef_names;
    const int saved_count = objdefs_count;
    dynamic_class classes[2];
    object_def_name names[2];
    char plasma[] = "PLASMA.3D", plain[] = "PLAIN.3D";
    names[0].model_file = plasma;
    names[1].model_file = plain;
    objdefs = classes;
    objdef_names = names;
    objdefs_count = 2;

    EXPECT_STREQ(dynamic_class::bolt_texture_name(0), "plasma_glow.tga");
    tip->tags[0].name = "CHANGED";
    EXPECT_STREQ(dynamic_class::bolt_texture_name(0), "plasma_glow.tga") << "looked up once";
    EXPECT_EQ(dynamic_class::bolt_texture_name(1), nullptr);
    for (int index : {-1, 2}) EXPECT_EQ(dynamic_class::bolt_texture_name(index), nullptr) << index;

    objdefs = saved;
    objdef_names = saved_names;
    objdefs_count = saved_count;
}

}  // namespace
