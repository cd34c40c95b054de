// NAVITRON's search for the star system under the cursor, and the crew
// commit at a launch from the main menu.
#include <gtest/gtest.h>

#include <cstring>

#include "computers/crew_commit.h"
#include "computers/navitron/navitron.h"
#include "tests/player/systems/systems_fixture.h"
#include "world/tables/starchart_table.h"

namespace {

class Navitron : public SystemsFixture {
protected:
    void SetUp() override {
        SystemsFixture::SetUp();
        navitron_reset();
        ps->crew_member(4)->skill = 50;
    }
    // The star systems are global, so they are emptied here to keep one test's map out of the
    // next.
    void TearDown() override {
        star_systems.clear();
        navitron_reset();
        SystemsFixture::TearDown();
    }
    // The fields not set here are zero. The name is copied without a length check, so it must fit
    // the record's array with its terminator.
    static star_system at(const char* name, int x, int y) {
        star_system s{};
        std::strcpy(s.name, name);
        s.number_55 = static_cast<int16_t>(x);
        s.number_60 = static_cast<int16_t>(y);
        return s;
    }
    // A miss becomes an empty string because EXPECT_STREQ needs text to compare with; a system
    // without a name would look the same as a miss.
    static const char* found(int x, int y) {
        const star_system* s = navitron_system_at(x, y);
        return s ? s->name : "";
    }
};

TEST_F(Navitron, ASystemIsPickedWithinNinePixelsAndTheFirstOfTwoWins) {
    star_systems = {at("SOL", 100, 100)};
    EXPECT_STREQ(found(109, 100), "SOL");
    // Each axis is measured by itself: this point is 9 off in both x and y, almost 13 in a
    // straight line, and still hits. Ten off on one axis misses.
    EXPECT_STREQ(found(91, 109), "SOL");
    EXPECT_STREQ(found(110, 100), "");
    EXPECT_STREQ(found(100, 90), "");
    star_systems = {at("SOL", 100, 100), at("VEGA", 105, 100)};
    // VEGA is 1 pixel away and SOL 4, but list order decides, not distance. At 112 SOL is 12 off,
    // so VEGA is found.
    EXPECT_STREQ(found(104, 100), "SOL");
    EXPECT_STREQ(found(112, 100), "VEGA");
}

TEST_F(Navitron, TheLocationLabelNamesTheEmpireAndKeepsItsTextWithoutAMatch) {
    star_system terra = at("TERRA", 0, 0);
    std::strcpy(terra.system, "SOL");
    star_systems = {terra};
    empire_rows.assign(1, empire_row{});
    std::strcpy(empire_rows[0].name, "SOL");
    char location[12] = "terra";
    EXPECT_STREQ(navitron_location_label(location), "TERRA/SOL");
    EXPECT_STREQ(location, "TERRA") << "the location is upper-cased in place";
    char nowhere[12] = "deep space";
    // The expected text is left from the call before, so the matching lookup has to come first.
    EXPECT_STREQ(navitron_location_label(nowhere), "TERRA/SOL");
    // TearDown does not clear the empire rows, so the test does it.
    empire_rows.clear();
}

TEST_F(Navitron, ScrollingStopsAtTheMapsEdges) {
    navitron.galaxy_map.width = 1000;
    navitron.galaxy_map.height = 400;
    navitron.scroll_x = 900;
    navitron.scroll_y = -3;
    navitron_clamp_scroll();
    // The view is 590 wide: 1000 - 590 = 410 is the furthest scroll.
    EXPECT_EQ(navitron.scroll_x, 410);
    EXPECT_EQ(navitron.scroll_y, 0);
    navitron.galaxy_map.width = 500;  // narrower than the view
    navitron.scroll_x = 2;
    navitron_clamp_scroll();
    // 500 - 590 = -90: on a narrow map the right-hand limit has the last word, and the scroll goes
    // negative rather than to 0.
    EXPECT_EQ(navitron.scroll_x, -90);
    navitron.galaxy_map = MenuBitmap{};
}

using CrewCommit = SystemsFixture;

TEST_F(CrewCommit, ALaunchFromTheMenuDismissesTheExtraEngineersAndLosesTheirReplacement) {
    next_screen_id = 0;
    constexpr int kComponent = 10;
    system_record& r = *ps->system_record(kComponent);
    r.integrity = 40;
    r.status = kSystemUnderRepair;
    r.service_kind = 2;  // a replacement of the whole unit
    ps->crew[37]->setup(37, false);
    ps->crew[37]->duty = kComponent;  // the first extra engineer works on it
    // Confirms that the engineer counts as working on the component before the commit; without it
    // the zero afterwards would prove nothing.
    ASSERT_EQ(ps->extra_engineers_on(kComponent), 1);
    system_record& other = *ps->system_record(11);
    other.integrity = 40;
    other.status = kSystemUnderRepair;
    other.service_kind = 1;
    ps->crew[38]->setup(38, false);
    ps->crew[38]->duty = 11;
    EXPECT_EQ(crew_commit_assignments(), 0);
    EXPECT_EQ(ps->extra_engineers_on(kComponent), 0);
    EXPECT_EQ(r.status, kSystemDestroyed);
    EXPECT_FALSE(ps->crew[37]->is_active());
    EXPECT_FALSE(ps->crew[38]->is_active()) << "every extra engineer goes";
    EXPECT_EQ(other.integrity, 40) << "a repair from parts is not lost";
}

}  // namespace
