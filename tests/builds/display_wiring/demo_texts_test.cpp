// The demo tree speaks English: with the language table the programs' own
// start loads from the demo tree, the texts the screens name by a key (the
// vocabulary of races, castes, officers and orders, the cockpits' tool tips,
// the display pages, the loading screen, the flight's questions and the
// crew's reports) all have their entries, so no screen shows a key such as
// "INFO_CE" or "PAPI_ONSTATION" in place of its text.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>

#include "display/hud/hud_conventions.h"
#include "display/seams.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "menus/zones/zone_tables.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "scene/view_state.h"
#include "shell/msgtree.h"
#include "tests/builds/demo_session.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "world/player_ship.h"

namespace {

// The words of a text shaped as a language key: capitals and digits joined
// by "_" ("INFO_CE", "SYS_FLEETC&C_CMA").
std::set<std::string> keys_in(const std::string& text) {
    static const std::regex key("[A-Z][A-Z0-9&]*(_[A-Z0-9&]+)+");
    std::set<std::string> keys;
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '&') {
            word += c;
            continue;
        }
        if (std::regex_match(word, key)) keys.insert(word);
        word.clear();
    }
    return keys;
}

std::string listed(const std::set<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += k + " ";
    return out;
}

class DemoTexts : public testing::Test {
protected:
    void SetUp() override {
        test_support::demo_session::options o = test_support::demo_session::on_the_bridge("demo texts");
        o.language = true;
        ASSERT_TRUE(session.open(o));
        ASSERT_EQ(session.fly_frames(10), 1);
    }
    void TearDown() override {
        hud_draw_context = kHudHostCockpitTexture;
        session.close();
    }
    test_support::demo_session session;
};

TEST_F(DemoTexts, TheVocabularyAndEveryCockpitsToolTipsReadInEnglish) {
    std::set<std::string> shown;
    const auto collect = [&](const char* text) {
        if (text) shown.merge(keys_in(text));
    };
    for (int i = 0; i < kRaceNames - 1; ++i) collect(race_name(i));
    for (int i = 0; i < kCasteNames; ++i) collect(caste_name(i));
    for (int i = 0; i < kOfficerTitles; ++i) collect(officer_title(i));
    for (int code = 176; code <= 245; ++code) collect(waypoint_order_text(code));
    for (int state = 0; state < 4; ++state) collect(probe_state_text(state));
    EXPECT_TRUE(shown.empty()) << "the vocabulary shows " << listed(shown);

    shown.clear();
    for (int t = 0; t < kZoneTableCount; ++t)
        for (const cockpit_zone* z = zone_table(zone_table_id(t)); z->kind != kZoneKindEnd; ++z) collect(z->tool_tip);
    EXPECT_TRUE(shown.empty()) << "the tool tips show " << listed(shown);
}

// Every page of the carrier's and of a fighter's displays, as the bridge
// shows them.
TEST_F(DemoTexts, TheDisplayPagesShowNoKey) {
    const DisplaySeams& s = display_seams();
    player_ship* flown = player_craft;
    Gfx* device = g_gfx;
    g2d_free_overlay();
    std::set<std::string> shown;
    {
        RecordingGfx gfx;
        g_gfx = &gfx;
        clip_full_screen();
        hud_draw_context = kHudHostAlternate;
        views().view_slot = 0;
        for (player_ship* craft : {&player_ships[kSlotCarrier], &player_ships[kSlotCarrier + 1]}) {
            player_craft = craft;
            for (int page = 0; page < 8; ++page) {
                craft->vdd_page = uint8_t(page);
                s.right_display(hud_sx(442), hud_sy(344), hud_sx(637), hud_sy(477));
            }
            for (int page = 0; page < 4; ++page) {
                craft->nid_page = uint8_t(page);
                s.left_display(hud_sx(2), hud_sy(344), hud_sx(197), hud_sy(477));
            }
            s.centre_display(hud_sx(220), hud_sy(344), hud_sx(419), hud_sy(477));
        }
        for (const RecordedText& t : gfx.texts) shown.merge(keys_in(t.text));
        player_craft = flown;
        g2d_free_overlay();
        g_gfx = device;
    }
    EXPECT_TRUE(shown.empty()) << "the pages show " << listed(shown);
}

// Texts a new player meets in the first hour that no page above draws: the
// loading screen, the flight's questions, the message log's speaker, the
// crew's answers to the commander's first orders and the craft's states.
TEST_F(DemoTexts, TheFirstHoursMessagesHaveTheirTexts) {
    static const char* const kMet[] = {
        "LOADING_KERNEL", "LOADING_SCENARIO", "LOADING_COMPLETED", "STARTING_SCENARIO", "PRECACHE_FINISH",
        "SCRIPT_LOG_HQ", "MAINLOOP_QUIT", "MAINLOOP_SAVEGAME", "MAINLOOP_QUICKSAVEGAME", "MAINLOOP_PAUSED",
        "MAINLOOP_PLANETFALL", "MAINLOOP_RETURN_TO_SPACE", "SYS_CONFIRM_EJECT", "SYS_FLEETC&C_NEED_RANK",
        "SYS_FLEETC&C_CMA", "SYS_FLEETC&C_NAV_NEED_POWER", "SYS_FLEETC&C_TACT_NEED_POWER",
        "TRANSIT_INVALID_DOCK_TARGET", "TRANSIT_DOCK_RANGE_EXCEEDED", "DYN_AI_LAUNCH", "DYNAMIC_UNDER_ATTACK",
        "DESTROYED", "BY", "AT", "PAPI_STATUSACT", "PAPI_ONSTATION", "PAPI_FCREADYING", "PAPI_NOPILOTS",
        "HUD_NO_WEAPONS", "HUD_ML_LOCK", "SYS_TARGET_DESIGNATED", "SYS_PRIORITY_TARGET_ADDED"};
    std::string untold;
    for (const char* key : kMet)
        if (msgtree_lookup(key) == key) untold += std::string(key) + " ";
    EXPECT_EQ(untold, "");
}

}  // namespace
