/*
 * Runs a scrolling galaxy map on which the player picks the star system to navigate to, and prints
 * the current location beneath it. navitron_open runs init, then loop passes for as long as they
 * return 2, then close; a pass returns -1 when a menu choice ends the screen and 4 when the screen
 * closes itself. The functions share the global navitron, whose scroll offset links drawing,
 * clamping and picking, so that a click is read against the part of the map on display.
 */
#include "computers/navitron/navitron.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "computers/computer_frame.h"
#include "frontend/event_loop.h"
#include "frontend/hot_zones.h"
#include "player/person.h"
#include "player/player_state.h"
#include "platform/clock.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "world/tables/starchart_table.h"

navitron_state_t navitron;

namespace {

constexpr int kNavigationsOfficer = 4;
constexpr int kNavitronComputer = 2;
constexpr int kJumpDevice = 435;

// The arrow keys by virtual-key code and by the game's (extended) scan code.
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
// Each code is the key's scan code with 0x80 added for the extended key: left is 0x4b + 0x80 =
// 0xcb. Other keys give 0.
int scan_of(int vk) {
    switch (vk) {
    case kVkLeft: return 0xcb;
    case kVkUp: return 0xc8;
    case kVkRight: return 0xcd;
    case kVkDown: return 0xd0;
    default: return 0;
    }
}

int16_t init_none() { return 4; }

int sign(int v) { return (v > 0) - (v < 0); }

// Stops at the field's size, so a table name that fills its field without a terminating null is
// still read correctly.
std::string fixed(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

int16_t (*navitron_init_phase)() = init_none;

int navitron_open() {
    // The init's answer is not looked at, so the loop also runs after init_none, with state 0 and
    // no map.
    navitron_phase(1);
    int16_t step;
    do step = navitron_phase(2);
    while (step == 2);
    navitron_phase(3);
    fe_free_page();
    return step == -1 ? navitron.next_screen : 0;
}

int16_t navitron_phase(int phase) {
    switch (phase) {
    case 1: return navitron_init_phase();
    case 2: return navitron_loop();
    case 3: return navitron_close();
    default: return 4;
    }
}

int16_t navitron_galaxy_init() {
    if (screen_id != 8) return 4;
    navitron.scroll_x = navitron.scroll_y = 0;
    fe_create_font(&navitron.font);
    fe_show_and_wait("navitron.bmp");
    fe_free_bitmap(&navitron.galaxy_map);
    fe_load_bitmap("galaxy.bmp", &navitron.galaxy_map);
    // A system that is down outranks low integrity. The state has to be settled before
    // navitron_location_text below, which chooses its text by it.
    if (carrier_system_down(kNavitronComputer) || carrier_system_down(kSysMainComputer)) {
        navitron.state = 3;
    } else if (g_player_state && g_player_state->systems[kNavitronComputer].integrity < 90) {
        navitron.state = 2;
        fe_set_text_colour(0xffff0000);
        const fe_text_back_scope no_box;  // on the fresh page
        fe_print(msgtree_lookup("NAVITRON_WARNING1"), 21, 446);
        fe_print(msgtree_lookup("NAVITRON_WARNING2"), 21, 461);
    } else {
        navitron.state = 1;
    }
    navitron.pick_result = 0;
    navitron_location_text();
    fe_clear_zones(0, true);
    navitron_draw_map();
    return 2;
}

int16_t navitron_loop() {
    int mx = 0, my = 0;
    fe_mouse_position(&mx, &my);
    platform::sleep_ms(2);
    const unsigned buttons = mouse_buttons & 3;
    if (buttons & 2) {
        // The anchor is taken on the first pass of a drag only. After that the view moves one map
        // pixel per pass on each axis, however far the mouse is: anchor (200, 150) and mouse (260,
        // 150) add 1 to scroll_x and 0 to scroll_y.
        if (!navitron.drag_active) {
            navitron.drag_anchor_x = mx;
            navitron.drag_anchor_y = my;
        }
        navitron.drag_active = 1;
    } else {
        navitron.drag_active = 0;
    }
    if (navitron.drag_active) {
        navitron.scroll_x += sign(mx - navitron.drag_anchor_x);
        navitron.scroll_y += sign(my - navitron.drag_anchor_y);
        navitron_clamp_scroll();
        navitron_draw_map();
        present_frame();
        // A drag ends the pass here, so menu, keys and picking wait until the right button is
        // released.
        return 2;
    }
    const int chosen = fe_event_loop(kLoopOnePass | kLoopMenuBar);
    if (chosen >= 0) {
        navitron.next_screen = chosen;
        return -1;
    }
    navitron_key_scroll();
    int key = fe_read_key();
    // The pass's buttons: those held and any pressed since the last pass, so
    // a click made between two slow passes still picks.
    const int16_t now = static_cast<int16_t>(fe_loop_buttons & 3);
    if (now == navitron.last_buttons) return 2;
    // Keeps only the buttons that went down since the last pass: 0 then 1 gives 1, a pick, while 1
    // then 0 gives 0, so a release does nothing.
    const int pressed = (navitron.last_buttons ^ now) & now;
    navitron.last_buttons = now;
    if (pressed == 1) key = 13;
    else if (pressed == 2) key = 32;
    bool leave = false;
    if (key == 13) {
        if (navitron.state != 3 && navitron_pick_destination() == 1) leave = true;
    } else if (key == 593) {
        leave = true;
    }
    if (!leave) return 2;
    screen_id = next_screen_id;
    // navitron_open runs phase 3 after this, so navitron_close is called twice on this path and
    // has to stay repeatable.
    navitron_close();
    return 4;
}

// Scrolling speeds up while a key is held: 1 pixel per pass at first, 2 after 500 ms, 3 after 1000
// ms. Each axis remembers one key, so changing direction starts the ramp again, and opposite keys
// held together cancel at 1 pixel each. The unsigned time difference stays right when the clock
// wraps.
void navitron_key_scroll() {
    const uint32_t now = platform::now_ms();
    bool any = false;
    auto key = [&](int vk, int32_t& held, uint32_t& since, float& scroll, int direction) {
        if (scan_code_held(scan_of(vk))) {
            any = true;
            if (held != vk) {
                held = vk;
                since = now;
            }
            scroll += direction * ((now - since) * 0.002f + 1.0f);
        } else if (held == vk) {
            held = 0;
        }
    };
    key(kVkLeft, navitron.held_h_key, navitron.held_h_since, navitron.scroll_x, -1);
    key(kVkRight, navitron.held_h_key, navitron.held_h_since, navitron.scroll_x, +1);
    key(kVkDown, navitron.held_v_key, navitron.held_v_since, navitron.scroll_y, +1);
    key(kVkUp, navitron.held_v_key, navitron.held_v_since, navitron.scroll_y, -1);
    navitron_clamp_scroll();
    if (any) navitron_draw_map();
}

void navitron_clamp_scroll() {
    const MenuBitmap& m = navitron.galaxy_map;
    // Without a map (the multiplayer programs load none) the view stays at
    // the origin, where the star systems' map positions are picked.
    if (m.width == 0 && m.height == 0) return;
    // The arithmetic expects a map at least as large as the view. A map 1000 wide lets scroll_x go
    // up to 1000 - 590 = 410.
    if (navitron.scroll_x < 0) navitron.scroll_x = 0;
    else if (navitron.scroll_x + kNavViewWidth > m.width) navitron.scroll_x = static_cast<float>(m.width - kNavViewWidth);
    if (navitron.scroll_y < 0) navitron.scroll_y = 0;
    else if (navitron.scroll_y + kNavViewHeight > m.height) navitron.scroll_y = static_cast<float>(m.height - kNavViewHeight);
}

void navitron_draw_map() {
    // Without a loaded map (the multiplayer programs) there is nothing to show.
    if (navitron.galaxy_map.texture < 0) return;
    fe_draw_bitmap_part(&navitron.galaxy_map, static_cast<int>(navitron.scroll_y), static_cast<int>(navitron.scroll_x),
                        kNavViewHeight, kNavViewWidth, kNavViewY, kNavViewX, false);
}

const star_system* navitron_system_at(int map_x, int map_y) {
    const player_state* p = g_player_state;
    const PERSON_CLASS* officer = p ? p->crew_member(kNavigationsOfficer) : nullptr;
    const int skill = officer ? officer->skill : 0;
    // With no officer the skill counts as 0. The random choice ignores the position, so even a
    // click on empty space can give a system.
    if (skill >= 35 || std::rand() % 5 != 0) {
        for (const star_system& s : star_systems)
            if (map_x > s.number_55 - 10 && map_x < s.number_55 + 10 && map_y > s.number_60 - 10 &&
                map_y < s.number_60 + 10)
                return &s;
        return nullptr;
    }
    // An empty table would make the remainder below divide by zero.
    if (star_systems.empty()) return nullptr;
    return &star_systems[std::rand() % star_systems.size()];
}

// Turns the screen position into a map position: mouse (320, 160) with scroll (100, 50) gives (320
// - 20 + 100, 160 - 60 + 50) = (400, 150).
const star_system* navitron_system_at_cursor() {
    const int16_t x = static_cast<int16_t>((fe_loop_mouse_x - kNavViewX) + navitron.scroll_x);
    const int16_t y = static_cast<int16_t>((fe_loop_mouse_y - kNavViewY) + navitron.scroll_y);
    return navitron_system_at(x, y);
}

int navitron_pick_destination() {
    navitron.pick_result = 1;
    player_state* p = g_player_state;
    if (!p || p->crew_duty(kNavigationsOfficer) != kDutyOnStation) return 0;
    if (p->career != 0 && p->career != 2 && p->career != 9) return 0;
    if (const star_system* s = navitron_system_at_cursor()) {
        const std::string name = fixed(s->name, sizeof s->name);
        // Case matters in this comparison. After navitron_galaxy_init has printed the location,
        // Currentloc is already in upper case.
        if (name != fixed(p->Currentloc, sizeof p->Currentloc)) {
            p->set_nav_target(name.c_str());
            if (p->item_count(kJumpDevice) != 0 && p->capital_ship == 1 && p->device_state_of(kJumpDevice) == 2)
                p->set_jump_target(name.c_str());
            navitron_location_text();
        }
    }
    return navitron.pick_result == 99 ? 1 : 0;
}

void navitron_location_text() {
    const player_state* p = g_player_state;
    const fe_text_back_scope no_box;
    if (navitron.state == 3) {
        // Printed once, on the fresh page.
        if (p && p->instant_action) {
            fe_set_text_colour(kValueGreen);
            fe_print(msgtree_lookup("NAVITRON_UNCHARTED"), 285, 215);
        } else {
            fe_set_text_colour(0xffff0000);
            fe_print(msgtree_lookup("NAVITRON_WARNING3"), 285, 430);
        }
        return;
    }
    // Printed again over itself after each pick: each text's cell is
    // restored first, so the line stands on the page, not on boxes.
    const auto print_in_place = [](const char* text, int x) {
        // Mind the order: fe_restore_background takes y before x and height before width, while
        // fe_print takes x before y.
        fe_restore_background(420, x, fe_text_height(text), fe_text_width(text));
        fe_print(text, x, 420);
    };
    fe_set_text_colour(kValueGreen);
    print_in_place(msgtree_lookup("NAVITRON_LOCATION"), 285);
    // The global is used because p is const and the label function writes to the location.
    if (g_player_state) print_in_place(navitron_location_label(g_player_state->Currentloc), 435);
}

// Upper-cases the caller's location in place, then builds "system/empire" in the shared label
// buffer, which the next match overwrites. A location that matches no system leaves the earlier
// label standing.
const char* navitron_location_label(char* location) {
    for (char* c = location; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    for (const star_system& s : star_systems) {
        const std::string name = fixed(s.name, sizeof s.name);
        if (name != location) continue;
        for (const empire_row& e : empire_rows)
            if (fixed(e.name, sizeof e.name) == fixed(s.system, sizeof s.system))
                std::snprintf(navitron.location_label, sizeof navitron.location_label, "%s/%s", name.c_str(),
                              fixed(e.name, sizeof e.name).c_str());
    }
    return navitron.location_label;
}

int16_t navitron_close() {
    fe_release_font(&navitron.font);
    fe_free_bitmap(&navitron.galaxy_map);
    return 4;
}

void navitron_reset() {
    // Font and map are released before the assignment, which would otherwise lose their handles.
    fe_release_font(&navitron.font);
    fe_free_bitmap(&navitron.galaxy_map);
    navitron = navitron_state_t{};
}
