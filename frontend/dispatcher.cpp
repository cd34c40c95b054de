/*
 * Runs the front end as a loop: it opens the screen of an id, and the id which that screen returns
 * is opened next, until a screen returns 0 or session_result is set. Before most screens,
 * fe_select_current_system sets the current system, empire and location text from the player's
 * dock and the request text in debrief_reason, which it then empties. The launch ids 1, 2, 4, 5
 * and 6 settle the dock and end the loop with kScreenInFlight. Calls may nest, and only the
 * outermost one loads and releases the shared bitmaps and font.
 */
#include "frontend/dispatcher.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "frontend/options_screen.h"
#include "frontend/seams.h"
#include "engine/gfx/gfx.h"
#include "player/player_state.h"
#include "shell/config/customized_config.h"
#include "shell/message_pump.h"
#include "shell/window_proc.h"
#include "shell/seams.h"
#include "shell/session_loop.h"
#include "world/tables/dock_names.h"
#include "world/tables/starchart_table.h"

MenuBitmap fe_arrows[12];
bool fe_navigation_flag = false;
int fe_current_system = -1;
int fe_current_empire = -1;
char fe_location_text[11] = "EARTH";
char fe_commlink_command[32] = "";

namespace {

// Depth of running RunFrontEnd calls; the step from 0 loads the shared resources and the step back
// to 0 releases them.
int g_nesting = 0;
int g_docked_kind = 0;
bool g_mp_first_entry = true;
MenuBitmap g_corners[4];  // top-left, top-right, bottom-left, bottom-right
MenuBitmap g_box;

const char* const kCornerFiles[4] = {"menu-tl.bmp", "menu-tr.bmp", "menu-bl.bmp", "menu-br.bmp"};

// An empty or null first name matches nothing, not even an empty second one. Lengths are compared
// first, so the loop stays inside both texts.
bool same_name(const char* a, const std::string& b) {
    if (!a || !*a) return false;
    const size_t n = std::strlen(a);
    if (n != b.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A table field may be filled to its last byte with no terminator, so the length is bounded by the
// field's size.
std::string fixed_text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The first system that the name equals, or one of whose planets or
// stations it names; -1 none. A dock name, kept cut to 11 characters, names
// a place by the rule of dock names.
int system_matching(const char* name, bool dock = false) {
    const auto names = [&](const planet_row* row) {
        return row && (dock ? dock_name_matches(name, row->name) : same_name(name, row->name));
    };
    for (size_t i = 0; i < star_systems.size(); ++i) {
        const star_system& s = star_systems[i];
        // The system's own name needs a full match even for a dock name; only planets and stations
        // follow the looser dock rule.
        if (same_name(name, fixed_text(s.name, sizeof s.name))) return int(i);
        for (int p = 0; p < s.planet_count(); ++p)
            if (names(s.planet(p))) return int(i);
        for (int p = 0; p < s.station_count(); ++p)
            if (names(s.station(p))) return int(i);
    }
    return -1;
}

// The star-chart row the dock name names; market i belongs to row i. -1 none.
int planet_row_of_dock(const std::string& dock) {
    if (dock.empty()) return -1;
    for (size_t i = 0; i < planet_rows.size(); ++i)
        if (dock_name_matches(dock, planet_rows[i].name)) return int(i);
    return -1;
}

// The size comes from the array itself, so longer text is cut and still terminated: an 11-byte
// field keeps the first 10 characters.
template <size_t N>
void copy_field(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}


}  // namespace

const MenuBitmap* fe_frame_corners() { return g_corners; }

int fe_docked_kind() { return g_docked_kind; }
void fe_set_docked_kind(int kind) { g_docked_kind = kind; }

bool player_is_caste_0_1_2_6() {
    if (!g_player_state) return false;
    const int caste = g_player_state->caste;
    return caste == 0 || caste == 1 || caste == 2 || caste == 6;
}

// Arrow files are named by pair and state: pair 2, state 1 loads "ar21.bmp" into fe_arrows[5].
void Initialize_System() {
    char name[32];
    for (int pair = 0; pair < 6; ++pair)
        for (int state = 0; state < 2; ++state) {
            std::snprintf(name, sizeof name, "ar%d%d.bmp", pair, state);
            fe_load_bitmap(name, &fe_arrows[pair * 2 + state]);
        }
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "imenu%d.bmp", i);
        fe_load_bitmap(name, &menu_bar_strips[i]);
    }
    for (int i = 0; i < 4; ++i) fe_load_bitmap(kCornerFiles[i], &g_corners[i]);
    fe_load_bitmap("thebox.bmp", &g_box);
    fe_create_font(fe_default_font());
    fe_refresh_callback = [] {
        fe_tooltip_hide(false, true);
        seam_ui_refresh_tick();
    };
    fe_sound("fe03.wav");
    fe_set_docked_kind(seam_at_headquarters());
}

void fe_shutdown() {
    fe_release_font(fe_default_font());
    for (MenuBitmap& b : menu_bar_strips) fe_free_bitmap(&b);
    for (MenuBitmap& b : fe_arrows) fe_free_bitmap(&b);
    fe_clear_zones(0, true);
    if (g_gfx) g_gfx->Clear(1);
    for (MenuBitmap& b : g_corners) fe_free_bitmap(&b);
    fe_free_bitmap(&g_box);
    fe_free_page();
}

// Returns 0 in every case; the id that ended the loop is left in screen_id.
int EnterFrontEnd(int screen) {
    seam_ui_highlight_zone(nullptr);
    // Screen 18 is replaced by 17 for a player of vessel_kind 4 or with the asset class "None" in
    // either case of letters. Without a player state 18 stands.
    if (screen == 18 && g_player_state) {
        const std::string craft_class = fixed_text(g_player_state->AssetClass, sizeof g_player_state->AssetClass);
        if (g_player_state->vessel_kind == 4 || same_name("None", craft_class)) screen = 17;
    }
    RunFrontEnd(screen);
    return 0;
}

// The wanted place starts as the player's dock, if that names a known place, and the screen id may
// override it. The place found then drives the market, the start region, the empire and the
// location text. Because debrief_reason is emptied at the end, a second call no longer sees the
// request and falls back on the dock.
void fe_select_current_system() {
    player_state* ps = g_player_state;
    const int s = screen_id;
    const std::string dock = ps ? fixed_text(ps->DockLocation, sizeof ps->DockLocation) : std::string();
    const int dock_system = system_matching(dock.c_str(), true);
    std::string wanted = dock_system >= 0 ? dock : std::string();
    std::string destination = debrief_reason;
    for (char& c : destination) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool relocate = false;
    switch (s) {
    case 1: wanted = "EARTH"; relocate = true; break;
    // Screen 4 keeps the dock as the wanted place when no destination was given, while screen 5
    // drops it and so ends up at EARTH.
    case 4:
        if (!destination.empty()) wanted = destination;
        relocate = true;
        break;
    case 5:
        wanted = destination;
        relocate = !destination.empty();
        break;
    case 8: std::snprintf(fe_location_text, sizeof fe_location_text, "%.10s", destination.empty() ? "EARTH" : destination.c_str()); break;
    case 17:
        std::snprintf(fe_commlink_command, sizeof fe_commlink_command, "%s", destination.c_str());
        // The first character belongs to the command, not to the place: the text "XMARS" is copied
        // whole as the command and looks for "MARS". A single character leaves the dock as the
        // wanted place.
        if (destination.size() > 1) wanted = destination.substr(1);
        break;
    default: break;
    }
    // A nonzero player status overrides the dock and the destination alike.
    if (wanted.empty() || (ps && ps->status != 0)) wanted = "EARTH";
    // The dock's own result is reused because a dock name may be cut short, and the exact search
    // would then miss it.
    const int system = dock_system >= 0 && wanted == dock ? dock_system : system_matching(wanted.c_str());
    // An unknown place leaves the previous system selected.
    if (system >= 0) fe_current_system = system;
    const star_system* current =
        fe_current_system >= 0 && size_t(fe_current_system) < star_systems.size() ? &star_systems[fe_current_system] : nullptr;
    if (relocate && ps) {
        // Docked somewhere, the player trades with that place's market.
        const int row = planet_row_of_dock(dock);
        if (row >= 0) ps->select_market(row);
    }
    if (relocate && ps && current) {
        const std::string name = fixed_text(current->name, sizeof current->name);
        // Nothing is changed when the dock bears the system's own name. Otherwise, for a system
        // MARS, screen 4 stores "MARS" and screens 1 and 5 store "MARSZ".
        if (!same_name(ps->DockLocation, name)) copy_field(ps->StartRegion, s == 4 ? name : name + "Z");
    }
    if (current) {
        const std::string empire = fixed_text(current->system, sizeof current->system);
        // The search does not stop at a match, so the last matching row counts; with none the
        // previous empire stays.
        for (size_t i = 0; i < empire_rows.size(); ++i)
            if (same_name(empire_rows[i].name, empire)) fe_current_empire = int(i);
        if (ps && (s == 1 || s == 5)) {
            // An empty dock is filled with the system's first planet, if it has one; a dock
            // already set is kept.
            if (ps->DockLocation[0] == '\0')
                if (const planet_row* first = current->planet(0)) copy_field(ps->DockLocation, first->name);
            copy_field(ps->Currentloc, fixed_text(current->name, sizeof current->name));
        }
    }
    // Read after the update above, so screens 1 and 5 show the system just selected.
    const std::string location = ps ? fixed_text(ps->Currentloc, sizeof ps->Currentloc) : std::string();
    std::snprintf(fe_location_text, sizeof fe_location_text, "%.10s", location.empty() ? "EARTH" : location.c_str());
    debrief_reason[0] = '\0';
}

// True only when the event is 1, the value given to the yes button; any other result counts as no.
bool fe_exit_dialog() {
    MenuBitmap dialog, yes, no;
    fe_load_bitmap("exit.bmp", &dialog);
    fe_load_bitmap("srb01.bmp", &yes);
    fe_load_bitmap("srb11.bmp", &no);
    fe_clear_zones(1, true);
    const int y = (kFeScreenHeight - dialog.height) / 2, x = (kFeScreenWidth - dialog.width) / 2;
    fe_draw_bitmap(&dialog, y, x, false);
    fe_add_bitmap_zone(&yes, y + 100, x + 50, 1, 1, nullptr);
    fe_add_bitmap_zone(&no, y + 100, x + 270, 1, -1, nullptr);
    // The earlier lock state is kept and put back after the wait, so a bar that was already locked
    // stays locked.
    const bool lock = fe_set_menu_bar_lock(true);
    const int result = fe_wait_event();
    fe_set_menu_bar_lock(lock);
    fe_clear_zones(1, true);
    fe_free_bitmap(&dialog);
    fe_free_bitmap(&yes);
    fe_free_bitmap(&no);
    return result == 1;
}

// Returns the id that ended the loop. With screen 0 nothing is pending, and the first pass waits
// for an event to supply the id.
int RunFrontEnd(int screen) {
    seam_logistix_select_player_craft();
    if (g_nesting == 0) {
        Initialize_System();
        mouse_presses_take();  // a click made in flight is not one for the screens
    }
    ++g_nesting;
    int id = screen;
    int pending = screen;
    bool have_pending = screen != 0;
    bool return_armed = false;
    int return_to = 0;
    for (;;) {
        fe_sound("fe06.wav");
        if (have_pending) {
            id = pending;
            have_pending = false;
        } else {
            id = fe_wait_event();
        }
        seam_logistix_select_player_craft();
        fe_clear_zones(0, true);
        // Opens one screen and makes its result the next id, where 0 means none. Screens 7 and 29
        // skip the system selection, which leaves debrief_reason unread for a later screen.
        auto run = [&](int sid, fe_screen_fn fn) {
            screen_id = static_cast<int16_t>(sid);
            if (sid != 7 && sid != 29) fe_select_current_system();
            pending = fn();
            have_pending = pending != 0;
        };
        switch (id) {
        case 7:
            // Remembers the screen from which the options were opened, unless a return to flight
            // is already noted.
            if (next_screen_id != kScreenInFlight) next_screen_id = screen_id;
            run(7, options_screen);
            break;
        case 8:
            fe_navigation_flag = true;
            run(8, seam_screen_navitron);
            break;
        case 9: run(9, seam_screen_tradcom); break;
        case 10: run(10, seam_screen_mission_console); break;
        case 17: run(17, seam_screen_commlink); break;
        case 18: run(18, seam_screen_logistix); break;
        case 19: run(19, seam_screen_tactical); break;
        case 29:
            // The message pump runs before each entry but the first since the start or a reset.
            if (g_mp_first_entry)
                g_mp_first_entry = false;
            else
                pump_messages_twice();
            run(29, seam_screen_multiplayer);
            break;
        case 11:
            if (g_player_state) {
                run(11, seam_screen_roster);
            } else {
                // Without a player the profile screen comes first. The return is armed so that an
                // id with no case of its own leads back to next_screen_id instead of ending the
                // loop.
                screen_id = 11;
                fe_select_current_system();
                pending = seam_screen_profiles(1);
                have_pending = pending != 0;
                return_to = next_screen_id;
                return_armed = session_result != 2;
            }
            break;
        case 25:
            seam_screen_profile_store();
            session_result = 2;
            break;
        case 26: {
            const int result = seam_screen_profiles(0);
            // Result 26 ends the loop through session_result, since passing it on would open this
            // page again.
            if (result == 26) {
                session_result = 2;
            } else if (result == kScreenInFlight) {
                id = kScreenInFlight;  // a restored profile flies on
            } else if (result != 0) {
                // A pilot made here launches as from a new game; staying on
                // 26 would open the pilot's page again.
                pending = result;
                have_pending = true;
            }
            break;
        }
        case 27:
            pending = seam_screen_profiles(1);
            have_pending = pending != 0;
            return_to = next_screen_id;
            return_armed = session_result != 2;
            break;
        case 98:
            if (fe_exit_dialog()) {
                session_result = 1;
            } else {
                // Refusing to exit reopens the screen that was showing.
                pending = screen_id;
                have_pending = pending != 0;
            }
            break;
        case 1: case 2: case 4: case 5: case 6: {
            screen_id = static_cast<int16_t>(id);
            fe_select_current_system();
            // This fills a dock that is still empty: id 4 takes the system's first station, the
            // other launch ids its first planet.
            if (g_player_state && g_player_state->DockLocation[0] == '\0' && fe_current_system >= 0 &&
                size_t(fe_current_system) < star_systems.size()) {
                const star_system& s = star_systems[fe_current_system];
                const planet_row* first = id == 4 ? s.station(0) : s.planet(0);
                if (first) copy_field(g_player_state->DockLocation, first->name);
            }
            fe_set_docked_kind(seam_at_headquarters());
            seam_logistix_select_player_craft();
            fe_set_docked_kind(seam_at_headquarters());
            seam_crew_commit_assignments();
            // The way of leaving is saved before flight: 2 for id 4 and 1 for the other launch
            // ids.
            g_config.SetExitOption(id == 4 ? 2 : 1);
            g_config.Save();
            // Nothing is pending at this point, so the loop ends below and returns this id.
            id = kScreenInFlight;
            break;
        }
        default:
            // The armed return is used once; without it an unhandled id ends the loop and is
            // returned to the caller.
            if (return_armed) {
                pending = return_to;
                have_pending = pending != 0;
                return_armed = false;
            }
            break;
        }
        // Runs after every pass, the last one included, before the test that may leave the loop.
        if (shell_seams.profile_to_config) shell_seams.profile_to_config();
        if (!have_pending || session_result != 0) break;
    }
    if (--g_nesting == 0) fe_shutdown();
    // The last screen moves to next_screen_id before screen_id takes the returned id: after a
    // launch by id 4 they hold 4 and kScreenInFlight.
    next_screen_id = screen_id;
    screen_id = static_cast<int16_t>(id);
    seam_mission_console_pending_clear();
    return id;
}

// Not to be called while RunFrontEnd is running: the count would fall from 0 to -1 at its end and
// fe_shutdown would not run. Loaded bitmaps and the command text are left as they are.
void dispatcher_reset() {
    g_nesting = 0;
    g_docked_kind = 0;
    g_mp_first_entry = true;
    fe_navigation_flag = false;
    fe_current_system = -1;
    fe_current_empire = -1;
    std::snprintf(fe_location_text, sizeof fe_location_text, "EARTH");
}
