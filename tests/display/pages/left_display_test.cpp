// The left display's dispatcher: the pages each craft kind may show, the
// multiplayer client's carrier kept off the route and probe pages, and the
// map's empty read-out without a target.
#include <gtest/gtest.h>

#include "display/pages/left_display.h"
#include "shell/run_mode.h"
#include "tests/display/hud/hud_fixture.h"

namespace {

class LeftDisplay : public hud_test::HudFixture {
protected:
    void TearDown() override {
        mp_client = false;
        HudFixture::TearDown();
    }
};

TEST_F(LeftDisplay, PagesByCraftKind) {
    struct Case {
        int slot;
        bool client;
        int page, page_after;
        const char* label;  // null: the display stays empty this frame
    };
    const Case cases[] = {
        {1, false, 3, 0, nullptr},                 // no probe page on a fighter
        {1, false, 7, 0, "MAP"},                   // out of range
        {1, false, 2, 2, "LOC"},
        {kSlotCarrier, false, 3, 3, "PRS"},
        {kSlotCarrier, true, 3, 2, "LOC"},         // a client's carrier has no probe page
        {kSlotCarrier, true, 1, 2, "LOC"},         // nor route page
        {kSlotCarrier, false, 1, 1, "WRS"},
    };
    for (const Case& c : cases) {
        player_ship& p = fly(c.slot);
        p.is_carrier = c.slot == kSlotCarrier;
        p.nid_on = 1;
        p.nid_page = uint8_t(c.page);
        mp_client = c.client;
        gfx.texts.clear();
        hud_left_display(2, 197, 344, 477, views().view_placement);
        EXPECT_EQ(p.nid_page, c.page_after) << c.slot << " " << c.page;
        for (const char* l : {"MAP", "WRS", "LOC", "PRS"})
            EXPECT_EQ(shows(l), c.label && std::string(c.label) == l) << c.slot << " " << c.page << " " << l;
    }
}

TEST_F(LeftDisplay, TheMapWithoutATargetReadsNoRangeAndNoClosing) {
    player_ship& p = *player_craft;
    p.nid_on = 1;
    p.nid_page = 0;
    p.radar_zoom = 26;
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(shows("R 0"));
    EXPECT_TRUE(shows("C 0"));
    EXPECT_TRUE(shows("x1"));  // the scale at zoom 26
}

TEST_F(LeftDisplay, ASwitchedOffDisplayDrawsNothing) {
    player_craft->nid_on = 0;
    hud_left_display(2, 197, 344, 477, views().view_placement);
    EXPECT_TRUE(gfx.texts.empty());
    EXPECT_TRUE(gfx.draws.empty());
}

}  // namespace
