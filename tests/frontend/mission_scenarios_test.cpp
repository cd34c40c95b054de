// The scenario files the mission console lists and what it reads of them:
// the pattern of a player's career and game type, titles, descriptions, the
// list's first row, and the names that may become file names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/missions/mission_scenarios.h"

TEST(MissionScenarios, ThePatternFollowsCareerAndGameType) {
    struct pattern_case {
        int career, game_type;
        bool instant;
        const char* pattern;
    };
    const pattern_case cases[] = {
        {4, 0, false, "mrn_R*.DES"}, {0, 0, false, "cmdr_R*.DES"}, {9, 0, false, "sfm_R*.DES"},
        {4, 1, false, "*_C*.DES"},   {4, 0, true, "IA*.DES"},       {2, 1, true, "IA*.DES"},
        {12, 0, false, ""},  // no prefix: nothing is listed
    };
    for (const pattern_case& c : cases)
        EXPECT_EQ(mission_pattern(c.career, c.game_type, c.instant), c.pattern) << c.career << " " << c.game_type;
}

TEST(MissionScenarios, TitlesAndDescriptionsComeFromTheirSections) {
    const std::string text = "[other]\r\nnot this\r\n[scenario]\r\n\r\nThe Long Watch [IA]\r\n[description]\r\n"
                             "First line.\r\n\r\nThird\tline.\n[next]\nnot read\n";
    EXPECT_EQ(mission_title(text), "The Long Watch [IA]");
    std::vector<std::string> paragraphs;
    ASSERT_TRUE(mission_description(text, paragraphs));
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"First line.", "", "Third\tline."}));

    EXPECT_EQ(mission_title("[scenario]\n\n\n"), "");  // no title: the console shows its own text
    EXPECT_FALSE(mission_description("[scenario]\nT\n", paragraphs));
    // An over-long title line is cut to what the record can hold.
    EXPECT_EQ(mission_title("[scenario]\n" + std::string(1000, 't') + "\n").size(), kScenarioTitleMax);

    std::string text_part, bracketed;
    mission_title_parts("The Long Watch [IA]", text_part, bracketed);
    EXPECT_EQ(text_part, "The Long Watch");
    EXPECT_EQ(bracketed, "[IA]");
}

TEST(MissionScenarios, TabsExpandToTheNextMultipleOfFour) {
    EXPECT_EQ(expand_tabs("a\tb"), "a   b");
    EXPECT_EQ(expand_tabs("\tx"), "    x");
    EXPECT_EQ(expand_tabs("abcd\te"), "abcd    e");
}

TEST(MissionScenarios, TheListOpensOnThePageOfTheCurrentScenario) {
    EXPECT_EQ(mission_first_shown(25, 22), 5);
    EXPECT_EQ(mission_first_shown(25, 3), 3);
    EXPECT_EQ(mission_first_shown(19, 18), 0);
}

TEST(MissionScenarios, CampaignsAndNamesThatMayBecomePaths) {
    EXPECT_TRUE(mission_is_campaign("efp_c0001.des"));
    EXPECT_TRUE(mission_is_campaign("EFP_C0001.DES"));
    EXPECT_FALSE(mission_is_campaign("MRN_R01.DES"));
    EXPECT_FALSE(mission_is_campaign("IA01.DES"));
    for (const char* good : {"MRN_R01", "efp_C0000", "a"}) EXPECT_TRUE(mission_scenario_name_safe(good)) << good;
    for (const char* bad : {"", "../x", "a/b", "efp_C0000000", "a.des", "a b", "x\\y"})
        EXPECT_FALSE(mission_scenario_name_safe(bad)) << bad;
}
