// The personnel scanner's groups, who it lists, the texts of its rows and
// what the mouse does on it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/gfx/gfx.h"
#include "player/craft_ops/craft_checks.h"
#include "player/craft_ops/personnel_scanner.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "player/texts/layout.h"
#include "shell/window_proc.h"
#include "world/tables/asset_classes.h"

personnel_group personnel_groups[kPersonnelGroups];
personnel_scanner_state personnel_scanner;

namespace {

// The order must match kRows, which is indexed by these values. The loop from kPilots to kMarines
// in personnel_scanner_open and the drawing code's range 2 to 5 depend on it too.
enum : int { kOfficers, kPilots, kMedics, kSystemEngineers, kFlightEngineers, kMarines, kGuests, kPrisoners, kIntruders, kEndOfLog };

struct group_row {
    const char* title;
    int first, end;
    uint8_t names;
    const char* picture;
};
// The order on screen is not the order of crew indexes: medics are listed third but sit at 57 to
// 76, after both kinds of engineers. Ends are exclusive, and the closing row has an empty range.
constexpr group_row kRows[kPersonnelGroups] = {
    {"OFFICERS", 0, 9, 1, nullptr},
    {"PILOTS", 9, 17, 1, nullptr},
    {"MEDICS", 57, 77, 0, "medic.bmp"},
    {"SYSTEMS ENGINEERS", 17, 37, 0, "sengineer.bmp"},
    {"FLIGHT ENGINEERS", 37, 57, 0, "fengineer.bmp"},
    {"MARINES", 77, 117, 0, nullptr},
    {"GUESTS", 117, 157, 1, nullptr},
    {"PRISONERS", 157, 197, 0, nullptr},
    {"INTRUDERS", 197, 237, 0, nullptr},
    {"END OF LOG", 0, 0, 0, nullptr},
};

constexpr int kIntruderCount = 40;

int present_in(int first, int end) {
    int n = 0;
    for (int i = first; i < end; ++i) n += personnel_scanner_present(i);
    return n;
}

// The n-th active person of a range with a location and a status line.
int nth_listed(int first, int end, int n) {
    // n counts down past listed people, so n 2 skips two and returns the third. The failure value
    // 0 is also the first officer's index, so for officers the two cases look alike.
    const player_state* p = g_player_state;
    if (!p || n < 0) return 0;
    for (int i = first; i < end; ++i) {
        const PERSON_CLASS* person = p->crew_member(i);
        if (!person || !person->is_active() || !person->location) continue;
        const char* line = p->crew_status_line(i);
        if (!line || !*line) continue;
        if (n-- == 0) return i;
    }
    return 0;
}

// Starts by clearing what the last frame picked, then finds the person under the mouse. It reads
// the boxes left by the previous layout pass, because the mouse is handled before the new one.
void hover_selection() {
    personnel_scanner_state& s = personnel_scanner;
    personnel_group& officers = personnel_groups[kOfficers];
    personnel_group& pilots = personnel_groups[kPilots];
    personnel_group& marines = personnel_groups[kMarines];
    officers.picture = pilots.picture = marines.picture = nullptr;
    officers.names = pilots.names = 1;
    marines.names = 0;
    for (personnel_group& g : personnel_groups) g.selected = -1;
    (void)s;

    const int mx = mouse_x, my = mouse_y;
    const int header = sy(12);
    if (marines.count > 0 && marines.boxes > 0) {
        const scanner_rect& first = marines.box[0];
        // A box's top is the top of its header bar, so the header is taken off before counting
        // rows: a box 102 pixels high with a 12-pixel header holds 90 / 9 = 10 rows. Rows in the
        // second box carry on from that number.
        const int first_rows = std::max(0, (first.bottom - first.top - header) / kPersonnelRowHeight);
        int row = -1;
        if (first.holds(mx, my)) {
            row = std::clamp((my - first.top - header) / kPersonnelRowHeight, 0, std::max(first_rows - 1, 0));
        } else if (marines.boxes > 1 && marines.box[1].holds(mx, my)) {
            const scanner_rect& second = marines.box[1];
            row = first_rows + std::max(0, (my - second.top - header) / kPersonnelRowHeight);
        }
        if (row >= 0) {
            // The gap under the last row counts as that row. With fit 8 and first_visible 5, row 9
            // becomes 7, then 12, and marines starting at 77 give crew index 89.
            row = std::min(row, std::max(marines.fit - 1, 0)) + marines.first_visible;
            marines.selected = marines.first + row;
            marines.picture = crew_portrait_file(marines.selected);
        }
    }
    for (int k : {kOfficers, kPilots}) {
        personnel_group& g = personnel_groups[k];
        if (g.boxes < 1 || !g.box[0].holds(mx, my)) continue;
        const scanner_rect& b = g.box[0];
        const int height = std::max(b.bottom - b.top, 1);
        // Officers and pilots share out the whole box height, header included, instead of using
        // row heights: 50 pixels down a box 100 high with 9 members gives 50 * 9 / 100 = 4. That
        // number counts listed people, not crew slots.
        const int n = (my - b.top) * g.count / height + g.first_visible;
        g.selected = k == kOfficers ? personnel_scanner_officer_at(n) : personnel_scanner_pilot_at(n);
        g.picture = crew_portrait_file(g.selected);
    }
}

int group_at_header(int x, int y) {
    // Groups without members are skipped because layout passes them over and leaves their old
    // rectangles behind. The closing row is accepted although its count is 0, since dragging it
    // resizes the group above.
    for (int g = 0; g < kPersonnelGroups; ++g)
        if ((personnel_groups[g].count > 0 || g == kEndOfLog) && personnel_groups[g].header.holds(x, y)) return g;
    return -1;
}

int group_at_body(int x, int y) {
    for (int g = 0; g < kEndOfLog; ++g) {
        const personnel_group& G = personnel_groups[g];
        for (int b = 0; b < G.boxes; ++b)
            if (G.count > 0 && G.box[b].holds(x, y)) return g;
    }
    return -1;
}

// The nearest group above g that has members.
int group_above(int g) {
    // Empty groups are not drawn, so the group seen above a header may be several indexes away.
    for (int k = g - 1; k >= 0; --k)
        if (personnel_groups[k].count > 0) return k;
    return -1;
}

// Must stay equal to the exit rectangle in draw_footer, or the clickable area and the drawn box
// drift apart.
scanner_rect exit_box() {
    const int h = g_gfx ? g_gfx->height : 480;
    return {sx(4), h - sy(12), sx(61), h - 1};
}

void start_drag() {
    personnel_scanner_state& s = personnel_scanner;
    s.mouse_state = 2;
    s.dragged = false;
    s.drag_x = mouse_x;
    s.drag_y = mouse_y;
    s.resize_target = s.scroll_target = -1;
    // The header is tested first because a group's box also covers its header bar. The top header
    // has no group above it, so dragging it does nothing.
    if (const int g = group_at_header(mouse_x, mouse_y); g >= 0) {
        s.resize_target = group_above(g);
        if (s.resize_target >= 0) s.drag_start_value = personnel_groups[s.resize_target].fit;
    } else if (const int b = group_at_body(mouse_x, mouse_y); b >= 0) {
        s.scroll_target = b;
        s.drag_start_value = personnel_groups[b].first_visible;
    }
}

void drag() {
    personnel_scanner_state& s = personnel_scanner;
    if (mouse_x != s.drag_x || mouse_y != s.drag_y) s.dragged = true;
    // Measured from the point of the press, so the drag does not add up from frame to frame.
    // Moving from y 200 up to 173 gives 3 rows: a resize takes 3 from the starting fit, a scroll
    // adds 3 to the starting first row. Less than 9 pixels changes nothing.
    const int rows = (s.drag_y - mouse_y) / kPersonnelRowHeight;
    if (s.resize_target >= 0) {
        personnel_group& g = personnel_groups[s.resize_target];
        g.fit = std::clamp(s.drag_start_value - rows, 0, g.count);
        // A larger fit lowers the last possible first row: with 40 members and fit 30, it can be
        // at most 10.
        g.first_visible = std::clamp(g.first_visible, 0, std::max(g.count - g.fit, 0));
    } else if (s.scroll_target >= 0) {
        personnel_group& g = personnel_groups[s.scroll_target];
        g.first_visible = std::clamp(s.drag_start_value + rows, 0, std::max(g.count - g.fit, 0));
    }
}

}  // namespace

void personnel_groups_init() {
    for (int g = 0; g < kPersonnelGroups; ++g) {
        personnel_group& G = personnel_groups[g];
        G = personnel_group{};
        G.title = kRows[g].title;
        G.first = kRows[g].first;
        G.end = kRows[g].end;
        G.open = g < kEndOfLog ? 1 : 0;
        G.names = kRows[g].names;
        G.picture = kRows[g].picture;
    }
}

void personnel_scanner_open() {
    personnel_groups_init();
    personnel_scanner_state& s = personnel_scanner;
    s = personnel_scanner_state{};
    s.open = true;
    s.measuring = true;
    s.start_x = sx(4);
    s.start_y = sy(4);
    s.mouse_state = 1;
    const AssetClass* c = current_asset_class();
    // Without an asset class every complement is 0, which still leaves one officer, the commander.
    auto crew = [&](int kind) { return c ? std::max(c->crew[kind].count, 0) : 0; };
    personnel_groups[kOfficers].count = crew(0) + 1;  // and the commander
    personnel_groups[kPilots].count = crew(1);
    personnel_groups[kSystemEngineers].count = crew(2);
    personnel_groups[kFlightEngineers].count = crew(3);
    personnel_groups[kMedics].count = crew(4);
    personnel_groups[kMarines].count = crew(5);
    personnel_groups[kGuests].count = crew(6);
    personnel_groups[kPrisoners].count = crew(7);
    personnel_groups[kIntruders].count = kIntruderCount;
    for (int g = kPilots; g <= kMarines; ++g) {
        personnel_group& G = personnel_groups[g];
        // Trims the range to the complement, then the count to the range. Pilots start at 9: a
        // complement of 5 gives end 14 and count 5, while 12 keeps end 17 and cuts the count to 8.
        G.end = std::min(G.end, G.first + G.count);
        G.count = std::min(G.count, G.end - G.first);
    }
}

void personnel_scanner_close() {
    personnel_scanner.open = false;
    personnel_scanner.mouse_state = 1;
}

bool personnel_scanner_present(int i) {
    const player_state* p = g_player_state;
    if (!p || i < 0 || i >= kCrewIndexCount) return false;
    const PERSON_CLASS* person = p->crew_member(i);
    return person && person->is_active();
}

int personnel_scanner_officer_at(int n) { return nth_listed(0, 9, n); }
int personnel_scanner_pilot_at(int n) { return nth_listed(9, 17, n); }

const char* personnel_scanner_assignment(const char* text, int screen_width) {
    static constexpr const char* kShort[][2] = {
        {"PREP FOR COMBAT", "COMBAT PREP"},       {"READY TO DEPLOY", "DEPLOY READY"},
        {"PERSONNEL QTRS 1", "QUARTERS 1"},       {"PERSONNEL QTRS 2", "QUARTERS 2"},
        {"DETENTION HOLD", "DETENTION"},          {"TROOP DEPLOYMENT BAY", "DEPLOY BAY"},
        {"REPAIRS ON DECK 1", "REPAIRS DECK1"},   {"REPAIRS ON DECK 2", "REPAIRS DECK2"},
        {"REPAIRS ON DECK 3", "REPAIRS DECK3"},   {"REPAIRS ON SUB DECK", "REPAIRS SDECK"},
    };
    if (!text) return "";
    for (const auto& s : kShort)
        if (strcasecmp(text, s[0]) == 0) return s[1];
    // The empty text has to be returned before the search, which starts one character in and would
    // otherwise read past the terminator.
    if (screen_width >= 1024 || !*text) return text;
    const char* corridor = std::strstr(text + 1, "CORRIDOR");
    if (!corridor) return text;
    // One buffer serves all calls, so a cut text lasts until the next cut. Everything from the
    // word on is dropped: "DECK 1 CORRIDOR 2" becomes "DECK 1 CRDR" at width 800 and "DECK 1 " at
    // 640.
    static char cut[64];
    std::snprintf(cut, sizeof cut, "%.*s%s", int(corridor - text), text, screen_width >= 800 ? "CRDR" : "");
    return cut;
}

// The mouse, once per frame outside the measuring pass; false when the
// screen closed.
bool personnel_scanner_mouse() {
    personnel_scanner_state& s = personnel_scanner;
    if (mouse_buttons == 0) {
        // The exit box acts on release, wherever the mouse is by then. A drag needs two frames
        // without a button to return to idle, through state 3, and a press in state 3 starts
        // nothing.
        switch (s.mouse_state) {
        case 4:
            personnel_scanner_close();
            return false;
        case 2: s.mouse_state = 3; break;
        case 3:
            s.resize_target = s.scroll_target = -1;
            s.mouse_state = 1;
            break;
        }
        hover_selection();
        return true;
    }
    if (s.mouse_state == 1) {
        if (exit_box().holds(mouse_x, mouse_y)) s.mouse_state = 4;
        else start_drag();
    } else if (s.mouse_state == 2) {
        drag();
    }
    return true;
}

void personnel_scanner_count_present() {
    // Replaces the complement counts set on opening; a group that falls to 0 drops out of the
    // layout. The ranges repeat those in kRows and must change with them.
    personnel_groups[kGuests].count = present_in(117, 157);
    personnel_groups[kPrisoners].count = present_in(157, 197);
    personnel_groups[kIntruders].count = present_in(197, 237);
}
