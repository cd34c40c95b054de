/*
 * Runs the mission screen: a paged list of scenario files and a description page with launch and
 * list buttons. mission_console loads the entries, shows one of the two pages and waits; from then
 * on the zone callbacks redraw the pages and move between them until one returns a non-zero
 * result. A click on a row sets the launch index and mode, and the launch button copies them into
 * g_player_state. Rows, selection and scrolling all share indices into mission_entries, so these
 * hold only until the entries are reloaded or cleared.
 */
#include "frontend/missions/mission_console.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "engine/gfx/gfx.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/missions/mission_scenarios.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "platform/clock.h"
#include "platform/file_ops.h"
#include "player/career/new_career.h"
#include "player/player_state.h"
#include "player/save/save_commit.h"
#include "player/save/world_file.h"
#include "shell/files/vfs.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"

std::vector<scenario_entry> mission_entries;
int16_t mission_entry_count = 0;
int16_t mission_selected = 0;
int16_t mission_top = 0;
// The row now drawn highlighted, or -1; it must go back to -1 whenever the list is redrawn, as
// fresh rows are drawn plain.
int32_t mission_hover = -1;
// What the launch button starts. It is checked against the entry count at launch, so a value left
// from an earlier, longer list does no harm.
int16_t mission_launch_index = 0;
// Written to the player's mode at launch: 1 for instant action or a campaign file, else 0.
int16_t mission_launch_campaign = 0;
// How the console was opened, not which page is showing; moving between the pages leaves it alone.
bool mission_page_is_list = false;

namespace {

constexpr uint32_t kGreen = 0xff55ff55, kGrey = 0xffaaaaaa, kWhite = 0xffffffff, kBlack = 0xff000000;
constexpr int kLineStep = 19, kListTop = 140, kRightEdge = 984;
constexpr int kInstantLaunchId = 200;

MenuBitmap g_back_button;

const char* text_of(const char* key) { return msgtree_lookup(key); }

// Two separate tests: this one reads the instant_action field, the next one asks for mode 2. The
// first steers results and launch mode, the second the row layout and the launch id.
bool instant_action() { return g_player_state && g_player_state->instant_action != 0; }
bool instant_action_game() { return g_player_state && g_player_state->mode == 2; }

bool is_ia_file(const std::string& name) { return strncasecmp(name.c_str(), "ia", 2) == 0; }

// "[NAME]" of an instant-action file: its name up to the first '.', upper case.
std::string ia_label(const std::string& file_name) {
    std::string label = "[" + file_name.substr(0, file_name.find('.')) + "]";
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label;
}

// One row's texts and where they stand; a wrapped title gives several lines.
struct row_text {
    int y, x;
    std::string text;
    uint32_t colour;
};

// Gives the texts of one row without drawing them, so that drawing, highlighting and measuring
// share one layout. The result is never empty, which callers rely on when they use front() and
// back().
std::vector<row_text> row_texts(int index, int y) {
    std::vector<row_text> out;
    const scenario_entry& e = mission_entries[static_cast<size_t>(index)];
    const bool selected = index == mission_selected;
    const bool ia = is_ia_file(e.file_name);
    if (ia) out.push_back({y, 105, ia_label(e.file_name), selected ? kWhite : kGreen});
    if (instant_action_game()) {
        std::string text, bracketed;
        mission_title_parts(e.title, text, bracketed);
        const uint32_t colour = selected ? kWhite : kGrey;
        // The title starts further right when a label stands before it. All texts of an
        // instant-action row share one y, so their number says nothing about its height.
        out.push_back({y, ia ? 180 : 130, text, colour});
        if (!bracketed.empty()) out.push_back({y, ia ? 340 : 290, bracketed, colour});
        return out;
    }
    // The title wrapped at the right edge.
    const std::string& title = e.title;
    size_t at = 0;
    const uint32_t colour = selected ? kWhite : kGrey;
    // Cuts by character, not by word, and takes at least one each time, so it always ends. Running
    // the body once even for an empty title still yields one text to click.
    do {
        size_t n = title.size() - at;
        while (n > 1 && fe_text_width(title.substr(at, n).c_str()) + 105 > kRightEdge) --n;
        out.push_back({y, 115, title.substr(at, n), colour});
        at += n;
        y += kLineStep;
    } while (at < title.size());
    return out;
}

// The y of a listed row, from the top of the page.
int row_y(int index) {
    int y = kListTop;
    for (int i = mission_top; i < index; ++i) y += kLineStep * static_cast<int>(instant_action_game() ? 1 : row_texts(i, 0).size());
    return y;
}

// A file's text: a plain file of the working directory first, else the file layer.
bool read_scenario_file(const std::string& name, std::string& text) {
    std::ifstream plain(name, std::ios::binary);
    if (plain) {
        text.assign(std::istreambuf_iterator<char>(plain), std::istreambuf_iterator<char>());
        return true;
    }
    vfs_file file(name.c_str());
    if (!file.IsOpen()) return false;
    const uint8_t* data = file.ReadAll();
    text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(file.Length()));
    return true;
}

// Word-wrapped text between x 100 and 924 from y; the height used.
int draw_text_box(const std::string& line, int y) {
    const int h = fe_text_height("W");
    // An empty paragraph still takes up one line, which keeps the blank lines of a description.
    if (line.empty()) return h;
    int used = 0;
    size_t at = 0;
    while (at < line.size()) {
        size_t n = line.size() - at;
        while (n > 1 && 100 + fe_text_width(line.substr(at, n).c_str()) > 924) {
            // Looks for a blank before the last character of the piece. In "alpha beta gamma" the
            // first cut is after "beta " (n 11); if that is still too wide, the search starts at
            // 9, passes over the blank just used and cuts after "alpha " (n 6). Starting one later
            // would find the same blank forever.
            const size_t blank = line.rfind(' ', at + n - 2);
            // With no blank to break at, one character is dropped at a time, so an overlong word
            // is split.
            n = blank != std::string::npos && blank > at ? blank - at + 1 : n - 1;
        }
        fe_print(line.substr(at, n).c_str(), 100, y + used);
        used += h;
        at += n;
    }
    return used;
}

}  // namespace

int mission_console() {
    // Kept now because the launch button clears mission_list_mode before the wait returns.
    const bool entered_in_list = mission_list_mode;
    mission_console_init();
    const bool lock = mission_list_mode ? fe_set_menu_bar_lock(true) : fe_set_menu_bar_lock(false);
    if (mission_list_mode) {
        mission_page_is_list = true;
        mission_scenario_list();
    } else {
        mission_page_is_list = false;
        mission_scenario_description();
    }
    int r = fe_wait_event();
    if (instant_action()) {
        platform::file_delete(save_file_path(kWorldSaveFile));
        platform::file_delete(save_file_path("player.log"));
        // The instant-action launch button returns an id of its own, turned here into the ordinary
        // in-flight screen.
        if (r == kInstantLaunchId) {
            r = kScreenInFlight;
        } else if (r == kScreenInFlight && mission_list_mode) {
            // Still in list mode means the result did not come from the launch button, which
            // clears that flag, so the flight is replaced by result 98 and screen 10.
            r = 98;
            screen_id = 10;
        }
    } else if ((r == 4 || r == kScreenInFlight) && mission_list_mode) {
        platform::sleep_ms(20);
        r = 98;
        screen_id = 10;
    }
    mission_console_free();
    fe_set_menu_bar_lock(lock);
    // Copied before result 98 changes screen_id below; on the paths above that set it already,
    // both end up as 10.
    next_screen_id = screen_id;
    if (entered_in_list && instant_action()) mission_default_asset();
    if (r == 98) screen_id = 10;
    fe_set_docked_kind(seam_at_headquarters());
    return r;
}

void mission_console_init() {
    fe_load_bitmap("srb10.bmp", &g_back_button);
    mission_hover = -1;
    mission_selected = 0;
    mission_top = 0;
    // Layer 0 is left alone; everything above it goes.
    fe_clear_zones(1, true);
    mission_entries.clear();
    mission_scenario_files();
}

void mission_console_free() {
    mission_entries.clear();
    mission_entry_count = 0;
    fe_free_bitmap(&g_back_button);
}

// Rebuilds the entries from the files that match the player's career and mode, and preselects the
// player's current scenario. With no player or no pattern the list stays empty.
void mission_scenario_files() {
    mission_entry_count = 0;
    const player_state* ps = g_player_state;
    if (!ps) return;
    const std::string pattern = mission_pattern(ps->career, ps->mode, ps->instant_action == 1);
    if (pattern.empty()) return;
    // Length-limited, because the field may be full to its last byte with no terminator.
    const std::string current(ps->ScenarioFile, strnlen(ps->ScenarioFile, sizeof ps->ScenarioFile));
    for (const char* name = fs_find_first(pattern.c_str()); name; name = fs_find_next()) {
        const std::string file = name;  // the search's text lasts only until the next call
        if (!mission_scenario_add(file.c_str())) continue;
        // Matches on the beginning only, as the stored name has no extension: "ia01" finds
        // "ia01.des". If several files match, the last one wins.
        if (!current.empty() && strncasecmp(file.c_str(), current.c_str(), current.size()) == 0)
            mission_selected = static_cast<int16_t>(mission_entry_count - 1);
    }
    mission_top = static_cast<int16_t>(mission_first_shown(mission_entry_count, mission_selected));
    // A launch from the description page without a click launches the
    // scenario shown there, not whichever entry was clicked last time.
    if (mission_entry_count > 0) {
        mission_launch_index = mission_selected;
        mission_launch_campaign =
            ps->instant_action || mission_is_campaign(mission_entries[size_t(mission_selected)].file_name) ? 1 : 0;
    }
}

bool mission_scenario_add(const char* file_name) {
    // Indices are 16 bits wide, so the list stops growing where the count would overflow.
    if (mission_entry_count == INT16_MAX) return false;
    vfs_file file(file_name);
    if (!file.IsOpen()) return false;
    const uint8_t* data = file.ReadAll();
    const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(file.Length()));
    mission_entries.push_back({file_name, mission_scenario_read(text)});
    ++mission_entry_count;
    return true;
}

std::string mission_scenario_read(const std::string& text) {
    std::string title = mission_title(text);
    // A file without a title gets a stock text, so its row still has something to show and click.
    if (title.empty()) title = text_of("MISCON_SCENARIOS5");
    return title;
}

// Draws one page of rows. Each row's zone has the entry index as its id, while the page texts use
// -1 for back and 1 for forward.
void mission_scenario_list() {
    mission_console_background(false);
    if (mission_entry_count == 0) {
        const uint32_t old = fe_set_text_colour(kGrey);
        fe_print_centred(240, 512, text_of("MISCON_SCENARIOS2"));
        fe_set_text_colour(old);
        return;
    }
    fe_clear_zones(2, true);
    if (mission_top > 0) {
        fe_set_text_colour(kGreen);
        fe_add_text_zone_centred(121, 512, text_of("MISCON_SCENARIOS1"), 2, -1, mission_list_page_clicked);
    }
    int y = kListTop;
    for (int i = mission_top; i < mission_entry_count && i < mission_top + kScenarioPage; ++i) {
        const std::vector<row_text> texts = row_texts(i, y);
        for (const row_text& t : texts) {
            fe_set_text_colour(t.colour);
            // A wrapped title makes one zone per line, all with the same id, so any of its lines
            // selects the entry.
            HotZone* z = fe_add_text_zone(t.y, t.x, t.text.c_str(), 2, i, mission_scenario_clicked);
            if (z) z->flags |= kZoneHover;
        }
        // The next row starts below the last line of this one: a three-line title at 140, 159 and
        // 178 puts it at 197.
        y = texts.back().y + kLineStep;
    }
    if (mission_top + kScenarioPage < mission_entry_count) {
        fe_set_text_colour(kGreen);
        fe_add_text_zone_centred(y, 320, text_of("MISCON_SCENARIOS1"), 2, 1, mission_list_page_clicked);
    }
    if (HotZone* back = fe_add_bitmap_zone(&g_back_button, 686, 870, 2, 10001, mission_list_back_clicked))
        back->flags |= kZoneResult;
}

void mission_scenario_row_draw(int index, bool highlighted) {
    // Rows that are not on the current page are ignored, so a stale index cannot paint over other
    // parts of the screen.
    if (index < mission_top || index >= mission_entry_count || index >= mission_top + kScenarioPage) return;
    const std::vector<row_text> texts = row_texts(index, row_y(index));
    fe_set_text_back(kBlack);
    // A highlighted row is a bar in the colour of its first text with black letters on it; taking
    // the highlight off paints black behind each text and draws it again in its own colour.
    if (highlighted && g_gfx) {
        const row_text& last = texts.back();
        const int right = last.x + fe_text_width(last.text.c_str());
        const int h = fe_text_height("W");
        for (size_t i = 0; i < texts.size(); ++i)
            g_gfx->FillRect(105, texts[i].y, i + 1 == texts.size() ? right : kRightEdge, texts[i].y + h,
                            texts.front().colour);
    }
    for (const row_text& t : texts) {
        if (g_gfx && !highlighted) g_gfx->FillRect(t.x, t.y, t.x + fe_text_width(t.text.c_str()), t.y + fe_text_height("W"), kBlack);
        fe_draw_text(t.text.c_str(), t.x, t.y, highlighted ? kBlack : t.colour, 0, 0);
    }
    fe_set_text_back(0);
}

// Draws the description page and its three zones in layer 2: launch, back to the list, and an
// empty passive one that takes the highlight away when the mouse is over no other zone.
void mission_scenario_description() {
    mission_console_background(mission_page_is_list);
    fe_clear_zones(2, true);
    // The id becomes the result of the wait, so mission_console can tell an instant-action launch
    // (200) from an ordinary one, which returns next_screen_id.
    const int launch_id = instant_action_game() ? kInstantLaunchId : next_screen_id;
    if (HotZone* z = fe_add_zone(686, 84, 732, 211, 2, launch_id, mission_launch_clicked))
        z->flags |= kZoneHover | kZoneResult;
    fe_set_text_colour(kGrey);
    // Drawn on the fresh page: the description stands on it, not on boxes.
    const fe_text_back_scope no_box;

    // The file: the entry's own name when the console opened on the list,
    // else the player's scenario, whose name may come from a server and so
    // must be a plain scenario name before it becomes a path.
    std::string name;
    if (mission_selected >= 0 && mission_selected < mission_entry_count) name = mission_entries[size_t(mission_selected)].file_name;
    std::string path = name;
    if (!mission_page_is_list && g_player_state) {
        const std::string scenario(g_player_state->ScenarioFile,
                                   strnlen(g_player_state->ScenarioFile, sizeof g_player_state->ScenarioFile));
        // A name that fails the check gives an empty path, which skips reading and goes straight
        // to the message below.
        path = mission_scenario_name_safe(scenario) ? scenario + ".des" : std::string();
        // A report names the file looked for, not the list's selected entry.
        name = path.empty() ? scenario.substr(0, 8) : path;
    }
    std::string text;
    char line[400];
    if (path.empty() || !read_scenario_file(path, text)) {
        std::snprintf(line, sizeof line, "%s %s", text_of("MISCON_SCENARIOS3"), name.c_str());
        fe_print(line, 80, 110);
    } else if (std::vector<std::string> paragraphs; !mission_description(text, paragraphs)) {
        std::snprintf(line, sizeof line, "%s %s", text_of("MISCON_SCENARIOS4"), name.c_str());
        fe_print(line, 80, 110);
    } else {
        int y = 154;
        // Each paragraph moves y down by the height it really used, wrapped lines included.
        for (const std::string& p : paragraphs) y += draw_text_box(expand_tabs(p), y);
    }
    // This id is how mission_launch_clicked tells the list button from the launch button.
    if (HotZone* z = fe_add_zone(686, 223, 732, 351, 2, next_screen_id + 1, mission_launch_clicked))
        z->flags |= kZoneHover | kZoneResult;
    if (HotZone* z = fe_add_zone(0, 0, 0, 0, 2, -1, mission_launch_clicked)) z->flags |= kZonePassive;
}

void mission_console_background(bool on) {
    char page[32];
    std::snprintf(page, sizeof page, "%s%s", g_player_state && g_player_state->instant_action == 1 ? "ia-" : "mis-",
                  on ? "on.bmp" : "back.bmp");
    fe_show_and_wait(page);
}

// Replaces the player record with a fresh instant-action one and carries over only the scenario
// name and the instant_action value, which are copied out before the old record is deleted.
void mission_default_asset() {
    player_state* old = g_player_state;
    // sizeof does not evaluate its operand, so this is fine even when there is no old record.
    char scenario[sizeof old->ScenarioFile] = {};
    uint32_t instant = 0;
    if (old) {
        std::memcpy(scenario, old->ScenarioFile, sizeof scenario);
        instant = old->instant_action;
    }
    player_state_delete();
    g_player_state = player_state_create();
    player_state& ps = *g_player_state;
    std::snprintf(ps.AssetModel, sizeof ps.AssetModel, "%s", "icmk2.3d");
    career_setup(ps, kInstantActionSlot);
    ps.mode = 2;
    std::snprintf(ps.AssetName, sizeof ps.AssetName, "%s", "interceptor mk2");
    // Comes after career_setup, so nothing that call writes to the field can replace the saved
    // name.
    std::memcpy(ps.ScenarioFile, scenario, sizeof scenario);
    std::snprintf(ps.DockLocation, sizeof ps.DockLocation, "%s", "VORDALHQ");
    std::snprintf(ps.StartRegion, sizeof ps.StartRegion, "%s", "EARTHZ");
    player_create();
    // Goes through the global again instead of ps, so the value lands in whatever record is
    // current after player_create, if there is one.
    if (g_player_state) g_player_state->instant_action = instant;
    profile_to_config();
}

// Has no need to check the button: its zone lacks the hover flag, so the callback runs on a click
// only.
int32_t mission_list_back_clicked(HotZone) { return 4; }

int32_t mission_list_page_clicked(HotZone zone) {
    if (zone.id < 0) {
        if (mission_top > 0) {
            // A jump back of less than a full page stops at the first entry instead of going
            // negative.
            mission_top = static_cast<int16_t>(mission_top <= kScenarioPage ? 0 : mission_top - kScenarioPage);
            mission_scenario_list();
        }
    } else if (zone.id == 0) {
        mission_scenario_list();
    } else if (mission_top + kScenarioPage < mission_entry_count) {
        mission_top = static_cast<int16_t>(mission_top + kScenarioPage);
        mission_scenario_list();
    }
    mission_hover = -1;
    return 0;
}

// Runs on hover as well as on click. The sound and the redraw happen only when the mouse reaches a
// different row, and the old row is restored before the new one is lit.
int32_t mission_scenario_clicked(HotZone zone) {
    if (zone.id < 0 || zone.id >= mission_entry_count) return 0;
    if (zone.id != mission_hover) {
        fe_sound("fe01.wav");
        if (mission_hover >= 0) mission_scenario_row_draw(mission_hover, false);
        mission_hover = zone.id;
        mission_scenario_row_draw(zone.id, true);
    }
    if (fe_loop_buttons & 1) {  // the pass's click, seen even when let go before the pass
        mission_selected = mission_launch_index = static_cast<int16_t>(zone.id);
        mission_launch_campaign =
            instant_action() || mission_is_campaign(mission_entries[size_t(zone.id)].file_name) ? 1 : 0;
        mission_scenario_description();
    }
    return 0;
}

// Serves all three zones of the description page. The passive zone's event 0 clears the highlight;
// a hover sets it and stops at the button test; a click goes on to the list or the launch.
int32_t mission_launch_clicked(HotZone zone) {
    seam_ui_highlight_zone(zone.event ? &zone : nullptr);
    if (!(fe_loop_buttons & 1)) return 0;
    if (zone.id == next_screen_id + 1) {
        mission_scenario_list();
        return 0;
    }
    if (zone.id < 0 || !g_player_state) return 0;
    player_state& ps = *g_player_state;
    // With no valid entry the scenario and mode already in the record are launched unchanged.
    if (mission_launch_index >= 0 && mission_launch_index < mission_entry_count) {
        const std::string& file = mission_entries[size_t(mission_launch_index)].file_name;
        const std::string name = file.substr(0, file.find('.'));
        // A name that cannot be a scenario name (too long for the record, or
        // characters a path must not carry) is not launched.
        if (!mission_scenario_name_safe(name)) return 0;
        std::snprintf(ps.ScenarioFile, sizeof ps.ScenarioFile, "%s", name.c_str());
        ps.mode = mission_launch_campaign;
    }
    // Noted before update_rank, which may change the pay. For the four castes below, a balance
    // still equal to the old pay follows the new one: 1000 of 1000 becomes 1500 if the pay rises
    // to 1500, while 900 stays 900.
    const bool untouched = ps.credits == static_cast<int64_t>(ps.pay);
    ps.update_rank();
    if ((ps.caste == 0 || ps.caste == 1 || ps.caste == 2 || ps.caste == 6) && untouched)
        ps.credits = static_cast<int64_t>(ps.pay);
    // Tells mission_console that this was a real launch, so its list-mode branches do not turn the
    // result into 98.
    mission_list_mode = false;
    return zone.id;
}

void mission_console_reset() {
    mission_console_free();
    mission_selected = mission_top = 0;
    mission_hover = -1;
    mission_launch_index = mission_launch_campaign = 0;
    mission_page_is_list = false;
    mission_list_mode = false;
}
