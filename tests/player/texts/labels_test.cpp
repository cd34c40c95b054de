// Labels of objects and the name tables: what the displays show for an
// object, a race, a rank or the game clock, and who a crew_index is.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "motion/transit/power_budget.h"
#include "player/texts/crew_identity.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "player/texts/texts_seams.h"
#include "shell/debug_log.h"
#include "shell/game_clocks.h"
#include "tests/player/texts/crew_fixture.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

// A copy of a record's bytes: the fixture's ship holds no references, so
// nothing needs filing for the copy.
void copy_of(dynamic& to, const dynamic& from) {
    // Pointers are copied as they stand, so a copy made from ship_ shares its region until the
    // test changes the field.
    std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof(dynamic));
}


// Three classes: 0 none, 1 a frigate, 2 the portal; a region whose content
// entries start at class index 10.
class Labels : public CrewFixture {
protected:
    // The base fixture comes up first. The two globals are saved before they are pointed at this
    // fixture's arrays, because those arrays die with the fixture and TearDown has to put the old
    // table back.
    void SetUp() override {
        CrewFixture::SetUp();
        saved_names_ = objdef_names;
        saved_count_ = objdefs_count;
        names_[1] = {const_cast<char*>("FRIGATE.3D"), const_cast<char*>("Frigate"), 0x201};
        names_[2] = {const_cast<char*>("DJP.3D"), const_cast<char*>("Jump Portal"), 0};
        objdef_names = names_;
        objdefs_count = 3;
        entries_[0].kind = 4;
        entries_[0].label = "Link";
        entries_[0].label2 = "Sol Gate";
        entries_[1].kind = 10;
        entries_[2].kind = 2;
        entries_[2].label = "Tarsis";
        area_.entries = entries_;
        area_.entry_count = 3;
        // A class index minus first_entry picks the entry: 12 gives entries_[2], and 13 lies past
        // the last one.
        area_.first_entry = 10;
        ship_.flags = kDynFull;
        ship_.class_index = 1;
        ship_.region = &area_;
        // Race 2 and caste 0 are what the "EMP/MIL " prefix in the expected labels comes from.
        ship_.race = 2;
        ship_.caste = 0;
        ship_.scan_progress = kScanFullyKnown;
    }
    void TearDown() override {
        objdef_names = saved_names_;
        objdefs_count = saved_count_;
        texts_seams_reset();
        CrewFixture::TearDown();
    }
    object_def_name names_[3] = {};
    object_def_name* saved_names_ = nullptr;
    int saved_count_ = 0;
    region_entry entries_[3];
    region area_;
    dynamic ship_;
};

}  // namespace

TEST_F(Labels, FourLabelsLiveAtOnceAndTheFifthReusesTheFirstBuffer) {
    // dyn_label answers with a pointer into a rotating set of four buffers. This call and the
    // three in the loop use all four, so the next call lands in the first buffer again. A caller
    // that needs a label for longer must copy it.
    const char* first = dyn_label(&ship_);
    std::vector<std::string> held{first};
    for (int i = 0; i < 3; ++i) held.emplace_back(dyn_label(&ship_));
    EXPECT_EQ(std::string(first), "EMP/MIL Frigate") << "the first label is intact after three more";
    // Both sides are char pointers, so this compares addresses and not text, which is the point
    // here.
    EXPECT_EQ(dyn_label(&ship_), first);
}

TEST_F(Labels, EachKindOfObjectGetsItsLabel) {
    dynamic marine;
    copy_of(marine, ship_);
    // Marines are numbered from crew index 77, so 80 shows as 80 - 77 + 1 = 4.
    marine.crew_index = 80;
    marine.class_index = 0;
    EXPECT_STREQ(dyn_label(&marine), "INFO_MARINE #4") << "a crew person's label has no prefix";
    EXPECT_STREQ(dyn_full_label(&ship_), "Frigate");

    // The name the mission gives an object is its label; an empty one is none.
    dynamic named;
    copy_of(named, ship_);
    static uint8_t mission_name[] = "Red Base";
    named.mission_buffers[kMissionStringDisplayName] = mission_name;
    EXPECT_STREQ(dyn_label(&named), "EMP/MIL Red Base");
    EXPECT_STREQ(dyn_full_label(&named), "Red Base");
    static uint8_t no_name[] = "";
    named.mission_buffers[kMissionStringDisplayName] = no_name;
    EXPECT_STREQ(dyn_full_label(&named), "Frigate");
    // The pointer to the static array is taken out while the object still exists, so none is left
    // in it when it is destroyed.
    named.mission_buffers[kMissionStringDisplayName] = nullptr;

    dynamic shot;

    copy_of(shot, ship_);
    // The assignment replaces the copied kDynFull instead of adding to it.
    shot.flags = kDynProjectile;
    EXPECT_STREQ(dyn_label(&shot), "INFO_LASER");

    // Against a full scale of 0x7fffff (8388607), 4194304 is just over half and shows 50. Without
    // the + 1 it would fall just under half, and the percentage is cut down, not rounded.
    ship_.scan_progress = 0x7fffff / 2 + 1;
    EXPECT_STREQ(dyn_label(&ship_), "50%") << "a contact being scanned shows its progress";
    std::FILE* open_log = std::tmpfile();
    debug_log = open_log;
    EXPECT_STREQ(dyn_label(&ship_), "EMP/MIL Frigate") << "with the debug log open the name shows";
    // Cleared before the stream is closed, so that nothing can write to a closed log.
    debug_log = nullptr;
    std::fclose(open_log);

    dynamic portal;

    copy_of(portal, ship_);
    portal.class_index = 2;
    portal.scan_progress = kScanFullyKnown;
    // The expected label takes its final B from the end of this node name, added to the class's
    // own "Jump Portal".
    static char hierarchy[] = "DJPB";
    class_info node;
    node.name = hierarchy;
    portal.class_node = &node;
    // portal_class is a global that says which class index is the portal. It is set to match
    // names_[2] for this check and put back afterwards.
    const int saved_portal = portal_class;
    portal_class = 2;
    EXPECT_STREQ(dyn_full_label(&portal), "Jump Portal B");
    portal_class = saved_portal;

    struct entry_case {
        int16_t class_index;
        const char* label;
    };
    // Index 10 reaches entry 0, whose second label wins over "Link". Index 11 reaches entry 1,
    // which has no label and falls back to a text for its kind. Index 12 reaches entry 2 and shows
    // its one label.
    for (const entry_case& c : {entry_case{10, "Sol Gate"}, {11, "INFO_DEBRIS_FIELD"}, {12, "Tarsis"}}) {
        dynamic body;
        body.class_index = c.class_index;
        body.region = &area_;
        EXPECT_STREQ(dyn_label(&body), c.label) << c.class_index;
    }
}

TEST_F(Labels, PlayerCraftShowTheirCallSignsAndOtherPlayersTheirOwners) {
    std::snprintf(ps->AssetName, sizeof ps->AssetName, "Dauntless");
    struct callsign_case {
        int slot;
        const char* sign;
    };
    // The rows sit on the edges of the slot ranges. Slots 0 and 1 show the asset name, 2 to 15 use
    // the slot number itself, 17 to 31 subtract 16 (31 gives SC-15) and 33 to 47 subtract 32 (47
    // gives OC-15). Slots 16, 32, 48 and up, and negative ones have no sign and answer null.
    for (const callsign_case& c : {callsign_case{0, "Dauntless"}, {1, "Dauntless"}, {2, "FC-2"}, {15, "FC-15"},
                                   {16, nullptr}, {17, "SC-1"}, {31, "SC-15"}, {32, nullptr}, {33, "OC-1"},
                                   {47, "OC-15"}, {48, nullptr}, {49, nullptr}, {-1, nullptr}}) {
        const char* sign = player_craft_callsign(c.slot);
        if (c.sign) EXPECT_STREQ(sign, c.sign) << c.slot;
        else EXPECT_EQ(sign, nullptr) << c.slot;
    }
    dynamic fighter;
    copy_of(fighter, ship_);
    fighter.craft_slot = 16;
    EXPECT_STREQ(dyn_label(&fighter), "EMP/MIL Frigate") << "slot 16 has no call sign";
    // From here on there is an owner label for whatever object is asked about, so the checks below
    // show which source wins. TearDown resets the seam.
    seam_mp_owner_label = [](const dynamic*) -> const char* { return "Kane (FC-3)"; };
    EXPECT_STREQ(dyn_label(&fighter), "EMP/MIL Kane (FC-3)");
    fighter.craft_slot = 3;
    EXPECT_STREQ(dyn_label(&fighter), "FC-3") << "the local call sign comes before an owner";
    // This flag reverses the order: slot 3 still has the call sign FC-3, but the owner is now
    // taken first, and the race and caste prefix returns with it.
    fighter.flags |= 0x00800000u;
    EXPECT_STREQ(dyn_label(&fighter), "EMP/MIL Kane (FC-3)") << "a named craft shows its owner first";
}

TEST_F(Labels, ScanPercentAndTypeCodes) {
    ship_.scan_progress = 0x7fffff;
    EXPECT_EQ(dyn_scan_percent(&ship_), 100) << "type code 0x201 needs no scan";
    EXPECT_EQ(ship_.scan_progress, kScanFullyKnown);
    // Without the earlier type code the progress counts: 2097151 of 8388607 is just under 25
    // percent and is cut down to 24.
    names_[1].type_code = 0x1;
    ship_.scan_progress = 0x7fffff / 4;
    EXPECT_EQ(dyn_scan_percent(&ship_), 24);
    EXPECT_EQ(dyn_scan_percent(nullptr), 0);
    dynamic body;
    body.region = &area_;
    body.class_index = 12;
    EXPECT_TRUE(dyn_is_body(&body));
    EXPECT_FALSE(dyn_is_region_link(&body));
    // 13 - 10 = 3 is one past the last of the three entries, so the lookup gives null and the kind
    // gives -1 instead of reading beyond the array.
    body.class_index = 13;
    EXPECT_EQ(dyn_region_entry(&body), nullptr);
    EXPECT_EQ(dyn_region_entry_kind(&body), -1);
}

TEST(InfoTexts, NameTablesAnswerEveryIndex) {
    EXPECT_STREQ(race_code(2), "EMP");
    EXPECT_STREQ(race_code(15), "---");
    EXPECT_STREQ(caste_code(22), "ANY");
    EXPECT_STREQ(caste_code(-1), "---");
    EXPECT_STREQ(race_name(14), "UNEXPLORED");
    EXPECT_STREQ(caste_name(23), "---");
    race_names_load();
    EXPECT_EQ(race_index("info_r_ter"), 1);
    // Callers cannot tell an unknown name from race 0 by the result.
    EXPECT_EQ(race_index("no such race"), 0) << "an unknown name answers the first race";
    EXPECT_STREQ(career_abbrev(9), "SFM");
    EXPECT_STREQ(career_abbrev(10), "");
    EXPECT_STREQ(rank_short_title(0, 4), "SUP. CMDR");
    EXPECT_STREQ(rank_short_title(2, 3), "LT. CMDR");
    EXPECT_STREQ(rank_short_title(9, 4), "CMD. SERGEANT");
    EXPECT_STREQ(rank_short_title(3, 5), "");
    EXPECT_STREQ(waypoint_order_text(176), "INFO_WS_COL_DRN5");
    EXPECT_STREQ(waypoint_order_text(218), "INFO_WS_COL_DRN1");
    EXPECT_STREQ(waypoint_order_text(231), "INFO_WT_MINELAY");
    EXPECT_STREQ(waypoint_order_text(245), "INFO_WP_LAND");
    // These codes lie just outside the known ones or in gaps between them: 175 is one below the
    // first order checked above, 246 one above the last.
    for (int code : {175, 200, 206, 232, 240, 241, 246})
        EXPECT_STREQ(waypoint_order_text(code), "UNASSIGNED") << code;
    EXPECT_STREQ(weapon_item_text(197), "INFO_PMR");
    EXPECT_STREQ(weapon_item_text(100), "INFO_NONE");
}

TEST(InfoTexts, TheGameClockBlinksItsSeparators) {
    local_player = false;
    game_minute_count = 0;
    // The field counts down the milliseconds left in the minute, so 60000 is second 0 and the
    // 30000 used below is second 30.
    minute_left_ms = 60000;
    blink_on = 0;
    char text[32];
    format_game_datetime(text, sizeof text);
    EXPECT_STREQ(text, "01/01/3000 00:00:00");
    blink_on = 1;
    format_game_datetime(text, sizeof text);
    EXPECT_STREQ(text, "01/01/3000 00 00 00");
    // 1501 minutes are one day, one hour and one minute, which moves the date to the second day
    // and the time to 01:01.
    game_minute_count = 24 * 60 + 61;
    minute_left_ms = 30000;
    blink_on = 0;
    format_game_datetime(text, sizeof text);
    EXPECT_STREQ(text, "01/02/3000 01:01:30");
}

TEST_F(CrewFixture, CrewIndexesNameTheirPeople) {
    ps->career = 6;
    struct type_case {
        int index, type;
    };
    for (const type_case& c : {type_case{0, 0x100d}, {1, 0x1007}, {9, 0x1008}, {17, 0x1010}, {37, 0x1011},
                               {57, 0x1015}, {77, 0x100a}, {78, 0x1009}, {81, 0x100d}, {117, 0x1012}, {157, 0x1013},
                               {197, 0x1014}, {237, 0}, {-1, 0}})
        EXPECT_EQ(crew_person_type(c.index), c.type) << c.index;

    char buffer[40];
    std::snprintf(static_cast<GUEST_CLASS*>(ps->crew_member(130))->name, 20, "Ambassador Orr");
    EXPECT_STREQ(crew_display_title(buffer, sizeof buffer, 130), "Ambassador Orr");
    // Prisoners are numbered from index 157, so 160 is number 160 - 157 + 1 = 4.
    EXPECT_STREQ(crew_display_title(buffer, sizeof buffer, 160), "INFO_PRISONER #4");
    EXPECT_STREQ(crew_display_title(buffer, sizeof buffer, 0), "Vance");
    EXPECT_STREQ(crew_display_title(buffer, sizeof buffer, 9), "Scorpion");
    EXPECT_STREQ(crew_display_title(buffer, sizeof buffer, -3), "");

    EXPECT_STREQ(crew_speaker_name(20), "INFO_EXTERNAL");
    crew_external_speaker_set("Freighter Ixion");
    EXPECT_STREQ(crew_speaker_name(20), "Freighter Ixion");
    EXPECT_STREQ(crew_speaker_name(-39), "Freighter Ixion") << "the last character has no name of its own";
    // The external speaker's name is shared state that outlasts this test, so it is taken back
    // here.
    crew_external_speaker_set(nullptr);
    EXPECT_STREQ(crew_speaker_name(2), "INFO_FO");

    EXPECT_EQ(crew_index_by_portrait("pilot_nightwing.bmp"), 10);
    EXPECT_EQ(crew_index_by_portrait("Player_Img7.tga"), 0);
    EXPECT_EQ(crew_index_by_portrait("officer_to.bmp"), 8);
    // A round trip for a negative index: the file that -5 gets must lead back to -5, whatever the
    // file is called.
    EXPECT_EQ(crew_index_by_portrait(crew_portrait_file(-5)), -5);
    EXPECT_STREQ(crew_portrait_file(79), "MARINE_SFORCE.BMP");
    EXPECT_EQ(crew_portrait_file(130), nullptr);
    EXPECT_EQ(crew_portrait_file(200), nullptr);
    local_player = false;
    EXPECT_EQ(crew_portrait_file(1), nullptr) << "a server without a local player shows no portraits";
    // local_player is still false here: unlike portraits, model files are answered without a local
    // player.
    EXPECT_STREQ(crew_model_file(79), "MARINE_SFORCE.3D");
    EXPECT_STREQ(crew_model_file(240), "OFFICER_M.3D");
    EXPECT_TRUE(is_space_force_marine(79));

    // The scale moves in whole powers of ten: 9999 holds three of the four, giving 75, and 10000
    // holds four, giving 100. Zero, which has no logarithm, gives 0.
    EXPECT_EQ(log_scale_percent(9999, 10000, 4), 75);
    EXPECT_EQ(log_scale_percent(10000, 10000, 4), 100);
    EXPECT_EQ(log_scale_percent(0, 10000, 4), 0);
}

// Fields set in one step stay set in the next, so each new text also shows that its condition
// beats the earlier ones. At the end vtol_mode and the landing tactic are still set, yet the
// vehicle's text wins.
TEST(CraftModeText, TheFlownCraftsModeInOrderOfPrecedence) {
    player_ship craft;
    region surface;
    surface.surface = 1;
    player_craft = &craft;
    EXPECT_STREQ(craft_mode_text(), " OFF ");
    craft.reactor_on = 1;
    EXPECT_EQ(craft_mode_text(), nullptr);
    craft.vtol_mode = 1;
    EXPECT_STREQ(craft_mode_text(), " VTOL ");
    craft.region = &surface;
    craft.ai_tactic = 15;
    EXPECT_STREQ(craft_mode_text(), " LAND ");
    craft.is_vehicle = 1;
    EXPECT_STREQ(craft_mode_text(), " C") << "a ground vehicle does not land";
    // player_craft must not keep pointing at a local object once the test returns; with no craft
    // there is no mode text.
    player_craft = nullptr;
    EXPECT_EQ(craft_mode_text(), nullptr);
}
