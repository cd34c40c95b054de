// The hostile search through the grid of the stepping region finds what the
// walk of the whole list finds: the nearest, the first in the list among
// equals, within the same ranges, of any hostile or of those with a given
// target, while objects move, turn to new targets, join and leave.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/ai/ai_fixture.h"
#include "world/regions/object_grid.h"
#include "world/regions/region_lists.h"

namespace {

struct search_scene : ai_scene {
    std::mt19937 rng;
    explicit search_scene(unsigned seed) : rng(seed) {}

    vec3d lattice_point() {
        // Coarse steps: many objects lie at the same distance from another.
        std::uniform_int_distribution<int> step(-30, 30);
        return vec3d(step(rng) * 200.0, step(rng) * 200.0, step(rng) * 50.0);
    }
    dynamic* join(bool side_a, const vec3d& at) {
        objects.push_back(std::make_unique<dynamic>());
        dynamic* d = objects.back().get();
        d->class_record = &fighter;
        d->flags = kDynHeadSet | kDynFull;
        d->status = kStatusActive;
        d->position = d->old_position = d->new_position = at;
        d->radius = 10.0f;
        d->race = side_a ? 0 : 1;
        d->caste = side_a ? 7 : 0;
        d->destination_region = -1;
        d->ai_order = kOrderSad;
        d->order_param = -1;
        region_add_dynamic(&space, d, nullptr);
        return d;
    }
    ~search_scene() {
        object_grid_end();
        object_grid_enabled = true;
        for (auto& o : objects)
            if (o->listed_in) region_remove_dynamic(&space, o.get(), 0);
    }
};

dynamic* search(dynamic* d, dynamic* centre, double range, int flags, bool grid) {
    object_grid_enabled = grid;
    dynamic* found = find_nearest_hostile(d, centre, range, flags);
    object_grid_enabled = true;
    return found;
}

TEST(HostileSearch, TheGridFindsWhatTheListWalkFinds) {
    const double ranges[] = {0.0, 1500.0, 5000.0, 40000.0, -1.0};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        search_scene s(seed);
        std::uniform_int_distribution<int> coin(0, 3);
        for (int i = 0; i < 400; ++i) s.join(coin(s.rng) != 0, s.lattice_point());
        s.objects[3]->position.x = NAN;  // never anyone's nearest
        s.objects[4]->status = 0x10;     // not active
        s.objects[5]->position = vec3d(5e9, 0, 0);  // far beyond every reach
        std::uniform_int_distribution<size_t> other(0, 60);
        for (size_t i = 0; i < s.objects.size(); i += 2) refer(s.objects[i].get(), s.objects[i]->target, s.objects[other(s.rng)].get());
        object_grid_begin(&s.space);
        int found = 0;
        const auto compare_all = [&](const char* when) {
            for (size_t i = 0; i < s.objects.size(); i += 3) {
                dynamic* d = s.objects[i].get();
                if (!d->listed_in) continue;
                dynamic* centre = s.objects[(i * 7) % s.objects.size()].get();
                for (double range : ranges)
                    for (int flags : {0, 2, 4}) {  // any hostile; one targeting the centre; one targeting d
                        dynamic* plain = search(d, centre, range, flags, false);
                        EXPECT_EQ(search(d, centre, range, flags, true), plain) << when << ": seed " << seed
                            << " object " << i << " range " << range << " flags " << flags;
                        found += plain != nullptr;
                    }
            }
        };
        compare_all("as built");
        // Objects move during the step and are refiled as the object loop does.
        std::uniform_int_distribution<size_t> any(0, s.objects.size() - 1);
        for (int k = 0; k < 150; ++k) {
            dynamic* d = s.objects[any(s.rng)].get();
            d->position = k % 2 == 0 ? s.lattice_point() : vec3d_add(d->position, vec3d(90.0, -40.0, 10.0));
            object_grid_moved(d);
            // Decisions turn others to new targets.
            s.objects[any(s.rng)]->set_target(s.objects[other(s.rng)].get());
        }
        // Newcomers join at the tail, one leaves, one joins behind another.
        for (int k = 0; k < 20; ++k) s.join(k % 2 == 0, s.lattice_point());
        region_remove_dynamic(&s.space, s.objects[10].get(), 0);
        compare_all("after moves");
        dynamic* late = s.join(false, s.lattice_point());
        region_remove_dynamic(&s.space, late, 0);
        region_add_dynamic(&s.space, late, s.objects[20].get());
        compare_all("after a join in the middle");
        EXPECT_GT(found, 500) << "most searches find someone";
    }
}

// Search orders for one category: the grid's count of categories lets a
// search for one nobody has stop at once, with the walk's result, also once
// the last of a category leaves or one joins during the step.
TEST(HostileSearch, CategoryOrdersFindWhatTheListWalkFinds) {
    // Made before the scene: the scene's teardown still reads the classes.
    dynamic_class corvette{};
    search_scene s(9);
    corvette.category = 10;
    corvette.flags = 0x28;
    for (int i = 0; i < 300; ++i) s.join(i % 2 == 0, s.lattice_point());
    dynamic* lone = s.join(false, s.lattice_point());
    lone->class_record = &corvette;
    struct order_case {
        int16_t order, param;
    };
    const order_case orders[] = {
        {kOrderSad, 22}, {kOrderSad, 10}, {kOrderSad, 0},  {kOrderSad, 200}, {kOrderSead, 10},
        {kOrderSead, 22}, {kOrderCap, 10}, {kOrderCap, 21}, {kOrderCap, -1},  {kOrderPatrol, 0},
    };
    object_grid_begin(&s.space);
    int corvettes_found = 0;
    const auto compare_all = [&](const char* when) {
        for (size_t i = 0; i < s.objects.size(); i += 5) {
            dynamic* d = s.objects[i].get();
            if (!d->listed_in || d == lone) continue;
            for (const order_case& o : orders) {
                d->ai_order = o.order;
                d->order_param = o.param;
                for (int flags : {0, 2}) {
                    dynamic* plain = search(d, d, 0.0, flags, false);
                    EXPECT_EQ(search(d, d, 0.0, flags, true), plain)
                        << when << ": object " << i << " order " << o.order << " param " << o.param << " flags " << flags;
                    corvettes_found += plain && plain->class_record == &corvette;
                }
            }
            d->ai_order = kOrderSad;
            d->order_param = -1;
        }
    };
    // Some of side A target the corvette, so the searches by target meet it too.
    for (size_t i = 0; i < 40; i += 2) refer(s.objects[i].get(), s.objects[i]->target, lone);
    compare_all("with a corvette");
    EXPECT_GT(corvettes_found, 0);
    region_remove_dynamic(&s.space, lone, 0);
    corvettes_found = 0;
    compare_all("after the corvette left");
    EXPECT_EQ(corvettes_found, 0);
    dynamic* late = s.join(false, s.lattice_point());
    late->class_record = &corvette;
    region_remove_dynamic(&s.space, late, 0);
    region_add_dynamic(&s.space, late, nullptr);
    compare_all("after another joined");
    EXPECT_GT(corvettes_found, 0);
}

// Objects beyond the last cell are filed in it: a region whose objects all
// lie far out on one axis still finds what the walk finds, though the last
// cell's own box lies far from them.
TEST(HostileSearch, BeyondTheLastCellTheGridFindsWhatTheWalkFinds) {
    search_scene s(3);
    for (int i = 0; i < 300; ++i) s.join(i % 2 == 0, vec3d_add(s.lattice_point(), vec3d(0, 0, 1e12)));
    object_grid_begin(&s.space);
    int found = 0;
    for (size_t i = 0; i < s.objects.size(); i += 7) {
        dynamic* d = s.objects[i].get();
        for (double range : {0.0, 1500.0}) {
            dynamic* plain = search(d, d, range, 0, false);
            EXPECT_EQ(search(d, d, range, 0, true), plain) << "object " << i << " range " << range;
            found += plain != nullptr;
        }
    }
    EXPECT_GT(found, 40);
}

// Outside the object step of its region no grid is used at all, nor for a
// region of a few objects, whose list is walked faster than it is filed.
TEST(HostileSearch, GridOnlyInTheObjectStepOfACrowdedRegion) {
    search_scene s(1);
    for (int i = 0; i < 255; ++i) s.join(true, s.lattice_point());
    object_grid_begin(&s.space);
    EXPECT_EQ(object_grid_for(&s.space), nullptr) << "255 objects";
    object_grid_end();
    s.join(true, s.lattice_point());
    EXPECT_EQ(object_grid_for(&s.space), nullptr) << "outside the step";
    object_grid_begin(&s.space);
    EXPECT_NE(object_grid_for(&s.space), nullptr);
    region other{};
    EXPECT_EQ(object_grid_for(&other), nullptr);
    object_grid_end();
    EXPECT_EQ(object_grid_for(&s.space), nullptr);
}

}  // namespace
