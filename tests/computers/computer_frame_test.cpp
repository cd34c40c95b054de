// What the ship computers share: where the ship is docked, what the player
// is in, the colour rules, the brightening of a picture, the gauge's fill
// and the refusal of a destroyed computer.
#include <gtest/gtest.h>

#include <cstring>

#include "computers/computer_frame.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/tables/starchart_table.h"

namespace {

// Adds a two-row star chart to the systems fixture. The base is set up first and torn down last,
// so the chart's tables are emptied while the rest still stands.
class Frame : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        planet_rows = {{1, "AA", 0, 0, 0, "TERRA"}, {1, "SS", 0, 0, 1, "GATE"}};
        star_system sol{};
        // Entry 0 is TERRA and entry 1 is GATE. Listing one as a station and the other as a base
        // is what makes docking there give kinds 2 and 3.
        sol.stations = {0};
        sol.bases = {1};
        star_systems = {sol};
    }
    void TearDown() override {
        star_systems.clear();
        planet_rows.clear();
        SystemsFixture::TearDown();
    }
    void dock(const char* name) { std::snprintf(ps->DockLocation, sizeof ps->DockLocation, "%s", name); }
};

TEST_F(Frame, DockedKindByTheStarChart) {
    const struct {
        // Headquarters matches in either case, but chart names must match exactly, so "terra"
        // counts as not docked.
        const char* name;
        int kind;
    } cases[] = {{"", 0},         {"vordalhq", 1}, {"VORDALHQ", 1}, {"TERRA", 2},
                 {"terra", 0},    {"GATE", 3}, {"Nowhere", 0}};
    for (const auto& c : cases) {
        dock(c.name);
        EXPECT_EQ(at_headquarters(), c.kind) << c.name;
    }
}

TEST_F(Frame, WithoutAPlayerObjectTheShipIsAtHeadquartersAndInTheCarrier) {
    // Only the global pointer is cleared. ps still holds the object, so it can be put back before
    // TearDown.
    g_player_state = nullptr;
    EXPECT_EQ(at_headquarters(), 1);
    EXPECT_EQ(player_vessel_kind(), 0);
    EXPECT_FALSE(computer_refused(kSysTacticalComputer));
    g_player_state = ps;
}

TEST_F(Frame, VesselKindOutsideOneToFourIsTheCarrier) {
    for (uint32_t v : {0u, 1u, 4u, 5u, 6u, 0xffffffffu}) {
        ps->vessel_kind = v;
        EXPECT_EQ(player_vessel_kind(), v >= 1 && v <= 4 ? int(v) : 0) << v;
    }
}

TEST_F(Frame, RatioColourDividesInFloatingPoint) {
    EXPECT_EQ(ratio_colour(90, 100), kGoodGreen);
    EXPECT_EQ(ratio_colour(89, 100), kCautionYellow);
    EXPECT_EQ(ratio_colour(50, 100), kCautionYellow);
    EXPECT_EQ(ratio_colour(49, 100), kBadRed);
    // By floating-point rules 5/0 is plus infinity, which passes the green bound, while 0/0 is not
    // a number and fails every comparison, ending in red.
    EXPECT_EQ(ratio_colour(5, 0), kGoodGreen);
    EXPECT_EQ(ratio_colour(0, 0), kBadRed);
    EXPECT_EQ(ratio_colour(-3, 0), kBadRed);
}

TEST_F(Frame, StatusAndPartsColours) {
    EXPECT_EQ(logistix_status_colour(0, 100), 0xffffd2b9u);
    EXPECT_EQ(logistix_status_colour(5, 10), 0xffffd2b9u);
    EXPECT_EQ(logistix_status_colour(4, 10), 0xff55ffffu);
    EXPECT_EQ(logistix_status_colour(2, 14), 0xffff0000u);
    // For a first argument of 1 the second one decides, and the change from yellow to green lies
    // between 89 and 90.
    EXPECT_EQ(logistix_status_colour(1, 89), kCautionYellow);
    EXPECT_EQ(logistix_status_colour(1, 90), kValueGreen);
    EXPECT_EQ(logistix_parts_colour(0, 0), kValueGreen);
    EXPECT_EQ(logistix_parts_colour(3, 2), kBadRed);
    EXPECT_EQ(logistix_parts_colour(3, 3), kCautionYellow);
}

TEST_F(Frame, MidpointTruncatesTowardZeroAndTheGaugeShowsFourPixelsAtLeast) {
    EXPECT_EQ(int_midpoint(55, 430), 242);
    // The half difference is what gets truncated: 10 + (3 - 10) / 2 is 10 - 3 = 7, where halving
    // the sum 13 would give 6.
    EXPECT_EQ(int_midpoint(10, 3), 7);
    EXPECT_EQ(gauge_fill_width(104, 0), 4);
    EXPECT_EQ(gauge_fill_width(104, 100), 104);
    // Four pixels are fixed and the share scales the other 100, so 50 gives 4 + 50 = 54.
    EXPECT_EQ(gauge_fill_width(104, 50), 54);
    // A share out of range (stores past their bay's size, an overdrawn
    // account) stays inside the gauge's box.
    EXPECT_EQ(gauge_fill_width(104, -2092), 4);
    EXPECT_EQ(gauge_fill_width(104, 250), 104);
}

TEST_F(Frame, BrighteningDropsGreensLowBitAndKeepsTheFourthByte) {
    // Each channel grows by half and stops at 31. Green is handled as five bits, so bit 5 is clear
    // even in white.
    EXPECT_EQ(brighten_pixel_565(0xffff), 0xffdf);
    EXPECT_EQ(brighten_pixel_565(0x0000), 0x0000);
    // Red 10, green 10 (bits 6-10), blue 10: each becomes 15.
    EXPECT_EQ(brighten_pixel_565(10 << 11 | 10 << 6 | 10), 15 << 11 | 15 << 6 | 15);
    uint8_t pixel[4] = {100, 200, 255, 7};
    brighten_pixel_bytes(pixel);
    // 100 becomes 150, while 200 would become 300 and is held at 255.
    EXPECT_EQ(pixel[0], 150);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[3], 7);
}

TEST_F(Frame, ADestroyedComputerRefusesOnlyInSpace) {
    ps->systems[kSysMainComputer].integrity = 14;
    EXPECT_TRUE(computer_refused(kSysLogistixComputer));
    dock("TERRA");
    EXPECT_FALSE(computer_refused(kSysLogistixComputer)) << "docked anywhere";
    // Undocking must come before the next check, or the dock alone would explain the missing
    // refusal and the limit of 15 would go untested.
    dock("");
    ps->systems[kSysMainComputer].integrity = 15;
    EXPECT_FALSE(computer_refused(kSysLogistixComputer));
    ps->systems[kSysTacticalComputer].integrity = 14;
    // The main computer is back at 15 here, so this refusal comes from the tactical computer's own
    // 14.
    EXPECT_TRUE(computer_refused(kSysTacticalComputer));
    EXPECT_FALSE(computer_refused(kSysLogistixComputer));
}

}  // namespace
