// A crew member put down from a craft as the programs install it: a person
// of the member's model stands beside the craft, belongs to no craft slot,
// holds still and takes its script id from the member's type.
#include <gtest/gtest.h>

#include "motion/tactics/tactics.h"
#include "motion/transit/transit_seams.h"
#include "player/texts/crew_identity.h"
#include "tests/world/combat/combat_fixture.h"
#include "behaviours/orders/orders.h"

namespace {

using combat_test::CombatWorld;

enum : int { kCraft = 1, kCommander = 3 };

using CrewPersonWiring = CombatWorld;

TEST_F(CrewPersonWiring, ACrewMemberPutDownStandsBesideTheCraftAtRest) {
    objdef_names[kCommander].model_file = const_cast<char*>("OFFICER_M.3D");  // the commander's without a career
    cls(kCommander).category = 5;
    dynamic* craft = object(kCraft, {100, 0, 0});
    craft->craft_slot = 17;
    craft->velocity = vec3d(5, 0, 0);
    craft->speed = 5.0f;

    dynamic* person = seam_spawn_crew_person(craft, 0);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->class_index, kCommander);
    EXPECT_EQ(person->region, &space);
    EXPECT_EQ(person->craft_slot, -1);
    EXPECT_EQ(person->crew_index, 0);
    EXPECT_EQ(person->ai_tactic, kTacticHalt);
    EXPECT_EQ(person->ai_order, kOrderHold);
    EXPECT_EQ(person->speed, 0.0f);
    EXPECT_EQ(person->velocity.x, 0.0);
    EXPECT_EQ(person->script_id, 0);
    EXPECT_EQ(person->default_script_id, crew_person_type(0));

    objdef_names[kCommander].model_file = const_cast<char*>("");
    EXPECT_EQ(seam_spawn_crew_person(craft, 0), nullptr) << "no class of the member's model";
}

}  // namespace
