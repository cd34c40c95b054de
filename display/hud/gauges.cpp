/*
 * Turns a percentage into a coloured gauge: the percentage picks both the length of the fill and
 * an entry of a 21-step colour ramp. The solid horizontal bar is two gradient quads, and the other
 * forms are built from lines in steps of 5 percent. The drawing functions fetch their ramp first,
 * which fills the shared table if needed, then draw the shape with texturing off and write the
 * number once texturing is restored. The number is passed apart from the percentage, so the two
 * may differ.
 */
#include "display/hud/gauges.h"

#include <algorithm>
#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_text.h"
#include "world/fixed_point.h"

uint32_t gauge_ramps[2][kGaugeRampSize] = {};

namespace {

constexpr uint32_t kTextShadow = 0x010101;

uint32_t argb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

const uint32_t* ramp(int style) {
    // Packed colours carry alpha 255, so a filled table never has 0 in its first entry and that
    // entry can serve as the "not filled yet" mark. A change that lets the first grey be 0 would
    // refill the table on each call.
    if (gauge_ramps[0][0] == 0) gauge_ramps_init();
    return gauge_ramps[style == kGaugeTraffic ? 1 : 0];
}

// The text call takes its colour as blue-green-red.
uint32_t text_colour(uint32_t c) { return (c & 0xff) << 16 | (c & 0xff00) | (c >> 16 & 0xff); }

// A given text replaces the number. The digits live in this frame, so they are valid only for the
// text call below.
void gauge_number(const char* text, int number, int x, int y, int flags, int font, uint32_t colour) {
    char digits[16];
    if (!text) {
        std::snprintf(digits, sizeof digits, "%d", number);
        text = digits;
    }
    g2d_text(text, x, y, flags, font, text_colour(colour), kTextShadow, false, true);
}

// Textured drawing off for the gauge, back on afterwards when it was on.
class untextured_scope {
public:
    // The earlier state is remembered, so a gauge drawn while texturing is already off leaves it
    // off.
    untextured_scope() : was_textured_(!g2d_state.untextured) { g2d_textures_off(); }
    ~untextured_scope() {
        if (was_textured_) g2d_textures_on();
    }

private:
    bool was_textured_;
};

// Two triangles share the diagonal; both corners at xa take ca and both at xb take cb, so the
// colour changes along x only.
void gradient_quad(g2d_poly& batch, int xa, int xb, int y0, int y1, uint32_t ca, uint32_t cb) {
    const float a = float(xa), b = float(xb), t = float(y0), u = float(y1);
    batch.triangle(a, t, ca, b, t, cb, b, u, cb);
    batch.triangle(a, t, ca, b, u, cb, a, u, ca);
}

int bar_number_x(int x0, int x1, int percent) { return x0 + mul_div(x1 - x0 - 1, percent, 100) + hud_sx(4); }

}  // namespace

void gauge_ramps_init() {
    for (int i = 0; i < kGaugeRampSize; ++i) {
        // Grey runs from 64 upward; 240 would need i = 21, one past the last entry.
        const int grey = 64 + mul_div(i, 176, 21);
        gauge_ramps[0][i] = argb(grey, grey, grey);
        // Below the middle red and green rise together, from (192,16,16) at 0 to (216,128,16) at i
        // = 5. From i = 10, which is (240,240,16), green holds and red falls.
        if (i < 10) gauge_ramps[1][i] = argb(192 + mul_div(i, 48, 10), 16 + mul_div(i, 224, 10), 16);
        else gauge_ramps[1][i] = argb(240 + mul_div(i - 10, -224, 11), 240, 16);
    }
}

void hud_draw_bar(int x0, int y0, int x1, int y1, int percent, int number, int style, bool ticks, bool show_number,
                  const char* text, bool solid) {
    if (!solid || ticks) {
        hud_draw_tick_bar(x0, y0, x1, y1, percent, number, style, ticks, show_number, text, solid);
        return;
    }
    const uint32_t* colours = ramp(style);
    {
        // Declared before the batch so that it is destroyed after it: the batch ends while
        // texturing is still off. The block closes both before the number is drawn.
        untextured_scope untextured;
        g2d_poly batch;
        batch.set_depth_test(0);
        batch.set_depth(0.0f);
        // One gradient with a seam at half way, where the traffic ramp is pure yellow.
        const int half = std::min(percent, 50);
        const int xm = int(x0 + double(x1 - x0) * half / 100);
        // At 30 percent this quad is the whole fill and ends in entry 6. At 75 it stops at half
        // way in entry 10, and the second quad goes on to entry 15. The percentage is not clamped,
        // so it must be 0 to 100 to stay inside the ramp.
        gradient_quad(batch, x0, xm, y0, y1, colours[1], colours[half / 5]);
        if (percent >= 50) {
            const int x2 = int(x0 + double(x1 - x0) * percent / 100);
            gradient_quad(batch, xm, x2, y0, y1, colours[half / 5], colours[percent / 5]);
        }
    }
    if (show_number)
        gauge_number(text, number, bar_number_x(x0, x1, percent), (y0 + y1) / 2, g2d_text_vcentre, 0,
                     colours[mul_div(20, percent, 100)]);
}

void hud_draw_tick_bar(int x0, int y0, int x1, int y1, int percent, int number, int style, bool ticks,
                       bool show_number, const char* text, bool solid) {
    const uint32_t* colours = ramp(style);
    {
        untextured_scope untextured;
        g2d_poly batch;
        // With x0 = 100 and x1 = 201, w is -100 and a tick at q stands at 100 + q. The
        // subtractions from x0 below therefore move right for a negative w and left for a positive
        // one.
        const int w = x0 - x1 + 1;  // signed: the bar grows from x0 toward x1
        const int outward = x1 >= x0 ? -1 : 1;
        // The sign follows y1, so a gauge given with y0 below y1 grows its ticks upward.
        const int half = (y1 - y0) / 2 + (y0 < y1 ? 1 : -1);
        for (int q = 0; q <= 100 && q <= percent; q += 5) {
            batch.set_colour(colours[q / 5]);
            if (solid) {
                const int a = mul_div(w, q, 100);
                const int n = a - mul_div(w, q + 5, 100);
                for (int i = 0; i < n && q + i <= percent; ++i) batch.line(x0 + i - a, y0, x0 + i - a, y1);
                continue;
            }
            const int x = x0 - mul_div(w, q, 100);
            const bool major = q % 10 == 0;
            if (major) {
                // The end marks are full height and get a second line on their outer side. The
                // other tens are full height only with ticks on, when the fives appear at half
                // height.
                const bool full = ticks || q == 0 || q == 100;
                batch.line(x, y0, x, full ? y1 : y0 + half);
                if (q == 0) batch.line(x + outward, y0, x + outward, y1);
                if (q == 100) batch.line(x - outward, y0, x - outward, y1);
            } else if (ticks) {
                batch.line(x, y0, x, y0 + half);
            }
            // Runs along the y0 edge overlap, and the minimum stops them at the exact fill: at 37
            // percent the run from 30 ends at 37, not 40.
            batch.line(x, y0, x0 - mul_div(w, std::min(q + 10, percent), 100), y0);
        }
    }
    if (!show_number) return;
    const uint32_t colour = colours[mul_div(20, percent, 100)];
    const int x = bar_number_x(x0, x1, percent);
    if (solid) gauge_number(text, number, x, (y0 + y1) / 2, g2d_text_vcentre, 0, colour);
    else gauge_number(text, number, x, std::min(y0, y1), 0, 2, colour);
}

void hud_draw_vgauge(int x0, int yb, int x1, int yt, int percent, int number, int style, bool solid) {
    const uint32_t* colours = ramp(style);
    const int d = yb - yt + 1;
    {
        untextured_scope untextured;
        g2d_poly batch;
        const int half = (x1 - x0) / 2 + (x0 < x1 ? 1 : -1);
        for (int q = 0; q <= 100 && q <= percent; q += 5) {
            batch.set_colour(colours[q / 5]);
            const int y = yb - mul_div(d, q, 100);
            if (solid) {
                // Rows run from y up to but not including top, so neighbouring steps never share a
                // row. With yb = 200 and yt = 101, 37 percent ends with rows 165 and 164, 100
                // percent fills rows 200 to 101, and 0 percent draws none.
                const int top = yb - mul_div(d, std::min(q + 5, percent), 100);
                for (int row = y; row > top; --row) batch.line(x0, row, x1, row);
                continue;
            }
            if (q % 10 == 0) {
                batch.line(x0, y, x1, y);
                if (q == 0) batch.line(x0, y - 1, x1, y - 1);
                if (q == 100) batch.line(x0, y + 1, x1, y + 1);
            } else {
                batch.line(x0, y, x0 + half, y);
            }
            batch.line(x0, y, x0, yb - mul_div(d, std::min(q + 10, percent), 100));
        }
    }
    // A gauge whose x1 lies left of x0 has its number right-aligned at x1, so the digits extend
    // away from the ticks.
    const int flags = x0 >= x1 ? g2d_text_vcentre | g2d_text_right : g2d_text_vcentre;
    gauge_number(nullptr, number, x1, yb - mul_div(d, percent, 100), flags, 2, colours[mul_div(20, percent, 100)]);
}
