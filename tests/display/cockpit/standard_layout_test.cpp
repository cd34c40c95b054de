// The standard layout's choice of layout: nothing in HUD style 2 or with the
// on-foot HUD hidden, and the alternate layout in the same frame when the
// craft has no cockpit.
#include <gtest/gtest.h>

#include "display/cockpit/cockpit_model.h"
#include "display/cockpit/standard_layout.h"
#include "tests/display/hud/hud_fixture.h"

namespace {

using hud_test::HudFixture;

class StandardLayout : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        cockpit_reset();
        display_seams().crew_messages = [](int) { ++crew_message_draws; };
        display_seams().carrier_model_name = [] { return "NOCOCKPIT.3D"; };
        crew_message_draws = 0;
    }
    void TearDown() override {
        cockpit_reset();
        HudFixture::TearDown();
    }
    static inline int crew_message_draws = 0;
};

TEST_F(StandardLayout, StyleTwoAndTheHiddenOnFootHudDrawNothing) {
    views().hud_style = kHudOff;
    hud_draw(views().view_placement, &space);
    views().hud_style = kHudStandard;
    views().hud_hidden = 1;
    hud_draw(views().view_placement, &space);
    EXPECT_TRUE(gfx.draws.empty());
    EXPECT_TRUE(gfx.texts.empty());
    EXPECT_EQ(crew_message_draws, 0) << "not even the crew messages";
    EXPECT_EQ(cockpit.definition, -1) << "no cockpit looked for";
}

TEST_F(StandardLayout, WithoutACockpitTheAlternateLayoutDrawsInTheSameFrame) {
    views().hud_style = kHudStandard;
    hud_draw_context = kHudHostCockpitTexture;
    hud_draw(views().view_placement, &space);
    EXPECT_EQ(cockpit.model, nullptr);
    EXPECT_EQ(views().hud_style, kHudAlternate);
    EXPECT_EQ(hud_draw_context, kHudHostAlternate) << "the alternate layout drew";
    EXPECT_EQ(crew_message_draws, 1);
}

}  // namespace
