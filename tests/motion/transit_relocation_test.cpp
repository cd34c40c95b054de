#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "motion/transit/relocation.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"
#include "tests/motion/transit_moves_fixture.h"
#include "world/tables/bases_table.h"

namespace {

lbasesmp_record base(const char* name, const char* region, const char* race, const char* caste) {
    lbasesmp_record b;
    b.name = name;
    b.region = region;
    b.race = race;
    b.caste = caste;
    return b;
}

}  // namespace

TEST(CasteGroups, NamesAndIndexesFindTheirGroupOrNone) {
    EXPECT_EQ(caste_group_by_name("EARTHCOM"), 4);
    EXPECT_EQ(caste_group_by_name("trader"), 1);
    EXPECT_EQ(caste_group_by_name("Mercenary"), 2);
    EXPECT_EQ(caste_group_by_name(""), -1);
    EXPECT_EQ(caste_group_by_name("PIRATE"), -1);
    EXPECT_EQ(caste_group_by_name(nullptr), -1);
    EXPECT_EQ(caste_group_of(1), 3);
    for (int empty : {4, 12, 14, 16, 17, 18, -1, 19, 255}) EXPECT_EQ(caste_group_of(empty), -1) << empty;
}

class OpenBases : public testing::Test {
protected:
    void SetUp() override {
        saved = lbasesmp_table;
        lbasesmp_table = {
            base("MIXEDPORT", "ALPHAZ", "MIXED", "TRADER"),       // group 1, any race
            base("TERRA", "TERRAZ", "TERRAN", "EXPLORER"),        // group 1, standing counts
            base("DEN", "DENZ", "VESPERON", "RAIDER"),            // group 2
            base("CAMP", "CAMPZ", "MIXED", "INSURGENT"),          // group 3
            base("FORT", "FORTZ", "MIXED", "MILITARY"),           // group 3, another caste
            base("HQ", "HQZ", "MIXED", "EARTHCOM"),               // group 4
            base("ORBIT", "ORBIT", "MIXED", "TRADER"),            // not a surface
            base("ARENA", "MP_ARENAZ", "MIXED", "TRADER"),        // multiplayer only
            base("ODD", "ODDZ", "MIXED", "NOBODY"),               // a caste without a group
            base("LOST", "LOSTZ", "ATLANTEAN", "MERCENARY"),      // group 2, a race not in the table
        };
        seam_transit_race_standing = [](int base_race, int player_race) { return base_race == player_race ? 150 : 99; };
    }
    void TearDown() override {
        lbasesmp_table = saved;
        transit_moves_seams_reset();
        local_player = true;
        mp_client = false;
    }
    std::vector<std::string> open(int caste, int race) {
        std::vector<std::string> names, regions;
        transit_list_open_bases(names, regions, caste, race);
        EXPECT_EQ(names.size(), regions.size());
        return names;
    }
    std::vector<lbasesmp_record> saved;
};

TEST_F(OpenBases, AccessFollowsTheGroupsTheCasteAndTheRaceStanding) {
    using names = std::vector<std::string>;
    // Group 1 reaches groups 0, 1, 3 and 4; a Terran base wants a standing above 99.
    EXPECT_EQ(open(13, 1), (names{"MIXEDPORT", "TERRA", "CAMP", "FORT", "HQ"}));
    EXPECT_EQ(open(3, 2), (names{"MIXEDPORT", "CAMP", "FORT", "HQ"}));
    // Group 2 reaches its own bases, whatever their race: it ignores standing.
    EXPECT_EQ(open(7, 3), (names{"DEN", "LOST"}));
    // Group 3 only bases of its very caste; group 4 only its own.
    EXPECT_EQ(open(1, 1), (names{"CAMP"}));
    EXPECT_EQ(open(0, 2), (names{"HQ"}));
}

// A caste without a group has no row in the access matrix: nothing opens,
// and nothing is read outside it.
TEST_F(OpenBases, ACasteWithoutAGroupFindsNoBase) {
    for (int caste : {4, 12, 18, 19, 200, -1}) EXPECT_TRUE(open(caste, 1).empty()) << caste;
}

TEST_F(OpenBases, MultiplayerBasesAreForClientsAndServersOnly) {
    mp_client = true;
    EXPECT_EQ(open(13, 1), std::vector<std::string>{"ARENA"});
    mp_client = false;
    local_player = false;
    EXPECT_EQ(open(13, 1), std::vector<std::string>{"ARENA"});
}

class Relocation : public MovesFixture {
protected:
    void TearDown() override {
        lbasesmp_table.clear();
        if (debug_log) std::fclose(debug_log);
        debug_log = nullptr;
        MovesFixture::TearDown();
    }
};

// With no base open the craft stays where it is and the debug log says why.
TEST_F(Relocation, NoOpenBaseLeavesTheCraftWhereItIs) {
    lbasesmp_table.clear();
    player_ship& s = ship(1, alpha(), vec3d(5, 6, 7));
    player_craft = &s;
    player_caste = 13;
    debug_log = std::tmpfile();
    static int docks = 0;
    docks = 0;
    seam_transit_dock_at = [](const char*, const char*) { ++docks; };
    transit_relocate_to_station();
    EXPECT_EQ(s.region, &alpha());
    EXPECT_EQ(s.position.x, 5.0);
    EXPECT_EQ(docks, 0);
    std::rewind(debug_log);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, debug_log), nullptr);
    EXPECT_NE(std::string(line).find("Relocation: no base open"), std::string::npos) << line;
}

TEST_F(Relocation, TheCraftMovesToTheBasesRegionAndForgetsItsPlanet) {
    lbasesmp_table = {base("PORT", "ALPHAZ", "MIXED", "TRADER")};
    player_ship& s = ship(1, beta(), vec3d(5, 6, 7));
    region_entry stale{};
    s.planet_record = &stale;
    player_craft = &s;
    static std::string docked;
    seam_transit_dock_at = [](const char* base, const char* region_name) {
        docked = std::string(base) + "@" + region_name;
    };
    transit_jump_to_named("PORT", "ALPHAZ");
    EXPECT_EQ(docked, "PORT@ALPHAZ");
    EXPECT_EQ(s.region, &surface());
    EXPECT_EQ(s.planet_record, nullptr);
    // A base naming a region that does not exist moves nothing.
    transit_jump_to_named("PORT", "NOWHEREZ");
    EXPECT_EQ(s.region, &surface());
}
