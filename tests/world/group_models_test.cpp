/*
 * Exercises what object groups do with models: measuring a node tree, making and releasing an
 * object's own instance, and building a whole group from a scene model. The seams are replaced by
 * small functions that record calls or hand out canned data, and pointers to plain test objects
 * stand for models where only their identity counts. Bounds are kept on the group and their
 * outcome is noted on the object, so the tests check both the results and the flags. Seams and
 * global tables outlive a test, so they are put back at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/fake_model.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/object_group.h"
#include "world/seams.h"

namespace {

// Each fake node's mesh is its box's two corners.
bool corner_vertices(const model_node* n, void (*each)(void*, const kvVector&), void* ctx) {
    auto* node = reinterpret_cast<const fake_node*>(n);
    // False means the node has no vertices. A node with an empty mesh name adds nothing to the
    // bounds.
    if (node->mesh.empty()) return false;
    // Two opposite corners are enough here because the test's matrices only translate; under a
    // rotation the other six corners could reach further out.
    each(ctx, node->min);
    each(ctx, node->max);
    return true;
}

kvMatrix translation(float x, float y, float z) {
    kvMatrix m;
    m.SetTranslation(kvVector(x, y, z));
    return m;
}

void expect_vec(const vec3d& got, const vec3d& want, const char* what = "") {
    EXPECT_DOUBLE_EQ(got.x, want.x) << what;
    EXPECT_DOUBLE_EQ(got.y, want.y) << what;
    EXPECT_DOUBLE_EQ(got.z, want.z) << what;
}

// One call may leave more to do, so this repeats until group_flush reports false.
void flush_all() {
    while (group_flush()) {
    }
}

}  // namespace

// Builds a chain of root, arm and hand, so that the hand is placed correctly only if the matrices
// of all its parents are combined.
TEST(GroupModels, BoundsGrowOverTheTreeWithEachNodesTransformAndAreCached) {
    FakeModel model;
    seam_node_vertices = corner_vertices;
    seam_model_empty = [](kvModel*) { return false; };
    model.root->min = kvVector(-1, -1, -1);
    model.root->max = kvVector(1, 1, 1);
    fake_node* arm = model.add("arm", model.root);
    arm->local = translation(10, 0, 0);
    arm->min = kvVector(0, 0, 0);
    arm->max = kvVector(2, 3, 0);
    fake_node* hand = model.add("hand", arm);
    hand->local = translation(0, 0, -7);  // below the arm: 10, 0, -7
    hand->min = hand->max = kvVector(0, 0, 0);

    object_group g;
    g.model = reinterpret_cast<kvModel*>(model.root);
    ASSERT_TRUE(group_node_bounds(&g, kvMatrix()));
    // The root spans -1 to 1 on each axis. The arm, moved by 10, spans x 10 to 12 and y 0 to 3,
    // and the hand is the point (10, 0, -7). The lowest values are therefore (-1, -1, -7) and the
    // highest (12, 3, 1).
    expect_vec(g.points[0], vec3d(-1, -1, -7));
    expect_vec(g.points[1], vec3d(12, 3, 1));
    EXPECT_EQ(g.group_flags & (kGroupBoundsComputed | kGroupBoundsValid), kGroupBoundsComputed | kGroupBoundsValid);
    // Enlarging the arm after the first call must not change the result, since the second call
    // returns the stored points.
    arm->max = kvVector(100, 100, 100);
    ASSERT_TRUE(group_node_bounds(&g, kvMatrix()));
    expect_vec(g.points[1], vec3d(12, 3, 1), "cached");

    // In game axes (z, -x, y), with the negated axis's ends swapped.
    dynamic o;
    o.group = &g;
    vec3d lo, hi;
    ASSERT_TRUE(object_bounds(&o, &lo, &hi));
    // Model x runs from -1 to 12 and becomes game y by negation, so its ends turn into 1 and -12
    // and must change places to keep lo below hi.
    expect_vec(lo, vec3d(-7, -12, -1));
    expect_vec(hi, vec3d(1, 1, 3));
    // The object's first head byte notes the outcome: 2 when bounds were found and 1 when there
    // are none, as the next test shows.
    EXPECT_EQ(o.head_bytes[0], 2);
    // The points were allocated for the group, and the test releases them itself. Clearing the
    // pointer keeps a freed array from being used again.
    delete[] g.points;
    g.points = nullptr;
}

TEST(GroupModels, ObjectsWithoutBoundsFailOnceAndStayFailed) {
    FakeModel model;  // vertices seam left at its default: no mesh anywhere
    object_group empty_group;
    empty_group.model = reinterpret_cast<kvModel*>(model.root);
    // Two ways to have no bounds: an object without a group, and one whose group has a model
    // without vertices.
    dynamic no_group, no_points;
    no_points.group = &empty_group;
    vec3d lo, hi;
    for (dynamic* o : std::initializer_list<dynamic*>{&no_group, &no_points}) {
        EXPECT_FALSE(object_bounds(o, &lo, &hi));
        EXPECT_EQ(o->head_bytes[0], 1);
    }
    EXPECT_EQ(empty_group.points, nullptr);
    // Computed without Valid records that the search was made and found nothing, which differs
    // from a group that has not been measured yet.
    EXPECT_EQ(empty_group.group_flags & kGroupBoundsComputed, kGroupBoundsComputed);
    EXPECT_EQ(empty_group.group_flags & kGroupBoundsValid, 0);
}

TEST(GroupModels, InstancesAreMadeOnceFromTheGroupsModelName) {
    seams_reset();
    // Static because the seam functions below capture nothing and can reach only such variables.
    static std::vector<std::string> made;
    static int finished, handed;
    // Statics keep their contents when the test is repeated within one process, so they start
    // afresh here.
    made.clear();
    finished = handed = 0;
    // Records the name and the texture, with "-" for none. Each instance is a newly allocated int,
    // so every call yields a distinct pointer that the delete seam can release.
    seam_model_by_name = [](const char* name, const char* texture) {
        made.push_back(std::string(name) + "|" + (texture ? texture : "-"));
        return reinterpret_cast<kvModel*>(new int(0));
    };
    seam_model_delete = [](kvModel* m) { delete reinterpret_cast<int*>(m); };
    seam_model_finish = [](kvModel*) { ++finished; };
    seam_gear_set_model = [](kvItemMgr*, kvModel*) { ++handed; };
    seam_mp_craft_player_name = [](const dynamic*) { return "Vela"; };

    char fighter_name[] = "fighter.3D";
    char officer_name[] = "OFFICER_FCMDR.3D";
    object_group fighter, officer, bare;
    fighter.name = fighter_name;
    officer.name = officer_name;
    // Any non-null pointer will do, because the instance is made from the group's name. The group
    // "bare" gets no model and so must yield no instance.
    fighter.model = officer.model = reinterpret_cast<kvModel*>(&fighter);
    dynamic_class person;
    person.category = 5;
    dynamic craft, commander, statue;
    craft.flags = commander.flags = kDynHeadSet | kDynFull;
    craft.group = &fighter;
    commander.group = &officer;
    commander.class_record = &person;
    // Only the commander has an item manager, so handed must end at 1 although two models are
    // made.
    commander.item_mgr = reinterpret_cast<kvItemMgr*>(&person);
    statue.group = &bare;  // a group without a model makes none

    // The craft comes twice, and its second turn must find the instance already there. Two models
    // are therefore made in all, and only the officer's takes the player's name as its texture.
    for (dynamic* o : std::initializer_list<dynamic*>{&craft, &craft, &commander, &statue}) object_create_instance(o);
    EXPECT_EQ(made, (std::vector<std::string>{"fighter.3D|-", "OFFICER_FCMDR.3D|Vela"}));
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(statue.model, nullptr);
    for (dynamic* o : std::initializer_list<dynamic*>{&craft, &commander}) {
        object_release_instance(o);
        EXPECT_EQ(o->model, nullptr);
    }
    // Names and models point at locals of this test, so the groups let go of them before they go
    // out of scope.
    fighter.name = officer.name = nullptr;
    fighter.model = officer.model = nullptr;
    seams_reset();
}

// Builds a group from a scene with three instances, one of which no class knows.
TEST(GroupModels, SceneGroupHoldsOneStaticPerInstanceOfAKnownClassModel) {
    seams_reset();
    object_def_name names[2];
    char tower[] = "TOWER.3D";
    char dock[] = "dock.3D";
    names[0].model_file = tower;
    names[1].model_file = dock;
    // The class names are global, so the old table is kept and put back at the end; the array used
    // here lives on the stack.
    object_def_name* saved_names = objdef_names;
    const int saved_count = objdefs_count;
    objdef_names = names;
    objdefs_count = 2;
    // Static so that the captureless seam can return their addresses.
    static object_group tower_group, dock_group;
    seam_group_from_model = [](const char* name) {
        // The scene spells the model "tower.3d", but this compares with the spelling in the class
        // table. The later check on tower_group thus also shows that the name did not arrive as
        // the scene wrote it.
        return std::string(name) == "TOWER.3D" ? &tower_group : &dock_group;
    };
    seam_model_instances = [](const char* name, void (*each)(void*, const model_instance_place&), void* ctx) {
        if (std::string(name) != "base.3dg") return false;
        // One place is reused for the tower and the dock, so each must be taken in during its
        // callback and not remembered by address.
        model_instance_place p{"tower.3d", {}};
        p.at.origin = vec3d(1, 2, 3);
        each(ctx, p);
        each(ctx, {"unknown.3d", {}});
        p.model_name = "DOCK.3D";
        p.at.origin = vec3d(4, 5, 6);
        each(ctx, p);
        return true;
    };

    // A model without instances gives no group at all, rather than an empty one.
    EXPECT_EQ(group_create_from_model("none.3dg"), nullptr);
    object_group* g = group_create_from_model("base.3dg");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(group_create_from_model("BASE.3DG"), g) << "registered";
    EXPECT_EQ(g->group_flags & kGroupFromInstances, kGroupFromInstances);
    EXPECT_EQ(g->radius, 1073676288.0f);
    // Of three instances "unknown.3d" matches no class and is skipped, which leaves two.
    ASSERT_EQ(g->object_count, 2);
    auto* first = static_cast<dynamic*>(g->objects);
    EXPECT_EQ(first->group, &dock_group);  // pushed at the head: last instance first
    expect_vec(first->position, vec3d(4, 5, 6));
    EXPECT_EQ(first->flags & kDynHeadSet, kDynHeadSet);
    auto* second = first->next_dynamic();
    EXPECT_EQ(second->group, &tower_group);
    expect_vec(second->placement.origin, vec3d(1, 2, 3));
    EXPECT_EQ(second->next, nullptr);
    // Flushing comes before the names and seams are put back, so whatever it releases still finds
    // this test's set-up.
    flush_all();
    objdef_names = saved_names;
    objdefs_count = saved_count;
    seams_reset();
}
