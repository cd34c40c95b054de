/*
 * Draws the player's service record and the tables of the crew, one page at a time.
 * roster_show_page is the way in: page 0 prints statistics, medals and crew totals, the others
 * take their layout from kTables and go through draw_header, then draw_rows, which gets the text
 * of each row from roster_row_cells. The page, the scroll offset and the portrait in view are kept
 * in file-level variables, since the handlers for the menu, the arrows and the portraits run from
 * the event loop and redraw by them.
 */
#include "frontend/roster_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gfx/gfx.h"
#include "frontend/crew_portraits.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "player/career/award_names.h"
#include "player/officers.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "shell/clock_text.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "world/tables/bases_table.h"
#include "world/tables/dock_names.h"
#include "world/tables/items_table.h"

namespace {

constexpr uint32_t kGreen = 0xff55ff55, kGrey = 0xffaaaaaa, kWhite = 0xffffffff;
constexpr int kLineStep = 16;

enum column_kind { kTitle, kName, kLife, kFatigue, kAi, kDog, kBombing, kMissions, kKills, kStatus, kNumber };
enum alignment { kLeft, kCentre, kRight };

struct column {
    column_kind kind;
    int width;
};
// first_crew + slot is the crew number of a row. Columns run side by side from block_x, once per
// block. rows_per_block 0 stands for a single block that holds the whole total.
struct table_page {
    int first_crew, header_y, spacing;
    std::vector<column> columns;
    int block_x[2];
    int blocks, rows_per_block, total;
};

// Indexed by page; page 0 is empty, as the record page has no table. The crew ranges follow
// without a gap: page 2 starts at 9 with 8 rows, so page 3 starts at 17. A changed total moves the
// pages after it.
const table_page kTables[kRosterPages] = {
    {},
    {0, 90, 20, {{kTitle, 140}, {kName, 140}, {kLife, 60}, {kFatigue, 60}, {kAi, 80}, {kStatus, 60}}, {50, 0}, 1, 0, 9},
    {9, 90, 20, {{kName, 100}, {kLife, 55}, {kFatigue, 55}, {kAi, 80}, {kDog, 64}, {kBombing, 66}, {kMissions, 60},
                 {kKills, 55}, {kStatus, 55}}, {25, 0}, 1, 0, 8},
    {17, 95, 20, {{kNumber, 20}, {kLife, 55}, {kFatigue, 55}, {kAi, 80}, {kStatus, 54}}, {28, 340}, 2, 10, 20},
    {37, 95, 20, {{kNumber, 20}, {kLife, 55}, {kFatigue, 55}, {kAi, 80}, {kStatus, 54}}, {28, 340}, 2, 10, 20},
    {57, 69, 15, {{kNumber, 20}, {kLife, 60}, {kFatigue, 60}, {kAi, 80}, {kStatus, 60}}, {180, 0}, 1, 20, 20},
    {77, 69, 15, {{kNumber, 20}, {kLife, 55}, {kFatigue, 55}, {kAi, 80}, {kStatus, 55}}, {30, 335}, 2, 20, 40},
    {117, 69, 15, {{kName, 140}, {kLife, 60}, {kFatigue, 60}, {kAi, 80}, {kStatus, 80}}, {100, 0}, 1, 20, 40},
    {157, 69, 15, {{kNumber, 20}, {kLife, 55}, {kFatigue, 55}, {kAi, 80}, {kStatus, 55}}, {30, 335}, 2, 20, 40},
};

struct column_look {
    const char* top;
    const char* bottom;
    alignment align;
};
column_look look(column_kind kind) {
    switch (kind) {
    case kTitle: return {"", "TITLE", kLeft};
    case kName: return {"", "NAME", kLeft};
    case kLife: return {"LIFE", "FACTOR", kCentre};
    case kFatigue: return {"FATIGUE", "FACTOR", kCentre};
    case kAi: return {"ARTIFICIAL", "INTELLIGENCE", kCentre};
    case kDog: return {"DOG", "FIGHTING", kCentre};
    case kBombing: return {"BOMBING", "ACCURACY", kCentre};
    case kMissions: return {"COMBAT", "MISSIONS", kCentre};
    case kKills: return {"COMBAT", "KILLS", kCentre};
    case kStatus: return {"", "STATUS", kRight};
    default: return {"", "", kRight};
    }
}

// Two images for each page: 2 * page is the normal one, 2 * page + 1 the highlighted one.
MenuBitmap g_page_buttons[2 * kRosterPages];
// The rank insignia and the medal pictures, the service record's own.
constexpr const char* kRankFiles[5] = {"RANK_ENSIGN.PNG", "RANK_LIEUTENANT.PNG", "RANK_LT_COMMANDER.PNG",
                                       "RANK_COMMANDER.PNG", "RANK_MAJOR.PNG"};
constexpr const char* kMedalFiles[8] = {
    "MEDAL_ORDER_OF_THE_UNIVERSE.PNG", "MEDAL_STAR_OF_MERIT.PNG",     "MEDAL_EYE_OF_ANDROMEDA.PNG",
    "MEDAL_COMMANDERS_SHIELD.PNG",     "MEDAL_PLANETARY_SHIELD.PNG",  "MEDAL_ORDER_OF_THE_WRAITH.PNG",
    "MEDAL_COMBAT_SHIELD.PNG",         "MEDAL_AWARD_FOR_GALLANTRY.PNG"};
MenuBitmap g_insignia[5];
MenuBitmap g_medal_pictures[8];
MenuFont g_font;
int g_page = 0;
int g_offset = 0;
int g_portrait = -1;
std::vector<int> g_rows_drawn;

// Page 3 shows 10 * 2 = 20 rows, its whole total; page 7 shows 20 of 40 and is the one that
// scrolls.
int rows_shown(const table_page& t) { return t.rows_per_block ? t.rows_per_block * t.blocks : t.total; }

// For a column 60 wide at x 100 the text is anchored at 100, at the middle 130 or at the right
// edge 160.
void print_aligned(int y, int x, int width, alignment align, const char* text) {
    if (align == kLeft) fe_print_left(y, x, text);
    else if (align == kCentre) fe_print_centred(y, x + width / 2, text);
    else fe_print_right(y, x + width, text);
}

std::string number(long value) { return std::to_string(value); }

std::string fixed(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string item_name(int item) {
    if (!items_table) return "";
    std::string name = fixed(items_table[item].name, sizeof items_table[item].name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The table's header and its rows from the scroll offset.
void draw_rows(int page);

int32_t scroll(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    const table_page& t = kTables[g_page];
    // The zone's id is the new offset itself: 20 from the down arrow of page 7, 0 from the up
    // arrow.
    g_offset = zone.id;
    // Leaves the header alone and ends at the same height for every page: header_y + 42 + 398 -
    // header_y = 440.
    fe_restore_background(t.header_y + 42, 25, 398 - t.header_y, 600);
    draw_rows(g_page);
    return 0;
}

// The portrait of the officer or pilot under the mouse: ids below 16 are
// officers, 16 on pilots; the passive call takes it away.
int32_t portrait(HotZone zone) {
    // Staying on the same row does nothing, which keeps the picture from being redrawn and the
    // sound from repeating.
    if (zone.id == g_portrait || (zone.event != 0 && zone.event != 1)) return 0;
    const MenuBitmap* area = crew_pilot_portrait(0);
    const MenuBitmap* shown = g_portrait < 0 ? nullptr
                              : g_portrait < 16 ? crew_officer_portrait(g_portrait)
                                                : crew_pilot_portrait(g_portrait - 16);
    // The first pilot's size, or the picture's own when that one is missing.
    if (area && area->texture < 0 && shown) area = shown;
    // The old picture is wiped before the id changes, also when the mouse has merely left the
    // rows: then the whole-screen zone's -1 is stored and nothing is drawn in its place.
    if (area) fe_restore_background(320, 256, area->height, area->width);
    g_portrait = zone.id;
    if (zone.event != 1) return 0;
    const MenuBitmap* picture = zone.id < 16 ? crew_officer_portrait(zone.id) : crew_pilot_portrait(zone.id - 16);
    if (picture && picture->texture >= 0) fe_draw_bitmap(picture, 320, 256, true);
    fe_sound("fe03.wav");
    return 0;
}

void draw_header(int page) {
    const table_page& t = kTables[page];
    fe_select_font(&g_font);
    fe_set_text_colour(kGrey);
    g_offset = 0;
    for (int b = 0; b < t.blocks; ++b) {
        int x = t.block_x[b];
        for (const column& c : t.columns) {
            const column_look l = look(c.kind);
            print_aligned(t.header_y, x, c.width, l.align, l.top);
            print_aligned(t.header_y + 14, x, c.width, l.align, l.bottom);
            x += c.width;
        }
        // x has reached the right edge of the last column and sets the length of the two rules: on
        // page 1, 50 + 540 = 590.
        if (g_gfx) {
            g_gfx->DrawLine2D(float(t.block_x[b]), float(t.header_y + 28), float(x), float(t.header_y + 28), kGrey);
            g_gfx->DrawLine2D(float(t.block_x[b]), float(t.header_y + 30), float(x), float(t.header_y + 30), kGrey);
        }
    }
}

void draw_rows(int page) {
    const table_page& t = kTables[page];
    fe_clear_zones(3, true);
    // With id -1 over the whole screen, leaving a row gives portrait a call that removes the
    // picture.
    if (HotZone* z = fe_add_zone(0, 0, kFeScreenHeight, kFeScreenWidth, 4, -1, portrait)) z->flags |= kZonePassive;
    const int shown = rows_shown(t);
    // There are two positions: from the top the down arrow jumps to offset shown, from there the
    // up arrow returns to 0. That reaches all of 40 rows with 20 in view; a table longer than two
    // views would need steps between.
    if (shown < t.total) {
        const int ax = t.block_x[0] - 20;
        const bool top = g_offset == 0;
        // The kit's arrows: pair 0 up, pair 1 down; image 1 active.
        fe_draw_bitmap(&fe_arrows[top ? 0 : 1], t.header_y, ax, true);
        fe_draw_bitmap(&fe_arrows[top ? 3 : 2], t.header_y + 14, ax, true);
        if (top)
            fe_add_bitmap_zone(&fe_arrows[3], t.header_y + 14, ax, 3, shown, scroll);
        else
            fe_add_bitmap_zone(&fe_arrows[1], t.header_y, ax, 3, 0, scroll);
    }
    g_rows_drawn.clear();
    int drawn = 0;
    for (int k = 0; k < shown; ++k) {
        const int slot = g_offset + k;
        const std::vector<std::string> cells = roster_row_cells(page, slot);
        // Empty means no real person in the slot. Past this test g_player_state and person are not
        // null, since roster_row_cells has checked both.
        if (cells.empty()) continue;
        g_rows_drawn.push_back(slot);
        const PERSON_CLASS* person = g_player_state->crew_member(t.first_crew + slot);
        const int block = t.rows_per_block && k >= t.rows_per_block ? 1 : 0;
        const int y = t.header_y + 42 + (drawn - t.rows_per_block * block) * t.spacing;
        int x = t.block_x[block];
        uint32_t colour = page == 7 ? person_condition_colour(*person) : kGrey;
        for (size_t c = 0; c < t.columns.size() && c < cells.size(); ++c) {
            if (c == 1) colour = person_condition_colour(*person);
            const column_kind kind = t.columns[c].kind;
            fe_select_font(kind == kTitle || kind == kName || kind == kStatus ? &g_font : nullptr);
            fe_set_text_colour(colour);
            print_aligned(y, x, t.columns[c].width, look(kind).align, cells[c].c_str());
            x += t.columns[c].width;
        }
        // Page 1 gives ids 0 to 8 and page 2 gives 16 to 23, as portrait expects. Neither scrolls,
        // so k is the slot. x has reached the table's right edge, so the zone spans the row.
        if (page <= 2)
            if (HotZone* z = fe_add_zone(y, t.block_x[block], y + fe_text_height("XXX"), x, 4, (page - 1) * 16 + k,
                                         portrait))
                z->flags |= kZoneHover;
        ++drawn;
    }
}

}  // namespace

bool player_is_caste_0_1_2() {
    return g_player_state && g_player_state->caste >= 0 && g_player_state->caste <= 2;
}

const std::vector<int>& roster_rows_drawn() { return g_rows_drawn; }

int roster_portrait_shown() { return g_portrait; }

// Builds a row's text without drawing it, one cell per column. An empty vector means no row: a
// page without a table, a slot past the total, no player, or a crew member who is missing or not
// real.
std::vector<std::string> roster_row_cells(int page, int slot) {
    if (page < 1 || page >= kRosterPages || !g_player_state) return {};
    const table_page& t = kTables[page];
    if (slot < 0 || slot >= t.total) return {};
    const int crew = t.first_crew + slot;
    const PERSON_CLASS* person = g_player_state->crew_member(crew);
    if (!person || !person->is_real()) return {};
    // Any of these bits hides the figures; title, name and status still show.
    const bool hidden = (person->flags() & (1 | 4 | 8)) != 0;
    // Null for those who are not pilots; their flying columns then read "N/A" instead of being
    // taken from a wrong type.
    const auto* pilot = dynamic_cast<const PILOT_CLASS*>(person);
    auto value = [&](long v) { return hidden ? std::string("--") : number(v); };
    std::vector<std::string> cells;
    for (const column& c : t.columns) {
        std::string cell;
        char buffer[64];
        switch (c.kind) {
        case kTitle:
            cell = slot == 0 ? g_player_state->rank_title() : item_name(445 + slot);
            break;
        case kName: cell = crew_display_title(buffer, sizeof buffer, crew); break;
        case kLife: cell = value(person->get_health()); break;
        case kFatigue: cell = page == 1 && slot == 0 ? "--" : value(person->get_stress()); break;
        case kAi: cell = page == 1 && slot == 0 ? "--" : value(person->skill); break;
        case kDog: cell = pilot ? value(pilot->rating_1) : "--"; break;
        case kBombing: cell = pilot ? value(pilot->rating_2) : "--"; break;
        case kMissions: cell = pilot ? value(pilot->sorties) : "--"; break;
        case kKills: cell = pilot ? value(pilot->kills) : "--"; break;
        case kStatus: cell = person_condition_text(*person); break;
        // Numbering starts anew on each page: slot 0 of page 4 prints "1." though its crew number
        // is 37.
        case kNumber: std::snprintf(buffer, sizeof buffer, "%d.", slot + 1), cell = buffer; break;
        }
        if (cell.size() > 59) cell.resize(59);
        const bool percent = c.kind == kLife || c.kind == kFatigue || c.kind == kAi || c.kind == kDog ||
                             c.kind == kBombing;
        // A health of 87 becomes "87%", while a hidden one is still "--" here and turns into "N/A"
        // just below. Swapping the two steps would print "N/A%".
        if (percent && cell != "--") cell += "%";
        if (cell == "--") cell = "N/A";
        cells.push_back(cell);
    }
    return cells;
}

namespace {

// The page buttons stacked downwards, normal and highlighted; on the
// TACTICAL screen without the record page.
int32_t page_menu(HotZone zone) {
    if (zone.event != 1) return 0;
    const int first = screen_id == 19 ? 1 : 0;
    int width = 0, height = 0;
    for (int p = first; p < kRosterPages; ++p) {
        width = std::max(width, g_page_buttons[2 * p].width);
        height = std::max(height, g_page_buttons[2 * p].height);
    }
    // Entries take the size of the largest button plus a spare row, so the menu can use one fixed
    // step for all.
    const int entry = height + 1, count = kRosterPages - first;
    MenuBitmap strips[2];
    for (int s = 0; s < 2; ++s) {
        fe_create_target_bitmap(&strips[s], nullptr, entry * count, width);
        for (int p = first; p < kRosterPages; ++p) {
            const MenuBitmap& b = g_page_buttons[2 * p + s];
            // Without the record page first is 1, so page 3 lands in entry 2; adding first to the
            // chosen entry below gives the page back.
            fe_blit_to_bitmap(&strips[s], &b, 0, 0, b.height, b.width, entry * (p - first), 0, false);
        }
    }
    const int chosen = fe_roll_menu(strips, 26, 183, count, 0, entry, 21, 178, 36 + strips[0].height,
                                    193 + strips[0].width);
    for (MenuBitmap& s : strips) fe_free_bitmap(&s);
    if (chosen < 0 || chosen + first == g_page) return 0;
    roster_show_page(chosen + first);
    return 0;
}

void column_heading(const char* key, int y0, int x1, int x2) {
    fe_set_text_colour(kWhite);
    fe_print_centred(y0, (x1 + x2) / 2, msgtree_lookup(key));
    if (g_gfx) {
        g_gfx->DrawLine2D(float(x1), float(y0 + 14), float(x2), float(y0 + 14), kWhite);
        g_gfx->DrawLine2D(float(x1), float(y0 + 16), float(x2), float(y0 + 16), kWhite);
    }
}

// Awards 0 and 2 are shown to commanders only, in the list and as pictures.
bool medal_named(int medal, bool commander) { return commander || (medal != 0 && medal != 2); }

// The launch status line of the pilot record.
std::string launch_status(const player_state& ps) {
    // These codes settle the line before any place is looked at; others go on to the dock and then
    // to the location.
    switch (ps.status) {
    case 4: return "MIA";
    case 2: case 3: case 5: return "- - - - -";
    default: break;
    }
    const std::string dock = fixed(ps.DockLocation, sizeof ps.DockLocation);
    if (!dock.empty()) {
        std::string race, caste;
        // The first matching base supplies three letters each of race and caste. A dock found
        // nowhere in the table still prints, followed by "[/]".
        for (const lbasesmp_record& b : lbasesmp_table)
            if (dock_name_matches(dock, b.name, true)) {
                race = b.race.substr(0, 3);
                caste = b.caste.substr(0, 3);
                break;
            }
        return std::string(msgtree_lookup("ROSTER_WHERE1")) + " " + dock + " [" + race + "/" + caste + "]";
    }
    const std::string where = fixed(ps.Currentloc, sizeof ps.Currentloc);
    if (where.empty()) return "";
    return std::string(msgtree_lookup("ROSTER_WHERE2")) + " " + where + " " + msgtree_lookup("ROSTER_WHERE3");
}

void pilot_record(int y0, int x1, int x2) {
    const player_state& ps = *g_player_state;
    const bool commander = ps.career == 0;
    column_heading("ROSTER_STATISTICS", y0, x1, x2);
    // Keeps a rank outside 0 to 4 from reading past the five insignia.
    const int rank = std::clamp<int>(ps.rank, 0, 4);
    if (g_insignia[rank].texture >= 0) fe_draw_bitmap_alpha(&g_insignia[rank], 500, 222);
    const bool ranked = player_is_caste_0_1_2() || ps.caste == 6;
    const std::string craft = fixed(ps.AssetClass, sizeof ps.AssetClass);
    const bool no_craft = craft == "none" || craft == "NONE";
    const bool instant = ps.mode == 2;
    const bool violations = ps.race == 1 && (ps.caste == 0 || ps.caste == 2);
    const std::string base = ps.PrimaryLaunchZone[0] ? fixed(ps.PrimaryLaunchZone, sizeof ps.PrimaryLaunchZone)
                                                     : fixed(ps.PrimaryLaunchBase, sizeof ps.PrimaryLaunchBase);
    // The order matters: the loop below cuts by position and counts ASSIGNMENT as index 8, so a
    // line put in before it moves the cut.
    std::vector<std::pair<const char*, std::string>> lines = {
        {"NAME/AGE", fixed(ps.name, sizeof ps.name) + "/" + number(ps.commander_age())},
        {"RACE/CASTE", std::string(ps.race_title()) + "/" + ps.caste_title()},
        {"CAREER", ps.career_title()},
        {"RANK", ranked ? ps.rank_title() : "N/A"},
        {"STATUS", ps.status_text()},
        {"PRIMARY ASSET", no_craft ? "" : craft},
        {"ASSET NAME", no_craft ? "" : fixed(ps.AssetName, sizeof ps.AssetName)},
        {"PRIMARY BASE", ps.mode == 0 ? base : ""},
        {"ASSIGNMENT", instant && !seam_scenario_ended() ? msgtree_lookup("ROSTER_INSTANTACTION") : ps.mode_title()},
        {"VIOLATIONS", violations ? number(ps.violations) : "N/A"}};
    if (commander) {
        lines.push_back({"FINANCES", number(static_cast<long>(ps.credits))});
        lines.push_back({"SALARY", ranked ? number(static_cast<long>(ps.pay)) : "N/A"});
        lines.push_back({"INVENTORY VALUE", instant ? "0" : number(ps.net_worth())});
    }
    lines.push_back({"EXPERIENCE POINTS", number(ps.career_points)});
    lines.push_back({"LAUNCH STATUS", launch_status(ps)});
    lines.push_back({"COMMISSION DATE", format_minutes_datetime(game_date_to_minutes(4, 4, 3035, 21, 0))});
    lines.push_back({"CURRENT DATE", format_minutes_datetime(static_cast<int32_t>(ps.game_minute))});
    const bool values_end = instant && !seam_scenario_ended();
    int y = y0 + 32;
    for (size_t i = 0; i < lines.size(); ++i, y += kLineStep) {
        fe_set_text_colour(kGrey);
        fe_print_left(y, x1, lines[i].first);
        // An instant action shows nothing past its assignment.
        if (values_end && i > 8) continue;
        // In a running instant action this is reached for indexes 0 to 8, so the labels from
        // VIOLATIONS on stand without a value.
        fe_print_right(y, x2, lines[i].second.c_str());
    }
}

void medals(int y0, int x1, int x2) {
    const player_state& ps = *g_player_state;
    const bool commander = ps.career == 0;
    column_heading("ROSTER_MEDALS", y0, x1, x2);
    fe_set_text_colour(kGrey);
    int y = y0 + 32, n = 0;
    // Lists each award shown to this career, zero counts included; the second loop draws pictures
    // just for those held, and n counts these so that the grid has no holes.
    for (int m = 0; m < kAwardCount; ++m) {
        if (!medal_named(m, commander)) continue;
        fe_print_left(y, x1, award_name(m));
        fe_print_right(y, x2, number(ps.awards[m]).c_str());
        y += kLineStep;
    }
    for (int m = 0; m < kAwardCount; ++m) {
        if (!medal_named(m, commander) || ps.awards[m] <= 0) continue;
        // Three to a row: the fifth picture, n = 4, goes to y 384 + 160 = 544 and x 550 + 128 =
        // 678, its count 128 lower and centred 64 further right.
        fe_draw_bitmap_alpha(&g_medal_pictures[m], 384 + 160 * (n / 3), 550 + 128 * (n % 3));
        fe_print_centred(512 + 160 * (n / 3), 614 + 128 * (n % 3), number(ps.awards[m]).c_str());
        ++n;
    }
}

}  // namespace

// Draws in whatever font is selected, so the caller picks one first; kinds other than 14 and 16
// draw nothing.
void roster_statistics_page(int kind, int, int y0, int x1, int x2) {
    if (!g_player_state) return;
    if (kind == 14) pilot_record(y0, x1, x2);
    else if (kind == 16) medals(y0, x1, x2);
}

void roster_crew_totals() {
    const player_state* ps = g_player_state;
    if (!ps) return;
    // The medal list uses the same columns from 85 down, so the totals move below it when it is
    // shown.
    const int y0 = player_is_caste_0_1_2() ? 275 : 85;
    column_heading("ROSTER_CREWSTATS", y0, 344, 610);
    fe_set_text_colour(kGrey);
    const int counts[8] = {ps->officers_present(), ps->pilots_present(),  ps->system_engineers_present(),
                           ps->flight_engineers_present(), ps->medics_present(), ps->marines_present(),
                           ps->guests_present(), ps->prisoners_present()};
    int y = y0 + 32, total = 0;
    for (int g = 0; g < 8; ++g, y += kLineStep) {
        // Group 0 has a text of its own; the others take items 454 to 460, made plural with an S.
        const std::string title = g == 0 ? msgtree_lookup("ROSTER_CMDPERSONNEL") : item_name(453 + g) + "S";
        fe_print_left(y, 344, title.c_str());
        fe_print_right(y, 610, number(counts[g]).c_str());
        total += counts[g];
    }
    // y has already moved past the eight groups: 275 + 32 + 8 * 16 = 435.
    fe_print_left(y, 344, msgtree_lookup("ROSTER_CREWTOTAL"));
    fe_print_right(y, 610, number(total).c_str());
}

void roster_page_buttons(bool load) {
    for (int p = 0; p < kRosterPages; ++p)
        for (int s = 0; s < 2; ++s) {
            MenuBitmap& b = g_page_buttons[2 * p + s];
            if (!load) {
                fe_free_bitmap(&b);
                continue;
            }
            char file[16];
            std::snprintf(file, sizeof file, "ros%d%d.bmp", p, s);
            fe_load_bitmap(file, &b);
        }
}

void roster_show_page(int page) {
    if (!g_player_state || page < 0 || page >= kRosterPages) return;
    // Set before anything is drawn, because page_menu and scroll go by it.
    g_page = page;
    fe_clear_zones(2, true);
    if (g_player_state->capital_ship == 1)
        if (HotZone* z = fe_add_bitmap_zone(&g_page_buttons[2 * page + 1], 26, 183, 2, 0, page_menu))
            z->flags |= kZoneHover;
    fe_restore_background(60, 20, 400, 600);
    if (g_page_buttons[2 * page + 1].texture >= 0) fe_draw_bitmap(&g_page_buttons[2 * page + 1], 26, 183, true);
    g_rows_drawn.clear();
    if (page == 0) {
        fe_select_font(nullptr);
        roster_statistics_page(14, 0, 85, 26, 320);
        if (player_is_caste_0_1_2()) roster_statistics_page(16, 0, 85, 344, 610);
        if (g_player_state->capital_ship == 1) roster_crew_totals();
        return;
    }
    // Goes first, as it resets the offset from which draw_rows starts.
    draw_header(page);
    draw_rows(page);
}

void roster_service_pictures(bool load) {
    if (load) {
        for (int r = 0; r < 5; ++r) fe_load_bitmap_alpha(kRankFiles[r], &g_insignia[r]);
        for (int m = 0; m < 8; ++m) fe_load_bitmap_alpha(kMedalFiles[m], &g_medal_pictures[m]);
        return;
    }
    for (MenuBitmap& b : g_insignia) fe_free_bitmap(&b);
    for (MenuBitmap& b : g_medal_pictures) fe_free_bitmap(&b);
}

int roster_screen() {
    fe_show_and_wait("ros-on.bmp");
    fe_set_text_colour(kGreen);
    roster_page_buttons(true);
    roster_service_pictures(true);
    crew_portraits_load(true);
    // An id left from the last visit would make portrait ignore the first hover on that same row.
    g_portrait = -1;
    fe_create_font(&g_font);
    fe_clear_zones(1, true);
    roster_show_page(0);
    const int result = fe_wait_event();
    next_screen_id = screen_id;
    // Released after the wait, as the handlers draw with these images and the font until then.
    roster_service_pictures(false);
    crew_portraits_load(false);
    fe_release_font(&g_font);
    roster_page_buttons(false);
    return result;
}
