// The crew portrait panel's gauges: which show, in which order, filled how.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/texts/crew_identity.h"
#include "player/texts/texts_seams.h"
#include "tests/player/texts/crew_fixture.h"

namespace {

struct bar {
    int y0, percent, number;
    bool show_number;
    std::string text;
};

// The recording lambda captures nothing, so it reaches its store through this function. The vector
// lives on from test to test, which is why SetUp empties it.
std::vector<bar>& bars() {
    static std::vector<bar> drawn;
    return drawn;
}

class PortraitPanel : public CrewFixture {
protected:
    void SetUp() override {
        CrewFixture::SetUp();
        bars().clear();
        // Bars are kept in the order they are drawn. A null text is stored as an empty string,
        // since a std::string cannot be built from null.
        seam_hud_draw_bar = [](int, int y0, int, int, int percent, int number, int, bool, bool show_number,
                               const char* text, bool) { bars().push_back({y0, percent, number, show_number, text ? text : ""}); };
    }
    void TearDown() override {
        texts_seams_reset();
        CrewFixture::TearDown();
    }
};

}  // namespace

TEST_F(PortraitPanel, APilotsPanelStacksItsGaugesFromTheBottomUp) {
    auto* pilot = static_cast<PILOT_CLASS*>(ps->crew_member(10));
    pilot->kills = 150;
    pilot->sorties = 9;
    pilot->rating_1 = 40;
    pilot->rating_2 = 60;
    pilot->skill = 55;
    pilot->stress = 30;
    pilot->health = 80;
    pilot->hunger = 240;
    crew_portrait_draw(10, 1, 100, 50, 32, 8, 0x1f, 15);
    ASSERT_EQ(bars().size(), 8u) << "CK CM BA DF AI FF LF HF; no experience for a crew member";
    // The first two fit a logarithmic scale of four powers of ten: 150 kills hold two, giving 50,
    // and 9 sorties none. Stress is turned round, 100 - 30 = 70, and a hunger of 240 fills half
    // the bar.
    const int fills[] = {50, 0, 60, 40, 55, 70, 80, 50};
    for (size_t i = 0; i < bars().size(); ++i) {
        EXPECT_EQ(bars()[i].percent, fills[i]) << i;
        // With the panel at y 50, the first bar starts at 146 and the eighth at 90.
        EXPECT_EQ(bars()[i].y0, 50 + 104 - 8 * int(i + 1)) << "one bar height higher each";
        EXPECT_FALSE(bars()[i].show_number) << "flag 0x10 hides the numbers";
    }
    EXPECT_EQ(bars()[5].number, 30) << "the stress gauge counts the stress";
    EXPECT_TRUE(portrait_panel_drawn);
}

TEST_F(PortraitPanel, TheHudsOwnPanelAndVacantSlots) {
    crew_portrait_draw(0, 0, 0, 0, 64, 12, 0, 14);
    ASSERT_EQ(bars().size(), 3u) << "stress, life and hunger";
    EXPECT_TRUE(bars()[1].show_number);
    EXPECT_EQ(bars()[1].text, "100%");
    // Emptied so that the last check sees just the second draw.
    bars().clear();
    // The crew array holds plain pointers, so the old member is deleted before its slot is
    // overwritten.
    delete ps->crew[20];
    ps->crew[20] = new EMPTY_MEDIC_CLASS;
    ps->crew[20]->init();
    crew_portrait_draw(20, 0, 0, 0, 32, 8, 0x1f, 15);
    EXPECT_TRUE(bars().empty()) << "a vacant placeholder draws nothing";
    EXPECT_FALSE(portrait_panel_drawn);
}
