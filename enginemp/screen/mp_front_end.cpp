/*
 * Runs the multiplayer screen as one event loop over shared mp_ variables. mp_front_end draws the
 * page and waits for events; during the wait mp_browser_tick looks for news from the lobby browser
 * and redraws the server list. Zone callbacks handle clicks by changing the selection, scroll or
 * settings variables and then calling the matching draw function. Drawing a server's details also
 * stores its name and address, which the join step checks and mp_front_end_exit saves. Zones in
 * group 1 belong to the settings panel and main buttons, those in group 2 to the lists, which are
 * rebuilt on a redraw.
 */
#include "enginemp/screen/mp_front_end.h"

#include <cstring>

#include "engine/gfx/gfx.h"
#include "enginemp/lobby/lobby_browser.h"
#include "enginemp/lobby/my_advertise.h"
#include "enginemp/session/mp_server_setup.h"
#include "frontend/dispatcher.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "enginemp/screen/mp_server_text.h"
#include "frontend/pilot_screen.h"
#include "frontend/screen_kit.h"
#include "frontend/seams.h"
#include "platform/clock.h"
#include "shell/config/customized_config.h"
#include "shell/debug_log.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"

bool mp_screen_open = false;
int32_t mp_connect_speed = 0;
int32_t mp_play_type = 0;
int32_t mp_filter_bits = 0;
// An index into the browser's current server list, or -1 for no selection. It means nothing once
// that list is sorted or queried again, so those paths set it back to -1.
int32_t mp_selected_server = -1;
int16_t mp_list_top = 0, mp_list_count = 0, mp_player_top = 0, mp_player_count = 0;
std::string mp_selected_name, mp_selected_address;
int (*mp_pilot_screen)() = profile_menu_screen;

namespace {

constexpr uint32_t kGreen = 0xff55ff55, kRed = 0xffaa0000, kBlack = 0xff000000, kWhite = 0xffffffff;
constexpr uint32_t kMark = 0x008fff8f;
constexpr int kPanelX = 720, kButtonSize = 18;
// The eight rows sit at y 150 to 325. kRows has to equal kRowsPerPage in mp_server_text.cpp, which
// works out the page that holds the selected row.
constexpr int kRows = 8, kRowStep = 25, kFirstRowY = 150;
constexpr int kPlayerLines = 9;
constexpr int kArrowX = 669;
constexpr const char* kWaitText = "CONTACTING MASTER SERVER: PLEASE WAIT";
constexpr const char* kNoServersText = "NO SERVERS DETECTED. TRY REFRESH";

// In the order password, dedicated, fleet; the flags array in mp_server_row_draw uses the same
// indexes.
MenuBitmap g_flag_images[3];

struct panel_button {
    int y, id;
};
constexpr panel_button kPlayTypes[] = {{186, 0}, {213, 1}};
constexpr panel_button kSpeeds[] = {{296, 0}, {323, 1}, {349, 2}, {379, 3}, {405, 4}, {432, 5}};
// Here the id is a filter bit, not a choice number: the panel tests it with & and a click toggles
// it with ^, so several filters can be on together.
constexpr panel_button kFilters[] = {{513, kFilterNoPassword}, {541, kFilterDedicated}, {568, kFilterFleet}};

void fill(int x1, int y1, int x2, int y2, uint32_t colour) {
    if (g_gfx) g_gfx->FillRect(x1, y1, x2, y2, colour);
}

// A missing key reads as 0, which selects the first play type and the first speed button.
int config_int(const char* key) { return g_config.FindValue(key) ? g_config.GetInt(key) : 0; }

void restore_list_area() { fe_restore_background(148, 30, 522, 636); }

void print_centred_in(uint32_t colour, int y, int x, const char* text) {
    const uint32_t old = fe_set_text_colour(colour);
    fe_print_centred(y, x, text);
    fe_set_text_colour(old);
}

// The id given here comes back to the callback as zone.id. Mind the argument order: the zone calls
// take y before x, while fill takes x before y.
void add_button(const panel_button& b, bool marked, zone_callback callback) {
    if (marked) fill(kPanelX, b.y, kPanelX + kButtonSize, b.y + kButtonSize, kMark);
    fe_add_zone(b.y, kPanelX, b.y + kButtonSize, kPanelX + kButtonSize, 1, b.id, callback);
}

// With mp_list_top at 8, index 10 lands at 150 + 25 * 2 = 200. The result lies inside the list
// just for rows on the current page, so callers check that first.
int row_y(int index) { return kFirstRowY + kRowStep * (index - mp_list_top); }

// The arrow pair at (y, kArrowX): the pair's zone image when it can scroll,
// else its plain image without a zone.
void arrow(int pair, int y, int id, bool active, zone_callback callback) {
    // Pair 0 uses images 0 (plain) and 1 (zone), pair 1 uses images 2 and 3.
    if (active)
        fe_add_bitmap_zone(&fe_arrows[pair * 2 + 1], y, kArrowX, 2, id, callback);
    else
        fe_draw_bitmap(&fe_arrows[pair * 2], y, kArrowX, true);
}

void print_header() {
    fe_print_left(35, 191, g_config.GetString("MPName") ? g_config.GetString("MPName") : "");
    fe_print_left(56, 191, g_config.GetString("MPAssetName") ? g_config.GetString("MPAssetName") : "");
    fe_set_text_colour(kGreen);
    fe_set_text_back(kBlack);
    char version[32];
    std::snprintf(version, sizeof version, "v %s", kGameVersion);
    fe_print_right(710, 950, version);
    fe_set_text_back(0);
}

void load_flag_images() {
    fe_load_bitmap("server_password.bmp", &g_flag_images[0]);
    fe_load_bitmap("server_ded.bmp", &g_flag_images[1]);
    fe_load_bitmap("server_fleet.bmp", &g_flag_images[2]);
}

void free_flag_images() {
    for (MenuBitmap& b : g_flag_images) fe_free_bitmap(&b);
}

// The rebuilt screen after a cancelled pilot creation.
void rebuild_screen() {
    // Unlike mp_front_end_draw, this leaves the stored server name and address alone. Speed and
    // play type are read from the configuration again, so panel choices that no join has saved are
    // replaced.
    fe_show_page("locbak.bmp", "ros-mp.bmp");
    fe_clear_zones(1, true);
    mp_connect_speed = config_int("MPConnectSpeed");
    mp_play_type = config_int("MPMultiPlayType");
    mp_browser_refresh();
    print_header();
    mp_settings_panel();
}

// A selected server whose address is not a plain session address is not
// joined: its reply came from anyone on the network.
bool selection_joinable() {
    // The url is just a by-product here; mp_front_end_exit derives it again when it saves.
    std::string url;
    if (mp_join_address(mp_selected_address, url)) return true;
    // The address came over the network, so control characters are taken out before it goes into
    // the log line.
    debug_log_printf("Server address refused: %s\n", mp_config_text(mp_selected_address).c_str());
    fill(30, 600, 700, 616, 0);
    print_centred_in(kRed, 600, 345, "SERVER ADDRESS NOT VALID: CHOOSE ANOTHER SERVER");
    return false;
}

}  // namespace

// Returns 20 after a join and 99 after leaving. In the loop, id 1 is join, 2 is leave and 4 is
// refresh; ids 1 and 2 are the ones that end it.
int mp_front_end() {
    mp_screen_open = true;
    fe_select_font(nullptr);
    mp_front_end_draw();
    const bool lock = fe_set_menu_bar_lock(true);
    load_flag_images();
    int id = 0;
    do {
        // The tick is attached for the wait alone, so it cannot redraw the list while a refresh or
        // the pilot screen is running.
        fe_page_callback = mp_browser_tick;
        id = fe_wait_event();
        fe_page_callback = nullptr;
        if (id == 4) {
            mp_browser_refresh();
        } else if (id == 1) {
            fe_wait_buttons_up();
            if (mp_selected_server < 0 || !selection_joinable()) {
                // In a do-while loop, continue jumps to the condition, so an id left at 1 would
                // end the loop as a successful join. Zero keeps the screen open.
                id = 0;
                continue;
            }
            if (mp_pilot_screen() < 0) {
                // Changes the id away from 1 so that the loop goes on after a cancelled pilot. It
                // starts no second refresh, since the next wait overwrites it and rebuild_screen
                // has already queried.
                id = 4;
                rebuild_screen();
            }
        }
    } while (id != 1 && id != 2);
    const int next = id == 2 ? 99 : 20;
    screen_id = static_cast<int16_t>(next);
    mp_front_end_exit(next);
    fe_set_menu_bar_lock(lock);
    free_flag_images();
    mp_screen_open = false;
    next_screen_id = screen_id;
    fe_set_docked_kind(seam_at_headquarters());
    return next;
}

void mp_front_end_draw() {
    // The name and address of an earlier visit must go, or the join step could accept an address
    // that was not chosen on this one.
    mp_selected_name.clear();
    mp_selected_address.clear();
    browser_reset_status();
    browser_refresh_flag = false;
    mp_selected_server = -1;
    mp_list_top = mp_player_top = mp_player_count = 0;
    fe_show_page("locbak.bmp", "ros-mp.bmp");
    fe_clear_zones(1, true);
    mp_connect_speed = config_int("MPConnectSpeed");
    mp_play_type = config_int("MPMultiPlayType");
    mp_browser_refresh();
    print_header();
    mp_settings_panel();
}

void mp_browser_refresh() {
    // Indexes and scroll positions refer to the list about to be replaced.
    mp_list_count = mp_list_top = mp_player_top = mp_player_count = 0;
    mp_selected_server = -1;
    restore_list_area();
    print_centred_in(kGreen, 410, 345, kWaitText);
    // A query still running finishes first (its service thread ends it).
    for (int guard = 0; browser_busy && guard < 20; ++guard) {
        browser_poll();
        // At most 20 rounds of half a second, so this can hold the screen for about ten seconds.
        // After that the new query is issued even if the browser still reports busy.
        platform::sleep_ms(500);
    }
    if (mp_play_type == 0) {
        browser_query_lan();
    } else {
        lobby_settings.master_host = mp_master_server_ip();  // the master the player's setup names
        // The filters go to the master server query alone; a LAN query does not use them.
        browser_query_master(mp_filter_text(mp_filter_bits).c_str());
    }
}

void mp_settings_panel() {
    fe_restore_background(185, kPanelX, 586, kButtonSize);
    fe_set_text_colour(kGreen);
    for (const panel_button& b : kPlayTypes) add_button(b, mp_play_type == b.id, mp_play_type_clicked);
    for (const panel_button& b : kSpeeds) add_button(b, mp_connect_speed == b.id, mp_speed_clicked);
    for (const panel_button& b : kFilters) add_button(b, (mp_filter_bits & b.id) != 0, mp_filter_clicked);
    // These zones have no callback; their ids 1, 2 and 4 are the ones mp_front_end tests after its
    // wait.
    fe_add_zone(621, 719, 656, 819, 1, 1, nullptr);
    fe_add_zone(621, 831, 656, 930, 1, 2, nullptr);
    fe_add_zone(662, 831, 698, 930, 1, 4, nullptr);
}

void mp_browser_tick() {
    const char* status = browser_status.load();
    // An idle browser with no servers forces an update, so that the waiting text gives way to the
    // text saying none were found.
    if (status && strcasecmp(status, "idle") == 0 && browser_server_count == 0) browser_refresh_flag = true;
    // Reading and clearing the flag is one atomic step, so news that arrives during the redraw
    // sets it again and is picked up on the next tick.
    if (browser_refresh_flag.exchange(false)) mp_server_list_update();
}

void mp_server_list_update() {
    mp_list_count = static_cast<int16_t>(browser_server_count.load());
    // A shorter list can leave the selection past its end. It is dropped before the new top is
    // worked out, because that step tries to keep the selected row in view.
    if (mp_selected_server >= mp_list_count) {
        mp_selected_server = -1;
        mp_player_top = mp_player_count = 0;
    }
    mp_list_top = static_cast<int16_t>(mp_list_top_after_update(mp_list_count, mp_list_top, mp_selected_server));
    mp_server_list_draw();
}

void mp_server_list_draw() {
    restore_list_area();
    if (mp_list_count == 0) {
        print_centred_in(kGreen, 410, 345, kNoServersText);
        return;
    }
    fe_clear_zones(2, true);
    fe_set_text_colour(kGreen);
    struct header {
        int x1, x2, id;
    };
    // The ids are the ones mp_sort_clicked switches on; 1 is not used.
    static constexpr header kHeaders[] = {{33, 93, 0}, {166, 225, 2}, {235, 268, 3}, {283, 320, 4}, {341, 406, 5}};
    for (const header& h : kHeaders) fe_add_zone(70, h.x1, 86, h.x2, 2, h.id, mp_sort_clicked);
    arrow(0, 304, -1, mp_list_top > 0, mp_server_page_clicked);
    const int h = fe_text_height("W");
    for (int i = 0; i < kRows && mp_list_top + i < mp_list_count; ++i) {
        const int index = mp_list_top + i;
        const int y = kFirstRowY + kRowStep * i;
        fe_add_zone(y - 1, 62, y + h - 1, 694, 2, index, mp_server_row_clicked);
        mp_server_row_draw(index, index == mp_selected_server);
    }
    // Active while rows remain below the page: with 17 servers a top of 8 still scrolls, since 8 +
    // 8 is less than 17.
    arrow(1, 324, 1, mp_list_top + kRows < mp_list_count, mp_server_page_clicked);
    // Unlike the server arrows, these are zones in any case; mp_player_scroll_clicked checks the
    // range itself.
    fe_add_bitmap_zone(&fe_arrows[1], 549, kArrowX, 2, -1, mp_player_scroll_clicked);
    fe_add_bitmap_zone(&fe_arrows[3], 569, kArrowX, 2, 1, mp_player_scroll_clicked);
}

void mp_server_row_draw(int index, bool highlighted) {
    const int y = row_y(index);
    fe_set_text_back(kBlack);
    const std::string hostname = mp_hostname_shown(browser_server_value(index, "hostname"));
    const std::string clients = browser_server_value(index, "clients");
    const std::string maxclients = browser_server_value(index, "maxclients");
    const std::string ping = mp_ping_shown(browser_server_value(index, "ping"));
    const std::string game = browser_server_value(index, "game");
    const std::string map = browser_server_value(index, "map");
    const int h = fe_text_height(map.empty() ? "W" : map.c_str());
    fill(110, y - 1, 664, y + h - 1, highlighted ? kWhite : 0);
    fe_set_text_colour(highlighted ? kBlack : kGreen);
    fe_print_left(y, 112, hostname.c_str());
    fe_print_left(y, 362, clients.c_str());
    fe_print_left(y, 387, maxclients.c_str());
    fe_print_left(y, 432, ping.c_str());
    fe_print_left(y, 517, game.c_str());
    fe_print_left(y, 592, map.c_str());
    bool flags[3] = {false, false, false};
    // The browser holds the position of this walk, since the next call takes no index; another
    // rule walk must not be started inside it.
    for (bool more = browser_first_rule(index); more; more = browser_next_rule()) {
        if (strcasecmp(browser_rule_value().c_str(), "1") != 0) continue;
        const std::string key = browser_rule_key();
        if (strcasecmp(key.c_str(), "private") == 0) flags[0] = true;
        else if (strcasecmp(key.c_str(), "dedicated") == 0) flags[1] = true;
        else if (strcasecmp(key.c_str(), "fleet") == 0) flags[2] = true;
    }
    // Each flag has a fixed place, x 33, 58 or 83, so an unset one leaves a gap and does not shift
    // the others.
    for (int f = 0; f < 3; ++f)
        if (flags[f]) fe_draw_bitmap(&g_flag_images[f], y, 33 + 25 * f, true);
    fe_set_text_back(0);
}

// Clears the area first, so a call without a selection just blanks it. The name and address stored
// here are what joining and saving use later, so this is more than drawing.
void mp_server_details_draw() {
    // The players' lines and the details below them.
    fill(60, 355, 668, 670, 0);
    if (mp_selected_server < 0) return;
    const int index = mp_selected_server;
    mp_selected_name = browser_server_value(index, "hostname");
    fe_set_text_colour(kGreen);
    const std::string text = mp_details_text([index](const char* key) { return browser_server_value(index, key); });
    mp_selected_address = browser_server_value(index, "address");
    // The two lines of the details, left-aligned at (617, 60).
    const size_t newline = text.find('\n');
    fe_print_left(617, 60, text.substr(0, newline).c_str());
    if (newline != std::string::npos) fe_print_left(617 + fe_text_height("W") + 2, 60, text.substr(newline + 1).c_str());
    int walked = 0, line = 0;
    for (bool more = browser_first_player(index); more; more = browser_next_player(), ++walked) {
        const int k = walked - mp_player_top;
        // Skips and does not stop, because walked has to reach the full number of players for the
        // scroll limit. With a top of 2, players 2 to 10 are shown, starting at y 360.
        if (k < 0 || k >= kPlayerLines) continue;
        const int y = 360 + kRowStep * line++;
        fe_print_left(y, 60, browser_player_value("name").c_str());
        fe_print_left(y, 345, browser_player_value("skin").c_str());
    }
    mp_player_count = static_cast<int16_t>(walked);
}

void mp_front_end_exit(int next_screen) {
    fe_clear_zones(1, true);
    browser_poll();
    // Leaving without a join saves nothing, so speed and play type changes are lost.
    if (next_screen != 20) return;
    g_config.SetInt("MPConnectSpeed", mp_connect_speed);
    g_config.SetInt("MPMultiPlayType", mp_play_type);
    // An empty name leaves the previously saved one in place.
    if (!mp_selected_name.empty()) g_config.SetString("MPLastServerName", mp_config_text(mp_selected_name).c_str());
    std::string url;
    if (mp_join_address(mp_selected_address, url)) g_config.SetMPLastServerAddress(url.c_str());
    g_config.Save();
}

// Changes the setting and the panel but starts no query; the list follows at the next refresh. The
// filter buttons work the same way.
int32_t mp_play_type_clicked(HotZone zone) {
    mp_play_type = zone.id;
    mp_settings_panel();
    return 0;
}

int32_t mp_speed_clicked(HotZone zone) {
    mp_connect_speed = zone.id;
    mp_settings_panel();
    return 0;
}

int32_t mp_filter_clicked(HotZone zone) {
    mp_filter_bits ^= zone.id;
    mp_settings_panel();
    return 0;
}

int32_t mp_sort_clicked(HotZone zone) {
    switch (zone.id) {
    case 0: browser_sort("hostname"); break;
    case 2: browser_sort("clients"); break;
    case 3: browser_sort("ping"); break;
    case 4: browser_sort("game"); break;
    case 5: browser_sort("map"); break;
    default: break;
    }
    // Sorting moves the servers to other indexes, so the old selection would point at a different
    // one.
    mp_selected_server = -1;
    mp_list_top = 0;
    mp_server_list_draw();
    return 0;
}

int32_t mp_server_page_clicked(HotZone zone) {
    if (zone.id < 0) {
        // Going up from a top of 5 stops at 0; from 16 it goes to 8.
        if (mp_list_top > 0) mp_list_top = static_cast<int16_t>(mp_list_top <= kRows ? 0 : mp_list_top - kRows);
        mp_server_list_draw();
    } else if (zone.id > 0) {
        if (mp_list_top + kRows < mp_list_count) mp_list_top = static_cast<int16_t>(mp_list_top + kRows);
        mp_server_list_draw();
    }
    mp_selected_server = -1;
    mp_player_top = mp_player_count = 0;
    return 0;
}

int32_t mp_player_scroll_clicked(HotZone zone) {
    if (zone.id < 0 && mp_player_top > 0) --mp_player_top;
    // With 12 players and 9 lines the top can reach 3; with 9 or fewer it stays at 0.
    if (zone.id > 0 && mp_player_top < mp_player_count - kPlayerLines) ++mp_player_top;
    mp_server_details_draw();
    return 0;
}

// The highlight moves without a button test, while the details are drawn just when the left bit of
// fe_loop_buttons is set.
int32_t mp_server_row_clicked(HotZone zone) {
    if (zone.id != mp_selected_server) {
        fe_sound("fe03.wav");
        const int old = mp_selected_server;
        // An old selection that has scrolled off the page is not redrawn, because row_y would
        // place it outside the list.
        if (old >= mp_list_top && old < mp_list_top + kRows) mp_server_row_draw(old, false);
        mp_selected_server = zone.id;
        mp_player_top = 0;
        mp_server_row_draw(zone.id, true);
    }
    if (fe_loop_buttons & 1) mp_server_details_draw();  // the pass's click, seen even when let go before the pass
    return 0;
}

// mp_pilot_screen is not reset, so a screen put there stays.
void mp_front_end_reset() {
    mp_screen_open = false;
    mp_connect_speed = mp_play_type = mp_filter_bits = 0;
    mp_selected_server = -1;
    mp_list_top = mp_list_count = mp_player_top = mp_player_count = 0;
    mp_selected_name.clear();
    mp_selected_address.clear();
    free_flag_images();
}
