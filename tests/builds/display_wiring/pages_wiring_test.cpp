// The display pages as the programs wire them: a windowed local game on the
// demo tree restarts into flight in Earth's region with the player's
// carrier; every page of the carrier's and of a fighter's right display,
// the left display's pages, the centre scope and the first-person read-outs
// draw through the installed seams, their texts from the demo's language
// file and the player record. On the game's own device the scanner page
// draws the targeted object's model into viewport 1.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/hud/hud_conventions.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/nav_route.h"
#include "display/pages/target_view_panel.h"
#include "display/seams.h"
#include "scene/view_state.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "tests/engine/gfx/twod/recording_gfx.h"
#include "tests/builds/demo_session.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/installed_wiring.h"
#include "world/dynamic.h"
#include "world/player_ship.h"
#include "world/regions/region.h"
#include "world/regions/routes.h"
#include "world/seams.h"

namespace {

// A windowed local game on the demo tree, flown for ten frames with the carrier.
class PagesWiring : public testing::Test {
protected:
    void SetUp() override {
        test_support::demo_session::options o;
        o.title = "pages";
        o.language = true;
        ASSERT_TRUE(session.open(o));
        ASSERT_EQ(session.fly_frames(10), 1);
        ASSERT_NE(player_craft, nullptr);
        ASSERT_NE(player_craft->region, nullptr);
        flight_region = player_craft->region;
    }
    void TearDown() override {
        hud_draw_context = kHudHostCockpitTexture;
        session.close();
    }
    // A full object of the region with a model, other than the player's craft.
    dynamic* station() const {
        for (dynamic* d = flight_region->objects; d; d = d->next_dynamic())
            if (d != player_craft && d->craft_slot < 0 && (d->flags & kDynFull) && d->status == kStatusActive && d->radius > 0) return d;
        return nullptr;
    }
    region* flight_region = nullptr;
    test_support::demo_session session;
};

std::set<std::string> texts_of(const RecordingGfx& gfx) {
    std::set<std::string> out;
    for (const RecordedText& t : gfx.texts) out.insert(t.text);
    return out;
}

TEST_F(PagesWiring, EveryPageOfTheCarriersAndAFightersDisplaysDraws) {
    const DisplaySeams& s = display_seams();
    ASSERT_NE(s.right_display, nullptr);
    ASSERT_NE(s.left_display, nullptr);
    ASSERT_NE(s.centre_display, nullptr);
    // The demo's player flies a fighter of the carrier; the carrier's displays
    // are drawn for the carrier's record.
    player_ship* flown = player_craft;
    player_ship* carrier = &player_ships[kSlotCarrier];
    ASSERT_TRUE(carrier->is_carrier);
    player_craft = carrier;
    dynamic* target = station();
    ASSERT_NE(target, nullptr);
    Gfx* device = g_gfx;
    g2d_free_overlay();
    {
        RecordingGfx gfx;
        g_gfx = &gfx;
        clip_full_screen();
        hud_draw_context = kHudHostAlternate;
        views().view_slot = 0;
        std::vector<std::set<std::string>> carrier_pages;
        for (int page = 0; page < 8; ++page) {
            gfx.texts.clear();
            gfx.draws.clear();
            carrier->vdd_page = uint8_t(page);
            s.right_display(hud_sx(442), hud_sy(344), hud_sx(637), hud_sy(477));
            EXPECT_EQ(carrier->vdd_page, page);
            carrier_pages.push_back(texts_of(gfx));

        }
        EXPECT_TRUE(carrier_pages[1].count("NO TARGET")) << "the scanner without a radar target";
        EXPECT_TRUE(carrier_pages[3].count("POWER SYSTEMS"));
        EXPECT_TRUE(carrier_pages[4].count("SELF")) << "the officers page's first station";
        EXPECT_TRUE(carrier_pages[6].count("RANK: "));
        EXPECT_TRUE(carrier_pages[7].count("CRAFT")) << "the radar filter list";

        // The left display's four pages and the centre scope.
        for (int page = 0; page < 4; ++page) {
            gfx.texts.clear();
            carrier->nid_page = uint8_t(page);
            s.left_display(hud_sx(2), hud_sy(344), hud_sx(197), hud_sy(477));
            static const char* const kLabels[] = {"MAP", "WRS", "LOC", "PRS"};
            EXPECT_TRUE(texts_of(gfx).count(kLabels[page])) << page;
        }
        // The centre scope of the flown craft, in the region.
        player_craft = flown;
        gfx.texts.clear();
        flown->target = target;
        s.centre_display(hud_sx(220), hud_sy(344), hud_sx(419), hud_sy(477));
        bool range = false;
        for (const RecordedText& t : gfx.texts) range |= t.text.rfind("R ", 0) == 0 && t.text != "R 0";
        EXPECT_TRUE(range) << "the target's range read-out";
        ASSERT_NE(s.compass_draw, nullptr);
        ASSERT_NE(s.fp_map_draw, nullptr);
        gfx.texts.clear();
        s.compass_draw(320, hud_sy(123), hud_sx(100), 0x4000, 1);
        EXPECT_TRUE(texts_of(gfx).count("90"));
        s.fp_map_draw(hud_sx(560), hud_sy(90), hud_sx(65), hud_sy(65), 0, 0x80FFC000);
        flown->target = nullptr;

        // The fighter: its crew pages become the career page.
        player_ship* fighter = flown;
        ASSERT_TRUE(fighter->is_fighter);
        player_craft = fighter;
        for (int page = 0; page < 8; ++page) {
            gfx.texts.clear();
            fighter->vdd_page = uint8_t(page);
            s.right_display(hud_sx(442), hud_sy(344), hud_sx(637), hud_sy(477));
            const bool crew_page = page >= 3 && page <= 5;
            EXPECT_EQ(fighter->vdd_page, crew_page ? 6 : page);
            if (crew_page) {
                EXPECT_TRUE(texts_of(gfx).count("RANK: ")) << page;
            }
        }
        player_craft = flown;
        g2d_free_overlay();
        g_gfx = device;
    }
}

// The support craft rows, the probe page's texts and the centre display's
// lamps through the installed seams, from the demo's player record.
TEST_F(PagesWiring, TheSupportRowsProbeTextsAndLampsComeFromThePlayerRecord) {
    const DisplaySeams& s = display_seams();
    player_ship* flown = player_craft;
    player_ship* carrier = &player_ships[kSlotCarrier];
    player_craft = carrier;
    Gfx* device = g_gfx;
    g2d_free_overlay();
    {
        RecordingGfx gfx;
        g_gfx = &gfx;
        clip_full_screen();
        hud_draw_context = kHudHostAlternate;
        views().view_slot = 0;
        // The first support craft: the first fighter of the demo's carrier
        // class that has bays.
        player_state& p = *g_player_state;
        char model[sizeof p.AssetModel];
        std::memcpy(model, p.AssetModel, sizeof model);
        std::snprintf(p.AssetModel, sizeof p.AssetModel, "Battlecruiser");
        p.asset_cache = nullptr;
        carrier->vdd_page = kMfdSupport;
        carrier->list_cursor[kMfdSupport] = 0;
        std::set<std::string> shown;
        // A reading of the tactical computer may fail in a frame: a few tries.
        for (int i = 0; i < 20 && !shown.count("CHARGE"); ++i) {
            gfx.texts.clear();
            s.right_display(hud_sx(442), hud_sy(344), hud_sx(637), hud_sy(477));
            shown = texts_of(gfx);
        }
        for (const char* t : {"CHARGE", "DAMAGE", "MISSION", "PILOT", "COPILOT"}) EXPECT_TRUE(shown.count(t)) << t;
        bool title = false;
        for (const std::string& t : shown) title |= t.rfind("FC-1 (", 0) == 0;
        EXPECT_TRUE(title) << "the first fighter's title";
        std::memcpy(p.AssetModel, model, sizeof model);
        p.asset_cache = nullptr;

        // The probe page: the first slot's label and state from the record.
        carrier->nid_on = 1;
        carrier->nid_page = 3;
        carrier->nid_list_cursor[0] = 0;
        gfx.texts.clear();
        s.left_display(hud_sx(2), hud_sy(344), hud_sx(197), hud_sy(477));
        shown = texts_of(gfx);
        bool label = false, status = false;
        for (const std::string& t : shown) {
            label |= t.rfind("PROBE 1", 0) == 0;
            status |= t.rfind("STATUS: ", 0) == 0 && t != "STATUS: ";
        }
        EXPECT_TRUE(label) << "the probe slot's label";
        EXPECT_TRUE(status) << "the probe's state text";
        EXPECT_TRUE(shown.count("JUMPS: 0/4") || shown.count("JUMPS: 0/6") || shown.count("JUMPS: 0/8"));

        // The lamps light for a frame's attack counters, which the session
        // loop's frame clearing puts out.
        player_craft = flown;
        flown->gunfire_warning = 2;
        ASSERT_NE(shell_seams.craft_frame_flags_clear, nullptr);
        gfx.draws.clear();
        s.centre_display(hud_sx(220), hud_sy(344), hud_sx(419), hud_sy(477));
        const auto lamp_colours = [&] {
            std::multiset<uint32_t> out;
            for (const RecordedDraw& d : gfx.draws)
                for (const GFXVERTEXTM& v : d.textured)
                    if (v.colour == 0xffffff3fu || v.colour == 0xff3f3fffu) out.insert(v.colour);
            return out;
        };
        EXPECT_GT(lamp_colours().count(0xffffff3fu), 0u) << "the engaged lamp lit";
        shell_seams.craft_frame_flags_clear();
        EXPECT_EQ(flown->gunfire_warning, 0);
        gfx.draws.clear();
        s.centre_display(hud_sx(220), hud_sy(344), hud_sx(419), hud_sy(477));
        EXPECT_EQ(lamp_colours().count(0xffffff3fu), 0u) << "all lamps out";
        EXPECT_GT(lamp_colours().count(0xff3f3fffu), 0u);
        g2d_free_overlay();
        g_gfx = device;
    }
    player_craft = flown;
}

// The scanner page on the game's device: the targeted craft's model is in
// viewport 1 over the page, where the radar filter page has only its fill.
TEST_F(PagesWiring, TheScannerDrawsTheTargetsModelIntoItsViewport) {
    auto* d3d = dynamic_cast<GfxD3D*>(g_gfx);
    ASSERT_NE(d3d, nullptr);
    // The carrier's scanner on the flown fighter, seen from 3 km.
    player_ship* flown = player_craft;
    player_ship* carrier = &player_ships[kSlotCarrier];
    dynamic* target = flown;
    ASSERT_GT(target->radius, 0.0f);
    carrier->position = vec3d_add(target->position, vec3d(3000, 0, 0));
    player_craft = carrier;
    target->scan_progress = kScanFullyKnown;
    player_craft->target = target;
    hud_draw_context = kHudHostAlternate;
    const int left = 400, right = 620, top = 260, bottom = 460;
    const uint32_t black = 0xff000000;
    d3d->SetClearValue(1, &black);
    const auto frame = [&](int page) {
        player_craft->vdd_page = uint8_t(page);
        d3d->BeginScene();
        d3d->Clear(7);
        clip_full_screen();
        display_seams().right_display(left, top, right, bottom);
        d3d->EndScene();
        return d3d->ReadPixels(0, 0, client_width, client_height);
    };
    const std::vector<uint8_t> list = frame(kMfdRadarFilter);
    const std::vector<uint8_t> scanner = frame(kMfdScanner);
    ASSERT_EQ(list.size(), scanner.size());
    // The middle of the panel, clear of the label and read-out rows.
    int differing = 0, outside = 0;
    for (int y = 0; y < client_height; ++y)
        for (int x = 0; x < client_width; ++x) {
            const size_t i = size_t(y * client_width + x) * 4;
            const int diff = std::abs(int(list[i]) - int(scanner[i])) + std::abs(int(list[i + 1]) - int(scanner[i + 1])) +
                             std::abs(int(list[i + 2]) - int(scanner[i + 2]));
            // The device's back buffer keeps the screen's rows top down.
            const int sy = y;
            const bool in_middle = x > left + 40 && x < right - 40 && sy > top + 50 && sy < bottom - 50;
            const bool in_panel = x >= left - 1 && x <= right + 1 && sy >= top - 1 && sy <= bottom + 1;
            if (in_middle && diff > 24) ++differing;
            if (!in_panel && diff > 24) ++outside;
        }
    EXPECT_GT(differing, 100) << "the model's pixels in the panel";
    EXPECT_EQ(outside, 0) << "viewport 1 keeps the model inside the panel";
    carrier->target = nullptr;
    player_craft = flown;
}

}  // namespace

namespace {

// The carrier's cached jump route goes with the world: a reset forgets it,
// its ends and its craft, and frees nothing the reset already freed.
TEST(PagesRouteWiring, AWorldResetForgetsTheCarriersCachedRoute) {
    test_support::installed_wiring wiring;
    region_route stale;  // not in the world's cache any more
    nav_route = &stale;
    nav_route_craft = &player_ships[kSlotCarrier];
    nav_route_start = 3;
    nav_route_end = 7;
    seam_session_tables_reset();
    EXPECT_EQ(nav_route, nullptr);
    EXPECT_EQ(nav_route_craft, nullptr);
    EXPECT_EQ(nav_route_start, -1);
    EXPECT_EQ(nav_route_end, -1);
}

}  // namespace
