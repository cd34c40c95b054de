/*
 * Objects are cloaked, uncloaked and measured without a real model: seams stand in for the model
 * calls, and what they receive is kept in globals that the tests read back. The seams are global
 * too, so each test ends with seams_reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/hyperspace_node.h"
#include "world/seams.h"

namespace {

// Only a non-null marker: the seams below pass it on or ignore it, and it must not be
// dereferenced.
kvModel* const kModel = reinterpret_cast<kvModel*>(0x1000);

struct effect_call {
    int mode;
    float seconds;
};
// The seam lambdas capture nothing and so cannot reach the fixture's members; they record here,
// and SetUp clears the record.
std::vector<effect_call> effects;
int contrails_off;

struct cloak_fixture : ::testing::Test {
    dynamic d;
    void SetUp() override {
        effects.clear();
        contrails_off = 0;
        d.model = kModel;
        seam_dynamic_get_model = [](dynamic* o) { return o->model; };
        seam_model_entropy_effect = [](kvModel*, int mode, float seconds) { effects.push_back({mode, seconds}); };
        seam_contrails_off = [](dynamic*) { ++contrails_off; };
    }
    void TearDown() override { seams_reset(); }
};

TEST_F(cloak_fixture, CloakDissolvesOnceAndFasterOnARecloak) {
    d.cloak();
    EXPECT_EQ(d.cloak_state, 1);
    EXPECT_TRUE(d.mode_bits & 0x20);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].mode, 2);
    EXPECT_FLOAT_EQ(effects[0].seconds, 3.0f);

    d.cloak();  // already cloaking: the effect is not restarted
    d.cloak_state = 2;
    d.cloak();
    EXPECT_EQ(effects.size(), 1u);
    // Contrails are switched off on each call, even on the two that leave the effect alone.
    EXPECT_EQ(contrails_off, 3);

    // From state 4 the effect does start again, but runs for 0.1 seconds instead of 3.
    d.cloak_state = 4;
    d.cloak();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_FLOAT_EQ(effects[1].seconds, 0.1f);
}

// Bit 0x20 of mode_bits, set by cloak(), decides the way back. With it, states 1 and 2 go to 3
// with an effect; without it, state 2 drops straight to 0. The result is false in those cases, and
// true when there is nothing to drop, when decloaking already runs, or in a jump, which clears the
// cloak at once.
TEST_F(cloak_fixture, DecloakReappearsOnlyWhenTheCloakWasStartedByCloak) {
    struct Case {
        const char* name;
        int32_t state;
        uint8_t mode_bits;
        bool in_jump;
        bool result;
        int32_t state_after;
        bool reappears;
    };
    const Case cases[] = {
        {"started by cloak", 2, 0x20, false, false, 3, true},
        {"cloaking", 1, 0x20, false, false, 3, true},
        {"set directly", 2, 0, false, false, 0, false},
        {"nothing to drop", 0, 0x20, false, true, 0, false},
        {"already decloaking", 3, 0x20, false, true, 3, false},
        {"in a jump", 2, 0x20, true, true, 0, false},
    };
    for (const Case& c : cases) {
        effects.clear();
        dynamic o;
        o.model = kModel;
        hyperspace_node node;
        o.hyperspace = c.in_jump ? &node : nullptr;
        o.cloak_state = c.state;
        o.mode_bits = c.mode_bits;
        EXPECT_EQ(o.decloak(), c.result) << c.name;
        EXPECT_EQ(o.cloak_state, c.state_after) << c.name;
        ASSERT_EQ(effects.size(), c.reappears ? 1u : 0u) << c.name;
        if (c.reappears) {
            EXPECT_EQ(effects[0].mode, 3);
            EXPECT_FLOAT_EQ(effects[0].seconds, 1.5f);
        }
    }
}

kvVector box_min;

// The height is the lowest y with its sign turned, and not less than 0: -3 gives 3, and 1 gives 0.
// A cached -1 means not computed, so the test writes it back to force a new measurement.
TEST(BaseHeight, LowestModelPointBelowTheOriginCachedPerClass) {
    dynamic_class cls;
    cls.category = 22;
    dynamic d;
    d.class_record = &cls;
    EXPECT_FLOAT_EQ(d.base_height(), 0.0f);  // no model yet: nothing cached
    EXPECT_FLOAT_EQ(cls.base_height, -1.0f);

    d.model = kModel;
    seam_dynamic_get_model = [](dynamic* o) { return o->model; };
    seam_model_box = [](kvModel*, kvVector* min, kvVector* max) {
        *min = box_min;
        *max = kvVector();
        return true;
    };
    box_min.y = -3.0f;
    EXPECT_FLOAT_EQ(d.base_height(), 3.0f);
    box_min.y = -7.0f;
    EXPECT_FLOAT_EQ(d.base_height(), 3.0f);  // kept in the class

    cls.base_height = -1.0f;
    box_min.y = 1.0f;  // a depth of exactly -1 would read as "not computed"
    EXPECT_FLOAT_EQ(d.base_height(), 0.0f);
    EXPECT_FLOAT_EQ(cls.base_height, 0.0f);

    cls.category = 5;  // a person's pose changes: measured on every call
    box_min.y = -2.0f;
    EXPECT_FLOAT_EQ(d.base_height(), 2.0f);
    box_min.y = -0.5f;
    EXPECT_FLOAT_EQ(d.base_height(), 0.5f);
    seams_reset();
}

}  // namespace
