// Page 0, the schematic of the craft's systems, and page 3, the power settings.
#include <algorithm>
#include <cstdio>

#include "display/hud/gauges.h"
#include "display/hud/hud_conventions.h"
#include "display/pages/mfd_pages.h"
#include "display/pages/page_common.h"
#include "display/seams.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "shell/game_clocks.h"
#include "world/fixed_point.h"
#include "world/player_ship.h"
#include "world/tables/asset_classes.h"

namespace {

// A pitch of 34 leaves 2 pixels between 32-pixel icons.
constexpr int kIcon = 32, kPitch = 34;

// One icon for up to four components. count is needed because the unused entries are 0, which is
// itself a component number in use.
struct icon_group {
    int cell;
    int components[4];
    int count;
};
// The carrier's four rows: icon cell and the components it stands for.
const icon_group kCarrierRow1[] = {{0, {51, 50}, 2}, {20, {2}, 1}, {3, {52}, 1}, {8, {14}, 1}, {15, {29}, 1}, {10, {20}, 1}};
const icon_group kCarrierRow2[] = {{1, {53}, 1},  {17, {3}, 1}, {2, {54}, 1},
                                   {9, {5}, 1},   {18, {0}, 1}, {12, {24, 27, 61, 62}, 4}};
const icon_group kCarrierRow3[] = {{19, {12}, 1}, {4, {64}, 1}, {11, {13}, 1}, {13, {26}, 1}, {6, {56}, 1}};
const icon_group kCarrierRow4[] = {{21, {15}, 1}, {5, {63}, 1}, {22, {4}, 1}, {14, {30}, 1}, {7, {59}, 1}};

// The cell picks the picture and the system is the number within the craft's own kind, so one
// picture carries different numbers: cell 22 is system 4 on a fighter, 2 on a shuttle and 3 on a
// vehicle.
struct craft_icon {
    int cell, system;
};
struct craft_row {
    const craft_icon* icons;
    int count;
};
const craft_icon kFighter1[] = {{24, 0}, {0, 6}, {8, 9}, {20, 12}, {29, 1}};
const craft_icon kFighter2[] = {{22, 4}, {3, 7}, {17, 10}, {16, 2}, {11, 5}};
const craft_icon kFighter3[] = {{4, 8}, {12, 11}, {19, 14}, {5, 15}};
const craft_icon kShuttle1[] = {{24, 0}, {22, 2}, {0, 3}, {3, 4}, {20, 5}};
const craft_icon kShuttle2[] = {{19, 7}, {17, 8}, {8, 9}, {15, 10}, {5, 11}};
const craft_icon kVehicle1[] = {{24, 0}, {22, 3}, {0, 5}, {3, 6}, {20, 7}};
const craft_icon kVehicle2[] = {{19, 10}, {17, 11}, {8, 12}, {12, 8}, {5, 13}};

// Without a source each component reads 0, which shows as critical and not as missing.
int carrier_integrity(int component) {
    const DisplaySeams& s = display_seams();
    return s.carrier_system_integrity ? s.carrier_system_integrity(component) : 0;
}

// Three bands: 90 and up, 26 to 89, and 25 or less. The lowest band alternates between the
// critical colour and the colour of the top band, so in the off half of the blink a failing system
// looks like a sound one.
uint32_t integrity_colour(int m, uint32_t critical) {
    if (m >= 90) return 0xff7f0000u;
    if (m > 25) return 0xffffff00u;
    return hud_blink_off() ? 0xff7f0000u : critical;
}

// Kind and bay of a craft slot 1-48.
bool slot_bay(const player_ship* craft, int* kind, int* bay) {
    // Three kinds of 16 bays each: slot 17 gives kind 1, bay 0, and slot 48 gives kind 2, bay 15.
    // Outside 1-48 both outputs keep their values.
    const int slot = craft->craft_slot;
    if (slot < 1 || slot > 48) return false;
    *kind = (slot - 1) / 16, *bay = (slot - 1) % 16;
    return true;
}

}  // namespace

// The icon shows the worst of its components, counting those the carrier's class has, or all of
// them when there is no class record. Readings of 95, 40, 80 and 100 give 40, the middle band. If
// none is fitted, lowest stays at 101 and the icon is grey.
uint32_t mfd_icon_group(const int* components, int count) {
    const player_ship& carrier = player_ships[kSlotCarrier];
    const DisplaySeams& s = display_seams();
    const AssetClass* ac = s.asset_class ? s.asset_class(&carrier) : nullptr;
    int lowest = 101;
    for (int i = 0; i < count; ++i)
        if (!ac || ac->HasUpgrade(components[i])) lowest = std::min(lowest, carrier_integrity(components[i]));
    if (lowest > 100) return 0xff3f3f3fu;
    return integrity_colour(lowest, 0x0fff0000u);
}

uint32_t mfd_icon_craft(int kind, int bay, int system) {
    const DisplaySeams& s = display_seams();
    // No source gives grey here, unlike the carrier's icons, where it reads as 0.
    if (!s.bay_system_integrity) return 0xff3f3f3fu;
    const int m = s.bay_system_integrity(kind, bay, system);
    if (m < 0) return 0xff3f3f3fu;  // the class lacks the system
    return integrity_colour(m, kind == 0 ? 0xffff0000u : 0x0fff0000u);
}

// For the system hit last, drawing also runs the craft's last_hit_ms down by the frame time, so a
// second draw in the same frame would shorten the effect. As the time falls from 500 to 0 the icon
// shrinks from the size and middle of the clip to its own cell.
void mfd_icon_draw(int x, int y, int w, int h, uint32_t colour, int cell, bool is_last_hit) {
    player_ship* craft = player_craft;
    if (is_last_hit && craft && craft->last_hit_ms > 0) {
        craft->last_hit_ms = std::max(0, craft->last_hit_ms - frame_ms);
        if (const int t = craft->last_hit_ms; t > 0) {
            clip_record c;
            clip_rect_save(&c);
            const int cw = c.right - c.left, ch = c.bottom - c.top;
            const int icx = x + w / 2, icy = y + h / 2;
            const int ccx = (c.left + c.right) / 2, ccy = (c.top + c.bottom) / 2;
            // The size must grow before x and y are worked out, since they centre the grown icon.
            // In a clip 200 wide with t = 250, a width of 32 becomes 32 + 168 * 250 / 500 = 116.
            w += mul_div(cw - w, t, 500), h += mul_div(ch - h, t, 500);
            x = icx + mul_div(ccx - icx, t, 500) - w / 2;
            y = icy + mul_div(ccy - icy, t, 500) - h / 2;
        }
    }
    bitmap* sheet = bitmap_icons(2);
    if (sheet) g2d_draw_cell(x, y, x + w, y + h, colour, cell, kIcon, kIcon, 8, 21, sheet);
}

// The display's own feed is read first: if it has failed, no icon is drawn. A craft that is
// neither the carrier nor in a slot keeps the initial failed reading and gets an empty page.
void mfd_page_systems(int x0, int x1, int y0, int y1) {
    player_ship* craft = player_craft;
    if (!craft) return;
    clip_record saved;
    clip_rect_save(&saved);
    // mfd_icon_draw takes the clip as the area a hit icon grows into, so it has to be the page and
    // not the whole screen.
    g2d_set_clip(x0, y0, x1, y1);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    int reading = kReadingFailed;
    if (craft->is_carrier) {
        reading = display_reading(carrier_integrity(15));
        if (reading != kReadingFailed) {
            const icon_group* rows[] = {kCarrierRow1, kCarrierRow2, kCarrierRow3, kCarrierRow4};
            const int counts[] = {6, 6, 5, 5};
            for (int r = 0; r < 4; ++r)
                for (int i = 0; i < counts[r]; ++i) {
                    const icon_group& g = rows[r][i];
                    bool hit = false;
                    for (int k = 0; k < g.count; ++k) hit |= g.components[k] == craft->last_hit_system;
                    // Six icons span 5 * 34 + 32 = 202 pixels, so starting at cx - 100 centres the
                    // long rows. The rows of five keep the same left edge.
                    mfd_icon_draw(cx - 32 - 68 + i * kPitch, cy - 66 + r * kPitch, kIcon, kIcon,
                                  mfd_icon_group(g.components, g.count), g.cell, hit);
                }
        }
    } else if (int kind = 0, bay = 0; slot_bay(craft, &kind, &bay)) {
        const DisplaySeams& s = display_seams();
        // The feed's number depends on the kind, but in the icon tables all three numbers carry
        // cell 17.
        const int feed = kind == 0 ? 10 : kind == 1 ? 8 : 11;
        // A negative value means the class lacks the system; it is raised to 0 before it is
        // judged.
        reading = display_reading(s.bay_system_integrity ? std::max(0, s.bay_system_integrity(kind, bay, feed)) : 0);
        if (reading != kReadingFailed) {
            const craft_row fighter[] = {{kFighter1, 5}, {kFighter2, 5}, {kFighter3, 4}};
            const craft_row shuttle[] = {{kShuttle1, 5}, {kShuttle2, 5}};
            const craft_row vehicle[] = {{kVehicle1, 5}, {kVehicle2, 5}};
            const craft_row* rows = kind == 0 ? fighter : kind == 1 ? shuttle : vehicle;
            const int n = kind == 0 ? 3 : 2;
            const int top = kind == 0 ? cy - 48 : cy - 32;
            for (int r = 0; r < n; ++r)
                for (int i = 0; i < rows[r].count; ++i) {
                    const craft_icon& ic = rows[r].icons[i];
                    mfd_icon_draw(cx - 85 + i * kPitch, top + r * kPitch, kIcon, kIcon,
                                  mfd_icon_craft(kind, bay, ic.system), ic.cell, ic.system == craft->last_hit_system);
                }
        }
    }
    // A weak feed still shows the icons, under noise. This must come before the clip is restored,
    // while drawing is still held to the page.
    if (reading != kReadingFailed && reading < 90) g2d_noise_rect(x0, y0, x1, y1);
    clip_rect_restore(saved);
}

// Lists one page of up to ten power settings. Names end at edge, the bars start just right of it
// and the figures end at the right border.
void mfd_page_power(int x0, int x1, int y0, int y1) {
    (void)y1;
    player_ship* craft = player_craft;
    const DisplaySeams& s = display_seams();
    const AssetClass* ac = craft && s.asset_class ? s.asset_class(craft) : nullptr;
    const int screen_w = g_gfx ? g_gfx->width : 640;
    const int h = hud_sy(11);
    int y = y0 + 1;
    // percent is the share of the width kept for bars and figures. On a screen 800 wide it is 40,
    // so x0 = 2 and x1 = 253 put edge at 253 - 100 = 153.
    int font = 2, percent = 28, bar_end = x1 - hud_sx(12);
    if (screen_w >= 800) percent = 40;
    if (screen_w >= 1024) {
        font = 0, bar_end = x1 - hud_sx(16);
        percent = screen_w < 1152 ? 30 : screen_w < 1280 ? 35 : 40;
    }
    const int edge = x1 - (x1 - x0) * percent / 100;
    // Read as signed so that a step back from 0 is seen as -1 and wraps to the second page. The
    // wrapped value is written back to the craft.
    int8_t& sub = reinterpret_cast<int8_t&>(craft->list_cursor[kMfdPower]);
    if (sub > 1) sub = 0;
    if (sub < 0) sub = 1;
    g2d_text_pal(page_text("HUD_POWER_SYSTEMS_STATUS"), edge, y, g2d_text_right, font, hud_text_colours(kPalWhite), false);
    g2d_text_pal(sub ? "(2)" : "(1)", x1 - 1, y, g2d_text_right, font, hud_text_colours(kPalWhite), false);
    y += h / 2 + h;
    // The heading is already drawn, so a craft without a class record shows only that.
    if (!ac) return;
    const int count = int(ac->power.size());
    // The second page starts at entry 10; with 14 entries it lists four.
    for (int j = sub * 10; j < count && j < sub * 10 + 10; ++j) {
        const asset_power& e = ac->power[size_t(j)];
        const int setting = s.power_setting ? s.power_setting(j) : 0;
        g2d_text_pal(e.name.c_str(), edge, y, g2d_text_right, font, hud_text_colours(kPalGrey), false);
        char n[16];
        std::snprintf(n, sizeof n, "%d", setting);
        g2d_text_pal(n, x1 - 1, y, g2d_text_right, font, hud_text_colours(setting ? kPalMidGreen : kPalRed), false);
        // A maximum of 0 gives an empty bar instead of a division by zero; 3 of 4 gives 75.
        const int percent_full = e.maximum > 0 ? setting * 100 / e.maximum : 0;
        hud_draw_bar(edge + hud_sx(4), y + h - hud_sy(3), bar_end, y + hud_sy(2), percent_full, setting, 1, false,
                     false, nullptr, true);
        y += h;
    }
}
