// LOGISTIX's power page: the nine power figures and the fuel minerals on the
// left, one bar per power consumer of the carrier's class on the right,
// raised or lowered one unit a click.
#include <algorithm>
#include <cstdio>

#include "computers/computer_frame.h"
#include "computers/logistix/logistix.h"
#include "frontend/event_loop.h"
#include "platform/clock.h"
#include "player/player_state.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"

namespace {

// The player object keeps 19 power channels.
constexpr int kChannels = 19;

// Filled and freed by logistix_power_page, so gauge() has pictures to draw with only while that
// page is open.
MenuBitmap g_frame, g_fill;

player_state* ps() { return g_player_state; }

// The bounds check for the page: the index is held below both the class's list and the 19
// channels, so a non-null result also means that a player object exists and that its power[i] may
// be read.
const asset_power* consumer(int i) {
    const AssetClass* c = ps() ? ps()->asset_class() : nullptr;
    return c && i >= 0 && i < logistix_power_consumers() ? &c->power[i] : nullptr;
}

// Rows are 17 pixels apart, one pixel above the text of logistix_draw_power_channel: channel 18
// has its gauge at 379 and its text at 380.
void gauge(int i, int percent) { computer_draw_gauge(&g_frame, &g_fill, 17 * i + 73, 505, percent); }

// A step on one channel also changes the totals, so the figures on the left are drawn again with
// it.
void redraw_channel(int i) {
    const asset_power* k = consumer(i);
    if (!k) return;
    logistix_draw_power_channel(i, ps()->power[i]);
    gauge(i, logistix_power_percent(ps()->power[i], k->maximum));
    logistix_draw_power_levels(true);
}

}  // namespace

int logistix_power_consumers() {
    const AssetClass* c = ps() ? ps()->asset_class() : nullptr;
    return c ? std::min(static_cast<int>(c->power.size()), kChannels) : 0;
}

// Whole-number division drops the fraction: 3 of 7 gives 42.
int logistix_power_percent(int allocation, int maximum) { return maximum > 0 ? allocation * 100 / maximum : 0; }

void logistix_draw_power_levels(bool values_only) {
    player_state* p = ps();
    if (!p) return;
    // The texts stand on the page; what is drawn again in place has the page
    // under it restored first.
    const fe_text_back_scope no_box;
    fe_set_text_colour(kLabelGrey);
    if (!values_only) fe_print_centred(60, 155, msgtree_lookup("LOGISTIX_POWERLVLS"));
    // Entry k - 1 of both arrays belongs to the message LOGISTIX_POWERLVLk, so the order here must
    // follow the numbering of the messages.
    const int values[9] = {p->reactor_rating, p->reactor_output(), p->aux_rating, p->aux_output(), p->total_output(),
                           p->power_max_total(), p->power_min_total(), p->power_allocated(), p->free_power()};
    const int full[9] = {100, 100, 100, 100, 100, 0, 0, 0, 100};
    for (int k = 1; k <= 9; ++k) {
        const int y = 81 + 17 * k;
        if (!values_only || k == 9) {
            char key[24];
            std::snprintf(key, sizeof key, "LOGISTIX_POWERLVL%d", k);
            // This cell covers columns 30 to 249 and the figure's cell below starts at 250, so the
            // two restores meet without overlapping.
            if (values_only) fe_restore_background(y, 30, 16, 220);
            fe_set_text_colour(kLabelGrey);
            fe_print_left(y, 30, msgtree_lookup(key));
        }
        fe_restore_background(y, 250, 16, 30);
        fe_set_text_colour(ratio_colour(values[k - 1], full[k - 1]));
        char text[16];
        std::snprintf(text, sizeof text, " %d", values[k - 1]);
        fe_print_right(y, 280, text);
    }
}

void logistix_draw_mineral_levels() {
    player_state* p = ps();
    if (!p) return;
    const fe_text_back_scope no_box;  // drawn once on the fresh page
    struct mineral {
        const char* name;
        const char* use;
        int item, full;
    };
    // The item number fetches the count on hand; full is the amount the count's colour is measured
    // against, 1000 for the reactor's mineral and 100 for the other two.
    static const mineral kMinerals[3] = {
        {"RADINE", "(REACTOR)", 71, 1000}, {"PLUTONIUM", "(SHIELD)", 67, 100}, {"IRIDIUM", "(CLOAK)", 58, 100}};
    fe_set_text_colour(kLabelGrey);
    fe_print_centred(302, 155, msgtree_lookup("LOGISTIX_MINERALLVLS"));
    for (int i = 0; i < 3; ++i) {
        const int y = 340 + 17 * i;
        const unsigned count = static_cast<uint16_t>(p->item_count(kMinerals[i].item));
        fe_set_text_colour(kLabelGrey);
        fe_print_left(y, 30, kMinerals[i].name);
        fe_print_left(y, 100, kMinerals[i].use);
        fe_set_text_colour(ratio_colour(count, kMinerals[i].full));
        char text[16];
        std::snprintf(text, sizeof text, "%u", count);
        fe_print_right(y, 280, text);
    }
}

void logistix_draw_power_channel(int i, int allocation) {
    const asset_power* k = consumer(i);
    if (!k) return;
    const int y = 74 + 17 * i;
    // Redrawn in place on every step: the name's and the figure's cells are
    // restored from the page, and the texts stand on it.
    const fe_text_back_scope no_box;
    fe_restore_background(y, 320, 16, 175);
    fe_set_text_colour(kLabelGrey);
    fe_print_left(y, 320, k->name.c_str());
    // Columns 575 to 614 take in the right edge at 612, so a shorter figure leaves no digits of a
    // longer one behind.
    fe_restore_background(y, 575, 16, 40);
    char text[16];
    if (allocation == 0) {
        fe_set_text_colour(kBadRed);
        fe_print_right(y, 612, "OFF");
    } else {
        fe_set_text_colour(kGoodGreen);
        std::snprintf(text, sizeof text, " %d", allocation);
        fe_print_right(y, 612, text);
    }
}

// Refused at the maximum or when too little power is free. It returns 0 in each case, as a click
// here asks for no change of page.
int32_t logistix_power_up(HotZone zone) {
    const int i = zone.id;
    const asset_power* k = consumer(i);
    if (!k) return 0;
    player_state& p = *ps();
    if (p.power[i] >= k->maximum) return 0;
    // A channel still below its minimum asks for the whole minimum to be free, one at or above it
    // for a single unit. With a minimum of 4 and an allocation of 0, three free units are refused
    // and four are enough.
    const int needed = p.power[i] < k->minimum ? k->minimum : 1;
    if (p.free_power() < needed) return 0;
    p.adjust_power(i, 1);
    redraw_channel(i);
    return 0;
}

int32_t logistix_power_down(HotZone zone) {
    const int i = zone.id;
    // The consumer test comes first because ps() may be null, and it rules that out before
    // power[i] is read.
    if (!consumer(i) || ps()->power[i] <= 0) return 0;
    ps()->adjust_power(i, -1);
    redraw_channel(i);
    return 0;
}

// The zones are on layer 2, so clearing them leaves the page tabs on layer 1 in place. The id that
// ends the wait goes back to logistix_open as the next page.
int logistix_power_page() {
    fe_show_and_wait("lx-pow.bmp");
    logistix_draw_tab_covers();
    fe_load_bitmap("slider01.bmp", &g_frame);
    fe_load_bitmap("slider02.bmp", &g_fill);
    logistix_draw_power_levels(false);
    logistix_draw_mineral_levels();
    fe_clear_zones(2, true);
    const int n = logistix_power_consumers();
    // Read after the frame is loaded, because the raising zones are placed from its width.
    const int w = g_frame.width;
    for (int i = 0; i < n; ++i) {
        logistix_draw_power_channel(i, ps()->power[i]);
        gauge(i, 0);
        // Each zone is 15 rows high with two free rows before the next: channel 0 has 70 to 84,
        // channel 1 has 87 to 101. The left end of a bar lowers its channel, the right end raises
        // it.
        fe_add_zone(70 + 17 * i, 495, 84 + 17 * i, 535, 2, i, logistix_power_down);
        fe_add_zone(70 + 17 * i, w + 485, 84 + 17 * i, w + 594, 2, i, logistix_power_up);
    }
    // The bars grow together in eleven steps, one clock tick apart, to their real height. A
    // channel at 40 percent shows 20 when f is 50 and 40 when f is 100.
    for (int f = 0; f <= 100; f += 10) {
        const uint32_t start = fe_ticks();
        for (int i = 0; i < n; ++i) gauge(i, f * logistix_power_percent(ps()->power[i], consumer(i)->maximum) / 100);
        ui_refresh_tick();
        while (fe_ticks() == start) platform::sleep_ms(1);
        present_frame();
    }
    const int result = fe_wait_event();
    fe_clear_zones(2, true);
    fe_free_bitmap(&g_frame);
    fe_free_bitmap(&g_fill);
    fe_free_page();
    return result;
}
