// Status lines per person, titles, the ATV and drone lines and the
// commander's texts. No language table is loaded, so keys show as themselves.
#include <gtest/gtest.h>

#include <string>

#include "player/craft_ops/craft_checks.h"
#include "tests/player/craft_ops/craft_checks_fixture.h"

namespace {

// Checks the short texts shown for people, vehicles, drones and the commander. Most calls turn a
// number, such as a duty, a bay state or a rank, into a text, and numbers without one give a fixed
// fallback. The person's stored flags are looked at before the duty, so a dead or vacant person's
// duty does not show. Tests set the fields directly and ask for the line again, with person 60 as
// the usual subject once a test has put a medic there.
class StatusLines : public CraftFixture {
protected:
    PERSON_CLASS* medic() { return ps->crew_member(60); }
    // Returns a copy, so a line stays as it was when the next duty is asked for.
    std::string line_for(int duty) {
        medic()->duty = static_cast<int16_t>(duty);
        return ps->crew_status_line(60);
    }
};

TEST_F(StatusLines, EachDutyHasItsLine) {
    put(60, new MEDIC_CLASS);
    place(60, 17);
    // The cases sit on the edges of the duty ranges. Repairs on the sixteen fighters take 65 to
    // 320, the shuttles start at 321 and the vehicles at 513, ending at 736. Craft are shown
    // counting from one: 750 is 745 + 5 and reads FC6. Negative duties still read as deck 1.
    struct {
        int duty;
        const char* line;
    } const cases[] = {
        {744, "PAPI_ONSTATION"},       {750, "FC6 PAPI_PILOT"},         {761, "FC1 PAPI_COPILOT"},
        {792, "FC16 PAPI_EVACPOD"},    {800, "PAPI_READYING FC8"},      {841, "PAPI_TRANSPORTER"},
        {845, "SC 4"},                 {858, "PAPI_SEARCHING"},         {859, "SPACE"},
        {861, "PAPI_DETENTION"},       {870, "PAPI_HIJACKED SC8"},      {880, "PAPI_READYTODEPLOY"},
        {881, "PAPI_STATUSUKNOWN"},    {882, "PAPI_EXTRACT"},           {898, "OC 16"},
        {-5, "PAPI_REPAIRSDECK1"},     {11, "PAPI_REPAIRSDECK1"},       {12, "PAPI_REPAIRSDECK2"},
        {739, "PAPI_REPAIRSDECK2"},    {55, "PAPI_REPAIRSDECK3"},       {741, "PAPI_REPAIRSDECK4"},
        {65, "PAPI_REPAIRSON FC1"},    {320, "PAPI_REPAIRSON FC16"},    {321, "PAPI_REPAIRSON SC1"},
        {513, "PAPI_REPAIRSON OC1"},   {736, "PAPI_REPAIRSON OC16"},    {737, "PAPI_STATUSUKNOWN"},
        {742, "PAPI_STATUSUKNOWN"},    {820, "PAPI_STATUSUKNOWN"},      {0x7fff, "MEDIBAY"},
    };
    for (const auto& c : cases) EXPECT_EQ(line_for(c.duty), c.line) << c.duty;
}

TEST_F(StatusLines, TheDeadShowDashesUnlessCloned) {
    put(60, new MEDIC_CLASS);
    // Duty 860 reads as the medibay, but only once the person is active; until then the flags
    // choose the line.
    medic()->duty = 860;
    // While cloning, the health doubles as the progress shown, here 40%.
    medic()->health = 40;
    medic()->stored_flags = kPersonDead;
    EXPECT_STREQ(ps->crew_status_line(60), "- - - - -");
    medic()->stored_flags = kPersonDead | kPersonCloning;
    EXPECT_STREQ(ps->crew_status_line(60), "40% PAPI_COMPLETE");
    medic()->stored_flags = kPersonDead | kPersonCloningSuspended;
    EXPECT_STREQ(ps->crew_status_line(60), "PAPI_SUSPENDED");
    medic()->stored_flags = kPersonActive;
    EXPECT_STREQ(ps->crew_status_line(60), "PAPI_MEDIBAY");
    medic()->stored_flags = kPersonVacant;
    EXPECT_STREQ(ps->crew_status_line(60), "- - - - -");
    EXPECT_STREQ(ps->crew_status_line(-1), "- - - - -");
    // 236 is the last person, so 237 is out of range just as -1 is, and both give dashes.
    EXPECT_STREQ(ps->crew_status_line(237), "- - - - -");
}

TEST_F(StatusLines, AMarinePreparingCountsDownInMinutes) {
    auto* marine = static_cast<MARINE_CLASS*>(ps->crew_member(80));
    marine->duty = 879;
    struct {
        int countdown;
        bool officer_on_station;
        // Without the officer one count is one minute. With person 5 on station five counts pass
        // in a minute, rounded up: 7 gives 2 and 5 gives 1. At 0 the marine is preparing for
        // combat.
        const char* line;
    } const cases[] = {{2, false, "PAPI_READYIN 2 MINS"},
                       {1, false, "PAPI_READYIN 1 MIN"},
                       {7, true, "PAPI_READYIN 2 MINS"},
                       {5, true, "PAPI_READYIN 1 MIN"},
                       {0, true, "PAPI_PREPFORCOMBAT"}};
    for (const auto& c : cases) {
        marine->deploy_countdown = static_cast<int8_t>(c.countdown);
        ps->crew_member(5)->duty = c.officer_on_station ? kDutyOnStation : kDutyOffDuty;
        EXPECT_STREQ(ps->crew_status_line(80), c.line) << c.countdown;
    }
}

TEST_F(StatusLines, TitlesByGroup) {
    EXPECT_STREQ(ps->crew_title(0), "Vance");
    // Fills the whole field and leaves no terminating zero, so the title must stop at the field's
    // size.
    std::memset(ps->name, 'N', sizeof ps->name);
    EXPECT_EQ(std::string(ps->crew_title(0)), std::string(sizeof ps->name, 'N')) << "a full name is not overrun";
    EXPECT_STREQ(ps->crew_title(9), pilot_call_sign(0));
    // The number is the place within the group, counting from one: medics start at 57, so 76 is 76
    // - 57 + 1 = 20.
    struct {
        int index;
        const char* title;
    } const cases[] = {{17, "PAPI_SE #1"},      {36, "PAPI_SE #20"},      {37, "PAPI_FE #1"},
                       {76, "PAPI_MEDIC #20"},  {77, "PAPI_MARINE #1"},   {116, "PAPI_MARINE #40"},
                       {-1, ""}};
    for (const auto& c : cases) EXPECT_STREQ(ps->crew_title(c.index), c.title) << c.index;
    // The title holds 15 characters: longer ones are cut.
    EXPECT_STREQ(ps->crew_title(157), "PAPI_PRISONER #");
    // PAPI_INTRUDER # is exactly 15 characters, so the number itself is cut off.
    EXPECT_STREQ(ps->crew_title(236), "PAPI_INTRUDER #");
}

TEST_F(StatusLines, AtvAndDroneLines) {
    ps->oc[2].state = kBayReady;
    EXPECT_STREQ(ps->oc_status_text(2), "PAPI_STATUSAVAILABLE");
    ps->sc[1].atv = 2;
    EXPECT_STREQ(ps->oc_status_text(2), "PAPI_STATUSAVAILABLE") << "the class has one shuttle bay";
    ps->sc[0].atv = 2;
    EXPECT_STREQ(ps->oc_status_text(2), "PAPI_UNITLOADEDON 1");
    // Shuttle 0 still lists this vehicle, but being out takes precedence over being loaded.
    ps->oc[2].state = kBayOut;
    EXPECT_STREQ(ps->oc_status_text(2), "PAPI_UNITDEPLOYED SPACE");
    ps->oc[2].state = kBayLost;
    EXPECT_STREQ(ps->oc_status_text(2), "PAPI_UNITDESTROYED");
    ps->oc[2].state = kBayReadying;
    EXPECT_STREQ(ps->oc_status_text(2), "UNKNOWN");
    // Vehicles are numbered 0 to 15, so 16 is out of range.
    EXPECT_STREQ(ps->oc_status_text(16), "UNKNOWN");

    drone_record_init(ps->drones[0]);
    ps->drones[0].state = kBayOut;
    EXPECT_STREQ(ps->drone_status_text(0), "0% FULL") << "out without a site";
    // A site other than 0 puts the place in front of the percentage.
    ps->drones[0].site = 12;
    EXPECT_STREQ(ps->drone_status_text(0), "SPACE - 0% FULL");
}

TEST_F(StatusLines, EveryAnswerIsItsOwnText) {
    put(60, new MEDIC_CLASS);
    medic()->duty = 750;
    // Kept as a std::string, so the later calls cannot change what is compared at the end.
    const std::string first = ps->crew_status_line(60);
    medic()->duty = 744;
    EXPECT_STREQ(ps->crew_status_line(60), "PAPI_ONSTATION") << "not the line before";
    medic()->duty = 751;
    EXPECT_STREQ(ps->crew_status_line(60), "FC7 PAPI_PILOT");
    EXPECT_EQ(first, "FC6 PAPI_PILOT");
}

TEST_F(StatusLines, CommanderTexts) {
    // Careers run to 9 and ranks to 4. Rank 5, career 10 and rank -1 each step just outside and
    // give the fallback.
    struct {
        int16_t career, rank;
        const char* title;
    } const ranks[] = {{0, 0, "COMMANDER"}, {2, 3, "LT.COMMANDER"}, {3, 4, "COMMAND SERGEANT"},
                       {9, 1, "LANCE CORPORAL"}, {0, 5, "UNKNOWN"}, {10, 0, "UNKNOWN"}, {1, -1, "UNKNOWN"}};
    for (const auto& r : ranks) {
        ps->career = r.career;
        ps->rank = r.rank;
        EXPECT_STREQ(ps->rank_title(), r.title) << r.career << "/" << r.rank;
    }
    ps->status = 2;
    EXPECT_STREQ(ps->status_text(), "PAPI_STATUSKIA");
    ps->status = -1;
    EXPECT_STREQ(ps->status_text(), "UNKNOWN");
    ps->race = 12;
    EXPECT_STREQ(ps->race_title(), "DROIDAN");
    ps->race = 0;
    EXPECT_STREQ(ps->race_title(), "UNKNOWN");
    ps->caste = 4;
    // Valid castes are not one unbroken range: 4 has no name although 15 does.
    EXPECT_STREQ(ps->caste_title(), "UNKNOWN");
    ps->caste = 15;
    EXPECT_STREQ(ps->caste_title(), "COMMERCIAL");
    ps->career = 6;
    EXPECT_STREQ(ps->career_title(), "RECON FORCE MARINE");
    ps->mode = 2;
    EXPECT_STREQ(ps->mode_title(), "INSTANT ACTION");
    ps->mode = -2;
    EXPECT_STREQ(ps->mode_title(), "UNKNOWN");

    // A year here is 366 days of 1440 minutes, 527040 in all, counted from minute 10080. The first
    // birthday falls after 10080 + 527040 = 537120, so that minute still gives 25 and the next 26;
    // the second follows after 1064160. Minute 0 lies before the starting point and must also give
    // 25.
    for (auto [minute, age] : {std::pair{0u, 25}, {10080u, 25}, {537120u, 25}, {537121u, 26}, {1064161u, 27}}) {
        ps->game_minute = minute;
        EXPECT_EQ(ps->commander_age(), age) << minute;
    }
}

}  // namespace
