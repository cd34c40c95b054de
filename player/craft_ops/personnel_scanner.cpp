// The personnel scanner's frame: the list laid out group by group in up to
// two columns (measured once when the screen opens), the pictures, the
// heading and the exit box.
#include "player/craft_ops/personnel_scanner.h"

#include <algorithm>
#include <cstdio>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/bitmap.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "engine/gfx/twod/g2d_text.h"
#include "player/location.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/layout.h"
#include "shell/msgtree.h"

namespace {

constexpr uint32_t kBoxArgb = 0xFFFFC000;  // red 255, green 192, blue 0
constexpr int kTitleColour = 90;
constexpr int kFont = 2;
constexpr int kGroupGap = 4;  // pixels after each group
constexpr int kEndOfLog = kPersonnelGroups - 1;
constexpr uint32_t kWhite = 0x00FFFFFF, kGrey = 0x00808080;  // text colours, 0x00BBGGRR

personnel_scanner_state& S = personnel_scanner;
// The group whose box is being laid out, or -1 before the first header; close_box_at uses it to
// find the box to finish.
int current_group = -1;

// False in the measuring pass, where the pen moves and boxes are recorded but nothing reaches the
// screen.
bool drawing() { return !S.measuring; }
int header_height() { return sy(12); }
// Keeps the list 2 pixels clear of the exit line.
int bottom_limit() { return g_gfx->height - sy(12) - 2; }

// An ARGB colour of the person texts as a text colour.
uint32_t text_colour(uint32_t argb) { return (argb & 0xff) << 16 | (argb & 0xff00) | (argb >> 16 & 0xff); }

void personnel_scanner_box(const scanner_rect& r) {
    if (!drawing()) return;
    g2d_line_argb(r.left, r.top, r.right, r.top, kBoxArgb, false);
    g2d_line_argb(r.left, r.bottom, r.right, r.bottom, kBoxArgb, false);
    g2d_line_argb(r.left, r.top, r.left, r.bottom, kBoxArgb, false);
    g2d_line_argb(r.right, r.top, r.right, r.bottom, kBoxArgb, false);
}

void title_text(const char* text, int x, int y, int flags) {
    if (drawing()) g2d_text_pal(text, x, y, flags, kFont, kTitleColour, false);
}

void close_box_at(int bottom) {
    if (!S.box_open || current_group < 0) return;
    personnel_group& g = personnel_groups[current_group];
    // An open box implies at least one entry, since the header code adds the entry before setting
    // box_open. Until this point its bottom still equals its top.
    scanner_rect& box = g.box[g.boxes - 1];
    box.bottom = bottom;
    personnel_scanner_box(box);
    S.box_open = false;
}

// Declared early because headers and column breaks call each other. The recursion ends because a
// break passes continued as true, which skips the overflow test, and an overflowing header passes
// -1, which asks for no continuation.
void personnel_scanner_group_header(int group, bool continued);

void personnel_scanner_new_column(int continuing) {
    ++S.columns;
    // Must come before the pen moves, so that the box ends in the old column.
    close_box_at(bottom_limit());
    S.y = sy(4);
    S.x += sx(320);
    if (continuing >= 0) personnel_scanner_group_header(continuing, true);
}

void column_titles(int y) {
    static constexpr struct {
        int x;
        const char* text;
    } kTitles[] = {{72, "LF"}, {88, "FF"}, {104, "AI"}, {120, "HF"}};
    for (const auto& t : kTitles) title_text(t.text, S.x + sx(t.x), y, g2d_text_vcentre);
    title_text(msgtree_lookup("PERSCAN_CREW_LOCATION"), S.x + sx(136), y, g2d_text_vcentre);
    title_text(msgtree_lookup("PERSCAN_CREW_ASSIGNMENT"), S.x + sx(256), y, g2d_text_vcentre);
}

void personnel_scanner_group_header(int group, bool continued) {
    personnel_group& g = personnel_groups[group];
    close_box_at(S.y);
    // Room for the header, one row and the gap, so that a header is not left alone at the foot of
    // a column. At height 480 that is 12 + 9 + 4 = 25 against a limit of 466, so a header can
    // start no lower than 441. The closing row needs no member row.
    const int needed = header_height() + (group == kEndOfLog ? 0 : kPersonnelRowHeight) + kGroupGap;
    if (!continued && S.y + needed > bottom_limit()) personnel_scanner_new_column(-1);
    const scanner_rect bar{S.x, S.y, S.x + sx(316), S.y + header_height()};
    personnel_scanner_box(bar);
    const int mid = bar.top + header_height() / 2;
    if (drawing() && group != kEndOfLog && g.fit < g.count) {
        if (g.first_visible > 0) g2d_marker_up(bar.right - sx(16), mid, bar.left, bar.right, kTitleColour, sx(4));
        if (g.first_visible + g.fit < g.count)
            g2d_marker_down(bar.right - sx(8), mid, bar.left, bar.right, kTitleColour, sx(4));
    }
    // A continuation bar does not replace the header, so the first bar remains the one that can be
    // dragged.
    if (!continued) g.header = bar;
    char text[64];
    if (continued) std::snprintf(text, sizeof text, "%s (MORE)", g.title);
    else if (group == kEndOfLog) std::snprintf(text, sizeof text, "%s", g.title);
    else std::snprintf(text, sizeof text, "%s (%d)", g.title, g.count);
    title_text(text, bar.left + sx(4), mid, g2d_text_vcentre);
    if (!S.titles_drawn) {
        column_titles(mid);
        S.titles_drawn = true;
    }
    S.y += header_height();
    // The box starts at the header's top with no height and gets its bottom in close_box_at. The
    // test keeps the count within the two entries of the array.
    if (g.boxes < 2) g.box[g.boxes++] = {bar.left, bar.top, bar.right, bar.top};
    current_group = group;
    S.box_open = true;
}

// Medics, engineers and marines keep their dead in the list.
bool lists_inactive(int group) { return group >= 2 && group <= 5; }
bool numbered(int group) { return group >= 2 && group <= 5; }

void value(const char* text, int x, int y, uint32_t colour) {
    if (drawing()) g2d_text(text, x, y, g2d_text_vcentre, kFont, colour, 0, false, true);
}

// One person's row; false when the person is not listed.
bool personnel_scanner_row(int group, bool names, int x, int y, int index, int row_number, int selected) {
    const player_state* p = g_player_state;
    const PERSON_CLASS* person = p ? p->crew_member(index) : nullptr;
    if (!person) return false;
    const bool active = person->is_active();
    if (!active && !lists_inactive(group)) return false;
    // Listed people are reported before any drawing, so measuring and drawing advance the pen by
    // the same rows.
    if (!drawing()) return true;

    const char* location = "";
    const char* assignment = "";
    if (active) {
        location = person->location ? person->location->get_name().c_str() : "";
        assignment = person->get_duty() == kDutyOffDuty ? "OFF DUTY" : p->crew_status_line(index);
    } else if (person->get_health() == 0) {
        location = assignment = "DEAD";
    }
    assignment = personnel_scanner_assignment(assignment, g_gfx->width);

    const int mid = y + kPersonnelRowHeight / 2;
    const bool is_selected = index == selected;
    char text[24];
    // A row shows a title if its group uses names or the person is selected; otherwise numbered
    // groups show the position within the whole group, so scrolling does not renumber the rows.
    if (!names && !is_selected) {
        if (numbered(group)) {
            std::snprintf(text, sizeof text, "%d", row_number + 1);
            g2d_text_pal(text, x + sx(70), mid, g2d_text_vcentre | g2d_text_right, kFont, 7, false);
        }
    } else if (index <= 8) {
        static constexpr const char* kAbbrev[9] = {"CMDR", "CE", "FO", "CMO", "NO", "CO", "MO", "RE", "TO"};
        g2d_text_pal(kAbbrev[index], x + sx(70), mid, g2d_text_vcentre | g2d_text_right, kFont,
                     names || is_selected ? 15 : 7, false);
    } else {
        g2d_text_pal(p->crew_title(index), x + sx(70), mid, g2d_text_vcentre | g2d_text_right, kFont, 15, false);
    }

    const int values[4] = {person->get_health(), person->get_stress(), person->skill, person->hunger};
    const uint32_t colours[4] = {person_health_colour(*person), person_stress_colour(*person),
                                 person_condition_colour(*person), person_condition_colour(*person)};
    for (int k = 0; k < 4; ++k) {
        if (active) std::snprintf(text, sizeof text, "%03d", values[k]);
        else std::snprintf(text, sizeof text, "-----");
        value(text, x + sx(72 + 16 * k), mid, active ? text_colour(colours[k]) : kGrey);
    }
    value(location, x + sx(136), mid, active ? kWhite : kGrey);
    const bool off_duty = person->get_duty() == kDutyOffDuty;
    value(assignment, x + sx(256), mid, active && !off_duty ? text_colour(person_duty_colour(*person)) : kGrey);
    return true;
}

// One pass over the groups: measuring counts the rows that fit, drawing
// draws them from each group's first visible row.
void layout_pass() {
    S.x = S.start_x;
    S.y = S.start_y;
    S.columns = 0;
    S.box_open = false;
    S.titles_drawn = false;
    current_group = -1;
    for (int gi = 0; gi < kPersonnelGroups; ++gi) {
        personnel_group& g = personnel_groups[gi];
        if (g.count <= 0 && gi != kEndOfLog) continue;
        // Cleared on both passes so that the header below records its box as the first entry. A
        // group skipped above keeps its old boxes, so users of the boxes check the count as well.
        g.boxes = 0;
        personnel_scanner_group_header(gi, false);
        if (gi != kEndOfLog && g.open) {
            int shown = 0;
            // Measuring walks the group from its first slot and is not stopped by height, since a
            // full column opens another; the group thus starts with all its rows in fit. Drawing
            // starts at the scrolled row and stops after fit slots.
            for (int r = S.measuring ? 0 : g.first_visible; r < g.count; ++r) {
                if (!S.measuring && shown >= g.fit) break;
                const int index = g.first + r;
                if (index >= g.end) break;
                // Columns past the second fall off the screen's right edge.
                if (S.y + kPersonnelRowHeight > bottom_limit()) personnel_scanner_new_column(gi);
                // An unlisted slot takes no line but counts among the rows shown.
                if (personnel_scanner_row(gi, g.names, S.x, S.y, index, r, g.selected)) S.y += kPersonnelRowHeight;
                ++shown;
            }
            if (S.measuring) g.fit = shown;
        }
        S.y += kGroupGap;
        // Closed after the gap is added, so the box includes those 4 pixels.
        close_box_at(S.y);
    }
}

void draw_pictures() {
    for (int gi = 0; gi < kEndOfLog; ++gi) {
        const personnel_group& g = personnel_groups[gi];
        if (!g.open || g.count <= 0 || !g.picture) continue;
        bitmap* b = bitmap_load(g.picture, bitmap_from_bmp, bitmap_format_8888, 0);
        if (!b) continue;
        for (int k = 0; k < g.boxes; ++k) {
            const scanner_rect& box = g.box[k];
            // A square of at most sy(60), centred vertically in the box: with sy(60) at 60, a box
            // from 50 to 150 puts it from 70 to 130. Boxes 16 pixels high or less get no picture.
            const int side = std::min(sy(60), box.bottom - box.top);
            if (side <= 16) continue;
            const int top = box.top + (box.bottom - box.top - side) / 2;
            g2d_draw_bitmap(top, top + side, box.left, box.left + side, b, 0, 0xffffffffu);
        }
    }
}

void draw_footer() {
    const int h = g_gfx->height, w = g_gfx->width;
    const int top = h - sy(12);
    // The count is of column breaks, so the heading appears once the list has spread into a second
    // column.
    if (S.columns > 0) {
        const scanner_rect heading{w / 2, top, w - 1, h - 1};
        personnel_scanner_box(heading);
        g2d_text_pal(msgtree_lookup("PERSCAN_HEADING"), (heading.left + heading.right) / 2, (top + h) / 2,
                     g2d_text_vcentre | g2d_text_hcentre, kFont, kTitleColour, false);
    }
    const scanner_rect exit{sx(4), top, sx(61), h - 1};
    personnel_scanner_box(exit);
    g2d_text_pal(msgtree_lookup("PERSCAN_EXIT"), (exit.left + exit.right) / 2, (top + h) / 2,
                 g2d_text_vcentre | g2d_text_hcentre, kFont, kTitleColour, false);
}

}  // namespace

void personnel_scanner_draw() {
    if (!S.open || !g_gfx) return;
    // Must precede the layout, which skips empty groups and walks each group by its count.
    personnel_scanner_count_present();
    // No mouse on the measuring frame, because the boxes it tests have not been laid out yet.
    // False means the screen has just closed, so nothing more is drawn.
    if (!S.measuring && !personnel_scanner_mouse()) return;
    if (S.measuring) {
        layout_pass();
        if (S.columns == 0) {
            // Everything fits in one column: centre it above the exit line.
            const int height = S.y - S.start_y;
            // 160 centres a 320-wide column in the 640-wide layout. Vertically, a list 200 pixels
            // high on a 480 screen starts at (480 - 12 - 200) / 2 = 134.
            S.start_x = sx(160);
            S.start_y = std::max(0, (g_gfx->height - sy(12) - height) / 2);
        }
        S.measuring = false;
    }
    // On the opening frame this is the second pass, which draws with the fits and starting point
    // just measured. The pictures come after it because they need the finished boxes.
    layout_pass();
    draw_pictures();
    draw_footer();
}
