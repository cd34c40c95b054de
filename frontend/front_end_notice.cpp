/*
 * Keeps a single message box that holds the page under it until it is answered. A post splits the
 * text into rows but draws nothing; the next pass saves the picture beneath and draws the box, and
 * later passes test presses until the first answer puts that picture back. All of this shares one
 * record, in which an empty row list means no box.
 */
#include "frontend/front_end_notice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gfx/gfx.h"
#include "frontend/screen_kit.h"

namespace {

// The flight's message box: rows outlined in green on a dark fill, the title
// light and the answers grey, the text 12 units in from the left.
constexpr uint32_t kOutline = 0xff00ff00, kFill = 0xff000000;
constexpr uint32_t kTitleColour = 0xffffffff, kAnswerColour = 0xffaaaaaa;
constexpr int kTextInset = 12, kRowPadding = 8;

// The position and sizes hold nothing useful until drawn is true.
struct notice {
    std::vector<std::string> lines;  // the title, then the answers
    bool drawn = false;
    int x = 0, y = 0, width = 0, row_height = 0;
    MenuBitmap under;  // the page under the box, put back when it goes
} g_notice;

void outline(int x1, int y1, int x2, int y2) {
    g_gfx->FillRect(x1, y1, x2, y1 + 1, kOutline);
    g_gfx->FillRect(x1, y2 - 1, x2, y2, kOutline);
    g_gfx->FillRect(x1, y1, x1 + 1, y2, kOutline);
    g_gfx->FillRect(x2 - 1, y1, x2, y2, kOutline);
}

void draw(notice& n) {
    fe_font_scope font(nullptr);
    fe_text_back_scope no_box;
    n.row_height = fe_text_height("W") + kRowPadding;
    n.width = 0;
    for (const std::string& line : n.lines) n.width = std::max(n.width, fe_text_width(line.c_str()));
    n.width += 2 * kTextInset;
    const int height = n.row_height * static_cast<int>(n.lines.size());
    n.x = (kFeScreenWidth - n.width) / 2;
    n.y = (kFeScreenHeight - height) / 2;
    // Copied before the fill, or the box itself would be put back on removal. A widest line of 200
    // makes the box 224 wide, at x = (1024 - 224) / 2 = 400.
    fe_make_target_bitmap(&n.under, n.y, n.x, height, n.width);
    if (!g_gfx) return;
    g_gfx->FillRect(n.x, n.y, n.x + n.width, n.y + height, kFill);
    for (size_t i = 0; i < n.lines.size(); ++i) {
        const int top = n.y + n.row_height * static_cast<int>(i);
        outline(n.x, top, n.x + n.width, top + n.row_height);
        fe_draw_text(n.lines[i].c_str(), n.x + kTextInset, top + kRowPadding / 2, i == 0 ? kTitleColour : kAnswerColour,
                     0, 0);
    }
}

void take_away(notice& n) {
    // A box replaced before its first pass has saved no picture, so there is nothing to put back.
    if (n.drawn) fe_draw_bitmap(&n.under, n.y, n.x, false);
    fe_free_bitmap(&n.under);
    n = notice{};
}

}  // namespace

void fe_notice_post(const char* menu_text) {
    take_away(g_notice);
    const std::string text = menu_text ? menu_text : "";
    // "Server Disconnected|OK" has its bar at 19, so the second row starts at 20. Null or empty
    // text still gives one empty row, which counts as a box.
    for (size_t from = 0;;) {
        const size_t bar = text.find('|', from);
        g_notice.lines.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
}

bool fe_notice_pending() { return !g_notice.lines.empty(); }

bool fe_notice_pass(int x, int y, unsigned pressed) {
    notice& n = g_notice;
    if (n.lines.empty()) return false;
    if (!n.drawn) {
        draw(n);
        n.drawn = true;
        // The pass that draws the box ignores its press, which was made before the box could be
        // seen.
        return true;
    }
    // The first answer is the second row; a box without one stays.
    const int top = n.y + n.row_height;
    const bool on_answer = n.lines.size() > 1 && x >= n.x && x < n.x + n.width && y >= top && y < top + n.row_height;
    if ((pressed & 1) && on_answer) take_away(n);
    // True on the closing pass as well, so the page does not get the press that answered the box.
    return true;
}

void fe_notice_reset() {
    fe_free_bitmap(&g_notice.under);
    g_notice = notice{};
}
