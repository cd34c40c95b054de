/*
 * Chooses and draws one page of the multi-function display. hud_mfd_page saves the clip, paints
 * the focus fill and, when the display has power, runs the page that mfd_resolve_page returns,
 * with noise laid over it under interference. The resolver also corrects the page number stored in
 * the craft, so what it decides in one frame carries into the next. mfd_page_rtm, the filter list,
 * is given only a corner to start from instead of a rectangle.
 */
#include "display/hud/hud_conventions.h"
#include "display/pages/crew_pages.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/page_common.h"
#include "display/targeting/radar_contacts.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/player_ship.h"

int mfd_resolve_page(player_ship* craft) {
    // A reference into the craft's record, so the assignments below last beyond this frame. The
    // type is unsigned, so one test against kMfdRadarFilter catches every bad value.
    uint8_t& page = craft->vdd_page;
    // The on-foot page has no host test: the cockpit texture of a craft
    // shows only the scanner.
    const bool craft_kind = craft->is_carrier || craft->is_fighter || craft->is_shuttle || craft->is_vehicle;
    // Returns before page is touched, so the craft's own choice survives the drawing of the
    // texture.
    if (craft_kind && hud_draw_context == kHudHostCockpitTexture) return kMfdScanner;
    if (craft->is_carrier) {
        if (page <= kMfdRadarFilter) return page;
        page = kMfdSystems;
        return kMfdNone;
    }
    if (craft_kind) {
        // Pages 3, 4 and 5 belong to the carrier. Here they become 6, career, which is still drawn
        // in this frame.
        if (page >= kMfdPower && page <= kMfdSupport) page = kMfdCareer;
        if (page <= kMfdRadarFilter) return page;
        page = kMfdSystems;
        return kMfdNone;
    }
    if (craft->is_on_foot) {
        // There is no systems page on foot, so the scanner takes its place, here and as the
        // fallback for a bad value.
        if (page == kMfdSystems) page = kMfdScanner;
        if (page >= kMfdPower && page <= kMfdSupport) page = kMfdCareer;
        if (page <= kMfdRadarFilter) return page;
        page = kMfdScanner;
        return kMfdNone;
    }
    return kMfdNone;
}

void hud_mfd_page(int x0, int x1, int y0, int y1) {
    player_ship* craft = player_craft;
    if (!craft) return;
    clip_record saved;
    // Every exit after this save has to restore the caller's clip, the malfunction one included.
    clip_rect_save(&saved);
    clip_full_screen();
    display_focus_fill(x0, y0, x1, y1, craft->display_focus == 2);
    x0 += 2, x1 -= 2, y0 += 2, y1 -= 2;
    if (!display_powered(craft, 4)) {
        display_malfunction(x0, y0, x1, y1);
        clip_rect_restore(saved);
        return;
    }
    switch (mfd_resolve_page(craft)) {
    case kMfdSystems: mfd_page_systems(x0, x1, y0, y1); break;
    case kMfdScanner: mfd_page_scanner(x0, x1, y0, y1, false); break;
    case kMfdManifest: mfd_page_scanner(x0, x1, y0, y1, true); break;
    case kMfdPower: mfd_page_power(x0, x1, y0, y1); break;
    case kMfdOfficers: mfd_page_officers(x0, x1, y0, y1); break;
    case kMfdSupport: mfd_page_support(x0, x1, y0, y1); break;
    case kMfdCareer: mfd_page_career(x0, x1, y0, y1); break;
    case kMfdRadarFilter: mfd_page_rtm(x0 + hud_sx(16), (y0 + y1 - hud_sy(12) * 10) / 2); break;
    default: break;
    }
    if (display_interfered(craft)) g2d_noise_rect(x0, y0, x1, y1);
    clip_rect_restore(saved);
}

namespace {

struct filter_line {
    const char* key;
    uint32_t bits;
};
// Both tables must hold nine lines, since mfd_page_rtm walks nine of whichever it picks. They use
// separate bits of one filter word: 0x20020 lights the fighters in this table and HUD_RTM_CRAFT in
// the other.
constexpr filter_line kOwnCraftLines[] = {
    {"HUD_RTM_COMMAND_CRAFT", 0x10000}, {"HUD_RTM_FIGHTERS", 0x20000},        {"HUD_RTM_SHUTTLES", 0x40000},
    {"HUD_RTM_OTHER_CRAFTS", 0x80000},  {"HUD_RTM_PROBES", 0x100000},         {"HUD_RTM_PERSONNEL2", 0x400000},
    {"HUD_RTM_MINING_DRONES", 0x200000}, {"HUD_RTM_ALL", 0x7f0000},           {"HUD_RTM_NONE", 0x7f0000},
};
constexpr filter_line kContactLines[] = {
    {"HUD_RTM_CRAFT", 0x20},       {"HUD_RTM_RADAR", 0x100},  {"HUD_RTM_TACTICAL", 0x10},
    {"HUD_RTM_STRATEGIC", 0x40},   {"HUD_RTM_FRIENDLY", 0x4000}, {"HUD_RTM_ENEMY", 0x2000},
    {"HUD_RTM_MISSILEMINE", 0x200}, {"HUD_RTM_NAVIGATION", 0x8}, {"HUD_RTM_MISC", 0x1},
};

}  // namespace

void mfd_page_rtm(int x, int y) {
    const player_ship* craft = player_craft;
    if (!craft) return;
    // A zero draw context keeps the rows 12 pixels apart; any other context scales the pitch.
    const int h = hud_draw_context ? hud_sy(12) : 12;
    const filter_line* lines = craft->trs_page == kPageOwnCraft ? kOwnCraftLines : kContactLines;
    const uint32_t filter = uint32_t(craft->view_mode_bits);
    for (int i = 0; i < 9; ++i)
        g2d_text_pal(page_text(lines[i].key), x, y + i * h, 0, 0,
                     hud_text_colours((filter & lines[i].bits) ? kPalSteelBlue : kPalDarkRed), false);
}
