// The pilot creation screen's lists and the new pilot they make: the
// cascade of lists, which bases a pilot may start from, the identity,
// craft, gear, loadout, credits and the class-code prefix of craft names.
#include <cstring>
#include <string>
#include <vector>

#include "frontend/pilot_tables.h"
#include "player/person.h"
#include "shell/debug_log.h"
#include "shell/session_loop.h"
#include "tests/frontend/pilot_tables_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/regions/region.h"
#include "world/tables/bases_table.h"

namespace {

std::vector<std::string> regions() {
    std::vector<std::string> names;
    for (int base : pilot_lists.regions) names.push_back(lbasesmp_table[base].region);
    return names;
}

class PilotChoices : public PilotTables {};

}  // namespace

// A base whose region the region file lacks is not offered: the flight
// would end on the missing region.
TEST_F(PilotChoices, OnlyRegionsOfTheRegionFileAreOffered) {
    region known[2];
    known[0].name = "solregion";  // names match in any case
    known[1].name = "LUNAREGION";
    region_table = known;
    region_count = 2;
    pilot_lists_changed(kPilotAllRows);
    region_table = nullptr;
    region_count = 0;
    EXPECT_EQ(regions(), (std::vector<std::string>{"SOLREGION", "LUNAREGION"}));
}

TEST_F(PilotChoices, TheListsCascadeFromTheCasteDownToTheCraftType) {
    pilot_lists_changed(kPilotAllRows);
    EXPECT_EQ(pilot_lists.careers,
              (std::vector<std::string>{"COMMANDER", "PLANETARY SUPPORT PILOT", "ELITE FORCE PILOT"}));
    EXPECT_EQ(pilot_chosen_career_code(), 2);
    // EARTHCOM bases take MILITARY pilots; the insurgents' outpost does not.
    EXPECT_EQ(regions(), (std::vector<std::string>{"SOLREGION", "TERRAZ", "LUNAREGION"}));
    EXPECT_EQ(pilot_row_value(kChoiceRegion), "SOLREGION (P)");
    EXPECT_EQ(pilot_row_value(kChoiceBase), "EARTH STATION [TER/EAR]");
    // Only the "MEDIUM FIGHTER" of the race and the common entry, and only its "ZIDOZEDUR" craft.
    EXPECT_EQ(pilot_lists.asset_classes, (std::vector<std::string>{"MEDIUM FIGHTER"}));
    ASSERT_EQ(pilot_lists.asset_types.size(), 1u);
    EXPECT_STREQ(pilot_lists.asset_types[0]->text3, "ZIDOZEDUR");

    ASSERT_TRUE(pilot_choose(kChoiceRegion, 1));
    pilot_lists_changed(kChoiceRegion);
    EXPECT_EQ(pilot_row_value(kChoiceRegion), "TERRA (S)");
    EXPECT_EQ(pilot_row_value(kChoiceBase), "ARMSTRONG BASE [TER/MIL]");

    // The same base again still resets the craft type and the loadout.
    pilot_choices[kChoiceAssetType] = 3;
    pilot_choices[kChoiceLoadout] = 4;
    ASSERT_TRUE(pilot_choose(kChoiceBase, 0));
    pilot_lists_changed(kChoiceBase);
    EXPECT_EQ(pilot_choices[kChoiceAssetType], 0);
    EXPECT_EQ(pilot_choices[kChoiceLoadout], 0);
    EXPECT_FALSE(pilot_choose(kChoiceCaste, 2));  // the same caste changes nothing

    // Another race moves an EARTHCOM or INSURGENT pilot to MILITARY.
    pilot_choices[kChoiceCaste] = 1;
    pilot_choices[kChoiceRace] = 3;
    pilot_lists_changed(kChoiceRace);
    EXPECT_EQ(pilot_choices[kChoiceCaste], 2);
}

TEST_F(PilotChoices, TheOfferedEntriesAreTheRestrictedOnesAndKeepTheirPlaces) {
    pilot_lists_changed(kPilotAllRows);
    const pilot_offer castes = pilot_row_offer(kChoiceCaste);
    EXPECT_EQ(castes.texts, (std::vector<std::string>{"INSURGENT", "MILITARY"}));
    EXPECT_EQ(castes.positions, (std::vector<int>{1, 2}));
    const pilot_offer careers = pilot_row_offer(kChoiceCareer);
    EXPECT_EQ(careers.texts, (std::vector<std::string>{"ELITE FORCE PILOT"}));
    EXPECT_EQ(careers.positions, (std::vector<int>{2}));
    EXPECT_EQ(pilot_row_offer(kChoiceRace).texts.size(), 1u);
    // The loadout row opens for a fighter only.
    EXPECT_EQ(pilot_row_offer(kChoiceLoadout).texts.size(), size_t(kPilotLoadoutLabels));
    pilot_lists.asset_classes = {"SHUTTLE"};
    EXPECT_TRUE(pilot_row_offer(kChoiceLoadout).texts.empty());
}

TEST_F(PilotChoices, ARegionIsListedOncePerAdmittedBaseAndTheDebugLogWaivesTheTests) {
    lbasesmp_table.push_back({"SECOND BASE", "TERRAZ", "TERRAN", "MILITARY", "DOCK", "", ""});
    pilot_lists_changed(kPilotAllRows);
    EXPECT_EQ(regions(), (std::vector<std::string>{"SOLREGION", "TERRAZ", "LUNAREGION", "TERRAZ"}));
    pilot_choose(kChoiceRegion, 1);
    pilot_lists_changed(kChoiceRegion);
    EXPECT_EQ(pilot_lists.bases.size(), 2u);

    debug_log = stderr;
    debug_level = 1;
    pilot_lists_changed(kPilotAllRows);
    debug_log = nullptr;
    debug_level = 0;
    EXPECT_EQ(regions(), (std::vector<std::string>{"SOLREGION", "TERRAZ", "LUNAREGION", "VEGAZ", "TERRAZ"}));
}

TEST_F(PilotChoices, BasesAdmitPilotsByCasteGroupRaceAndTheExceptions) {
    std::vector<test_support::entity_caste_spec> castes;
    for (const char* name : {"EARTHCOM", "MILITARY", "EXPLORER", "POLICE", "RAIDER", "DIPLOMAT"})
        castes.push_back({name, test_support::table_set_castes()[0].careers});
    test_support::write_table(dir.path(), "entity.ini", test_support::entity_ini_text(castes));
    fs_shutdown();
    load();
    const struct {
        const char* pilot;
        const char* base_caste;
        const char* base_race;
        bool admitted;
    } cases[] = {
        {"MILITARY", "MILITARY", "TERRAN", true},   {"MILITARY", "INSURGENT", "TERRAN", false},
        {"MILITARY", "EARTHCOM", "TERRAN", true},   {"EARTHCOM", "MILITARY", "TERRAN", true},
        {"EARTHCOM", "EARTHCOM", "TERRAN", true},   {"EARTHCOM", "EXPLORER", "TERRAN", false},
        {"EXPLORER", "INSURGENT", "TERRAN", true},  {"POLICE", "INSURGENT", "TERRAN", false},
        {"DIPLOMAT", "INSURGENT", "MIXED", false},  {"EXPLORER", "TRADER", "MIXED", true},
        {"EXPLORER", "EXPLORER", "GAMMULAN", false}, {"RAIDER", "RAIDER", "GAMMULAN", true},
        {"RAIDER", "MILITARY", "TERRAN", false},    {"EXPLORER", "PIRATE", "TERRAN", false},
        {"EXPLORER", "EXPLORER", "NOBODY", false},
    };
    for (const auto& c : cases) {
        lbasesmp_table = {{"THE BASE", "THEREZ", c.base_race, c.base_caste, "", "", ""}};
        pilot_choices[kChoiceCaste] = pilot_caste_code(c.pilot);
        pilot_lists_changed(kChoiceCaste);
        EXPECT_EQ(!pilot_lists.regions.empty(), c.admitted) << c.pilot << " at " << c.base_caste << "/" << c.base_race;
    }
}

namespace {

class NewPilot : public PilotTables {
protected:
    // A new player object for the choices, set up as the screen's confirm does.
    player_state& make(const char* name) {
        std::snprintf(pilot_name_buffer, sizeof pilot_name_buffer, "%s", name);
        player_state_delete();
        g_player_state = player_state_create();
        g_player_state->career = static_cast<int16_t>(pilot_chosen_career_code());
        pilot_setup();
        pilot_finish(false);
        return *g_player_state;
    }
};

}  // namespace

TEST_F(NewPilot, TheIdentityFollowsSexRaceCareerAndMode) {
    const struct {
        int sex, career_position, roam;
        const char *model, *portrait, *mission;
    } cases[] = {
        {1, 0, 1, "officer_fcmdr.3d", "officer_fcmdr_terran.tga", "cmdr_R0000"},
        {0, 0, 0, "officer_mcmdr.3d", "officer_mcmdr_terran.tga", "cmdr_C0000"},
        {0, 2, 1, "pilot_efp.3d", "", "efp_R0000"},
        {1, 1, 0, "pilot_psp.3d", "", "psp_C0000"},
    };
    for (const auto& c : cases) {
        pilot_choices_reset();
        pilot_lists_changed(kPilotAllRows);
        pilot_choices[kChoiceSex] = c.sex;
        pilot_choices[kChoiceCareer] = c.career_position;
        pilot_lists_changed(kChoiceCareer);
        start_screen_flag = static_cast<uint8_t>(c.roam);
        player_state& ps = make("Vala");
        EXPECT_STREQ(ps.SelfModel, c.model);
        EXPECT_STREQ(ps.face_texture, c.portrait);
        EXPECT_STREQ(ps.ScenarioFile, c.mission);
        EXPECT_EQ(ps.mode, c.roam ? 0 : 1);
        EXPECT_STREQ(ps.name, "Vala");
        EXPECT_STREQ(ps.AssetName, "MIRREL");
    }
}

TEST_F(NewPilot, AnEliteForcePilotStartsInTheFighterAtItsBaseWithGearLoadoutAndPay) {
    pilot_lists_changed(kPilotAllRows);
    pilot_choose(kChoiceRegion, 1);  // TERRAZ: in space
    pilot_lists_changed(kChoiceRegion);
    pilot_choices[kChoiceLoadout] = 2;  // the loadout table's second row
    player_state& ps = make("Orrin");
    EXPECT_EQ(ps.career, 2);
    EXPECT_STREQ(ps.AssetClass, "ZIDOZEDUR");
    EXPECT_STREQ(ps.AssetModel, "zidozedur.3d");
    EXPECT_EQ(ps.capital_ship, 0);
    EXPECT_EQ(ps.vessel_kind, 1u);
    EXPECT_STREQ(ps.StartRegion, "TERRAZ");
    EXPECT_STREQ(ps.Currentloc, "TERRA");
    EXPECT_STREQ(ps.PrimaryLaunchBase, "ARMSTRONG BASE");
    EXPECT_STREQ(ps.DockLocation, "ARMSTRONG B");  // the field's width
    EXPECT_STREQ(ps.PrimaryLaunchZone, "SURFACE");
    EXPECT_EQ(next_screen_id, 5);
    EXPECT_EQ(screen_id, 11);
    EXPECT_EQ(ps.fc[0].loadout[0], 3);
    EXPECT_EQ(ps.fc[0].loadout[5], 4);
    EXPECT_EQ(ps.sc[0].drone, kNoCarriedCraft);
    EXPECT_EQ(ps.item_count(71), 5);  // the craft's reactor fuel
    EXPECT_EQ(ps.item_count(3), 0);    // excluded by the craft
    EXPECT_EQ(ps.credits, 75000);  // a MILITARY pilot's pay, before the rank's update
    EXPECT_EQ(g_config.GetExitOption(), kExitProfileChanged);
    EXPECT_TRUE(ps.race_changed && ps.caste_changed && ps.career_changed && ps.asset_changed);

    // A planet region: screen 4 and the whole name.
    pilot_choose(kChoiceRegion, 0);
    pilot_lists_changed(kChoiceRegion);
    player_state& planet = make("Orrin");
    EXPECT_STREQ(planet.Currentloc, "SOLREGION");
    EXPECT_EQ(next_screen_id, 4);
}

// The single-player program's creation screen: every race, caste and career
// is offered, and a career's craft types are not narrowed to one fighter,
// so a new commander takes a carrier.
TEST_F(NewPilot, TheSinglePlayerProgramOffersEveryCareerAndItsCraft) {
    const std::string assets = test_support::table_set_assets_text() +
                               test_support::assets_class_block("carrier", "CARRIER", "FLAGSHIP", "flagship.3d", {}) +
                               test_support::assets_class_block("FIGHTER", "MEDIUM FIGHTER", "KESTREL", "kestrel.3d", {});
    asset_manager.Parse(assets.c_str());
    test_support::installed_wiring wiring;
    install_single_player();
    EXPECT_EQ(std::vector<int32_t>(pilot_choices, pilot_choices + kPilotChoices),
              (std::vector<int32_t>{0, 1, 2, 2, 0, 0, 1, 2, 0, 0}));
    pilot_lists_changed(kPilotAllRows);

    const pilot_offer careers = pilot_row_offer(kChoiceCareer);
    EXPECT_EQ(careers.texts, pilot_lists.careers);
    EXPECT_EQ(careers.positions, (std::vector<int>{0, 1, 2}));
    const pilot_offer races = pilot_row_offer(kChoiceRace);
    ASSERT_EQ(races.texts.size(), size_t(kPilotRaces - 1));
    EXPECT_EQ(races.texts[0], "TERRAN");
    EXPECT_EQ(races.positions[0], 1);
    EXPECT_EQ(pilot_row_offer(kChoiceCaste).texts.front(), "EARTHCOM");
    pilot_choices[kChoiceRace] = 3;  // another race starts at MILITARY
    EXPECT_EQ(pilot_row_offer(kChoiceCaste).texts.front(), "MILITARY");
    EXPECT_EQ(pilot_row_offer(kChoiceCaste).positions.front(), 2);
    pilot_choices[kChoiceRace] = 1;

    // The elite force pilot: the race's and the common craft, every type of each.
    pilot_choose(kChoiceAssetClass, 0);
    pilot_lists_changed(kChoiceAssetClass);
    EXPECT_EQ(pilot_lists.asset_classes, (std::vector<std::string>{"MEDIUM FIGHTER", "HEAVY FIGHTER"}));
    ASSERT_EQ(pilot_lists.asset_types.size(), 2u);
    EXPECT_STREQ(pilot_lists.asset_types[1]->text3, "KESTREL");

    // A commander: the carrier, and the new pilot on its bridge.
    ASSERT_TRUE(pilot_choose(kChoiceCareer, careers.positions[0]));
    pilot_lists_changed(kChoiceCareer);
    EXPECT_EQ(pilot_lists.asset_classes, (std::vector<std::string>{"CARRIER"}));
    ASSERT_EQ(pilot_lists.asset_types.size(), 1u);
    player_state& ps = make("Ada Rhee");
    EXPECT_EQ(ps.career, 0);
    EXPECT_STREQ(ps.AssetClass, "FLAGSHIP");
    EXPECT_STREQ(ps.AssetModel, "flagship.3d");
    EXPECT_EQ(ps.capital_ship, 1);
    EXPECT_EQ(ps.vessel_kind, 0u);
}

TEST(PilotCredits, FixedSumsByCasteAndThePayForTheRest) {
    const struct {
        int caste;
        int64_t credits;
    } cases[] = {{7, 25000}, {3, 75000}, {11, 75000}, {15, 75000}, {5, 150000}, {8, 50000},
                 {10, 50000}, {9, 100000}, {13, 100000}, {2, 1234}, {0, 1234}, {6, 1234}};
    for (const auto& c : cases) EXPECT_EQ(pilot_start_credits(c.caste, 1234), c.credits) << c.caste;
}

TEST(AssetPrefixName, TheCasteAndRaceGiveTheClassCode) {
    const struct {
        const char* name;
        int caste, race;
        const char* expected;
    } cases[] = {
        {"Falcon", 0, 1, "ECV-Falcon"},   {"ICV-Falcon", 7, 1, "UCV-Falcon"}, {"icv-Falcon", 1, 1, "ICV-Falcon"},
        {"Falcon", 2, 1, "VCV-Falcon"},   {"Falcon", 2, 3, "UCV-Falcon"},     {"NONE", 0, 1, "NONE"},
        {"none", 2, 1, "none"},           {"XCV", 0, 1, "ECV-XCV"},
    };
    for (const auto& c : cases) {
        char name[32];
        std::snprintf(name, sizeof name, "%s", c.name);
        EXPECT_STREQ(asset_prefix_name(name, sizeof name, c.caste, c.race), c.expected) << c.name;
    }
}
