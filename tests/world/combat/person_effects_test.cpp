// A person's transporter and burn-out effects: the model's dissolve mode and
// duration, and the tactic that waits for the effect.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/seams.h"
#include "tests/support/installed_wiring.h"
#include "tests/world/combat/damage_fixture.h"

using namespace combat_test;

namespace {

// Non-null and suitably aligned, but no object lies behind it; the test only passes it on and
// compares it.
kvModel* const kSomeModel = reinterpret_cast<kvModel*>(alignof(std::max_align_t));
kvItemMgr* const kSomeGear = reinterpret_cast<kvItemMgr*>(alignof(std::max_align_t));

// One request to start a dissolve on a model.
struct entropy_call {
    int mode;
    float seconds;
};
std::vector<entropy_call> effects;

// Replaces the model lookup and the dissolve call, so an effect shows up as a logged mode and
// duration without a real model.
class PersonEffects : public testing::Test {
protected:
    void SetUp() override {
        // The wiring goes in first and the test's own seams are set after it, so that they are the
        // ones in force.
        wiring_.emplace();
        effects.clear();
        seam_dynamic_get_model = [](dynamic*) { return kSomeModel; };
        seam_model_entropy_effect = [](kvModel* m, int mode, float seconds) {
            EXPECT_EQ(m, kSomeModel);
            effects.push_back({mode, seconds});
        };
    }
    void TearDown() override { wiring_.reset(); }
    std::optional<test_support::installed_wiring> wiring_;
    combat_rig rig;
};

TEST_F(PersonEffects, EachEffectStartsItsDissolveMode) {
    const struct {
        // A pointer to member, so one loop can run all three effects on a new person each.
        void (dynamic::*effect)();
        int mode;
        float seconds;  // 0: the model keeps its duration
        uint8_t tactic_after;
    } cases[] = {
        {&dynamic::beam_out_effect, 4, 0.0f, kTacticBeamDown},
        {&dynamic::beam_in_effect, 5, 0.0f, kTacticBeamUp},
        {&dynamic::burn_out_effect, 6, 30.0f, kTacticHalt},
    };
    for (const auto& c : cases) {
        effects.clear();
        dynamic* person = rig.make(kPerson);
        // A known tactic beforehand makes the change visible: both beam effects replace it, while
        // burning out leaves it at halt.
        person->ai_tactic = kTacticHalt;
        (person->*c.effect)();
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].mode, c.mode);
        EXPECT_FLOAT_EQ(effects[0].seconds, c.seconds);
        EXPECT_EQ(person->ai_tactic, c.tactic_after);
    }
}

// Through the programs' refresh: a dead person whose death animation has
// locked burns out.
TEST_F(PersonEffects, ADeadPersonBurnsOutWhenItsDeathAnimationEnds) {
    seam_gear_anim_locked = [](kvItemMgr*) { return true; };
    dynamic* person = rig.make(kPerson);
    // The dying step needs gear to ask about its animation; the seam above answers without looking
    // into it.
    person->item_mgr = kSomeGear;
    person->status = -127;
    seam_dying_step(person, 40);
    // The pointer is not a real manager, so it is taken away before the rig disposes of the
    // person.
    person->item_mgr = nullptr;
    // The status goes from -127 to 0 in the same step that starts the burn-out.
    EXPECT_EQ(person->status, 0);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].mode, 6);
    EXPECT_FLOAT_EQ(effects[0].seconds, 30.0f);
}

}  // namespace
