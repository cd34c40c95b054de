/*
 * Objects in the test region are cloaked, fired and given contrails, while seams record each trail
 * made or finished. Whether trails appear depends on the viewed region, the cloak state and the
 * model's tags, and two bits in state_bits remember the outcome between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/combat/combat_fixture.h"
#include "tests/world/fake_model.h"
#include "world/combat/weapon_fire.h"
#include "world/regions/region_pass.h"

namespace {

using combat_test::CombatWorld;

// These are row numbers in the fixture's class table, used both with cls() and with object().
enum : int { kCraft = 1, kMissile, kTorpedo };

class CloakAndContrails : public CombatWorld {
protected:
    void SetUp() override {
        // The base goes first: it creates the table that cls() reaches and installs the wiring
        // that the seams below then replace in part.
        CombatWorld::SetUp();
        cls(kMissile).flags = 0x4000;
        cls(kMissile).weapon_kind = 1;
        cls(kTorpedo).flags = 0x4000;
        cls(kTorpedo).weapon_kind = 10;
        trails().clear();
        seam_contrail_attach = [](const model_node* node, int, bool smoke, bool flag) {
            trails().push_back({node, smoke, flag});
        };
        seam_contrail_finish = [](const model_node*, int) { ++finished(); };
        finished() = 0;
        // Contrails are made only for objects in the viewed region. The base TearDown sets this
        // back to null.
        viewed_region = &space;
    }
    struct trail {
        const model_node* node;
        bool smoke, flag;
    };
    // The list outlives a single test, so SetUp has to empty it.
    static std::vector<trail>& trails() {
        static std::vector<trail> list;
        return list;
    }
    static int& finished() {
        static int n = 0;
        return n;
    }
};

TEST_F(CloakAndContrails, AShooterSeenAtItsShotDecloaksToFire) {
    static int decloaks = 0;
    decloaks = 0;
    seam_decloak_to_fire = [](dynamic*) { ++decloaks; };
    struct row {
        int32_t state, shimmer_before, shimmer_after;
        int decloaks;
    };
    // Only states 1 and 2 decloak. The shot also starts the shimmer timer at 500, unless it is
    // already running: 40 stays 40.
    for (const row& r : {row{0, 0, 0, 0}, row{3, 0, 0, 0}, row{2, 0, 500, 1}, row{1, 0, 500, 1}, row{2, 40, 40, 1}}) {
        dynamic* d = object(kCraft);
        d->cloak_state = r.state;
        d->shimmer_timer = r.shimmer_before;
        decloaks = 0;
        d->cloak_on_fire();
        EXPECT_EQ(d->shimmer_timer, r.shimmer_after) << "state " << r.state;
        EXPECT_EQ(decloaks, r.decloaks) << "state " << r.state;
    }
}

TEST_F(CloakAndContrails, ASavedCloakReadBack) {
    // A cloak saved in state 1 or 2 comes back as 4, from which cloak() uses its short effect; a
    // decloak under way, state 3, is taken as finished.
    const int32_t states[][2] = {{0, 0}, {1, 4}, {2, 4}, {3, 0}, {4, 4}};
    for (const auto& s : states) {
        dynamic* d = object(kCraft);
        d->cloak_state = s[0];
        d->cloak_after_load();
        EXPECT_EQ(d->cloak_state, s[1]) << s[0];
    }
    dynamic* d = object(kCraft);
    d->cloak_now();
    EXPECT_EQ(d->cloak_state, 2);
    d->cloak_clear();
    EXPECT_EQ(d->cloak_state, 0);
}

// Trails go on every contrail tag of the model: smoke on missiles except on
// the tags of named kinds of node, laser trails elsewhere.
TEST_F(CloakAndContrails, ContrailsGoOnEveryContrailTagInView) {
    FakeModel model;
    fake_node* tail = model.add("tail", model.root);
    fake_node* sts = model.add("STS_nozzle", model.root);
    fake_node* ata = model.add("ATA_fin", tail);
    for (fake_node* n : {tail, sts, ata}) FakeModel::tag(n, 10, {}, {});
    // A tag of another number on the root, which must not produce a fourth trail.
    FakeModel::tag(model.root, 3, {}, {});

    dynamic* missile = object(kMissile);
    region_update_dynamics(40, &space, true);  // the pass leaves contrails alone in view
    seam_contrails_on(missile);
    ASSERT_EQ(trails().size(), 3u);
    EXPECT_TRUE(trails()[0].smoke && trails()[0].flag);
    EXPECT_TRUE(trails()[1].smoke) << "depth first: the tail's child comes next";
    EXPECT_FALSE(trails()[1].flag) << "ATA_ nodes lose the smoke's flag";
    EXPECT_FALSE(trails()[2].smoke) << "STS_ nodes get laser trails";
    // Bit 0x01 means trails are running; bit 0x02, still clear here, means a search found no
    // contrail tags.
    EXPECT_EQ(missile->state_bits & 0x03, 0x01);

    seam_contrails_on(missile);
    EXPECT_EQ(trails().size(), 3u) << "running trails are not made twice";
    region_update_dynamics(40, &space, false);  // off screen: the pass switches them off
    EXPECT_EQ(finished(), 3);
    EXPECT_EQ(missile->state_bits & 0x01, 0);

    trails().clear();
    dynamic* torpedo = object(kTorpedo);
    torpedo->contrails_on();
    ASSERT_EQ(trails().size(), 3u);
    EXPECT_FALSE(trails()[0].smoke) << "weapon kind 10 leaves laser trails";
}

TEST_F(CloakAndContrails, WhoGetsNoContrails) {
    FakeModel model;
    dynamic* bare = object(kCraft);
    bare->contrails_on();
    EXPECT_EQ(bare->state_bits & 0x03, 0x03) << "a model without contrail tags is searched once";
    FakeModel::tag(model.root, 10, {}, {});
    // Clearing 0x01 alone leaves 0x02 set, so the tag just added is not looked for and no trail is
    // made.
    bare->state_bits &= static_cast<uint8_t>(~0x01);
    bare->contrails_on();
    EXPECT_TRUE(trails().empty());

    region elsewhere{};
    dynamic* away = object(kCraft);
    away->region = &elsewhere;
    away->contrails_on();
    dynamic* cloaked = object(kCraft);
    cloaked->cloak_state = 2;
    cloaked->contrails_on();
    // Being out of view or cloaked is a passing state and must not count as a failed search, or
    // the object moved back into view below would get no trails.
    EXPECT_TRUE(trails().empty());
    away->region = &space;
    away->contrails_on();
    EXPECT_EQ(trails().size(), 1u) << "once in view, it gets them";
}

TEST_F(CloakAndContrails, GunFactor) {
    dynamic* d = object(kCraft);
    d->system_condition[1] = 70;
    // An object without a craft slot takes the factor from its own system condition, and being
    // disabled overrides that with 0.
    EXPECT_EQ(d->gun_factor(), 70);
    d->disabled = 1;
    EXPECT_EQ(d->gun_factor(), 0);
    d->disabled = 0;
    // With a slot set, the craft's gun integrity is used instead: 33 from the seam, not the 70
    // still stored in the object.
    d->craft_slot = 5;
    seam_craft_gun_integrity = [](const dynamic*) { return 33; };
    EXPECT_EQ(d->gun_factor(), 33);
}

}  // namespace
