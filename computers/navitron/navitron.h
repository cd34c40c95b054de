// The NAVITRON computer (front-end id 8): a scrollable galaxy map on which
// the player picks a destination star system, and the line with the current
// location. It runs as three phases (init, loop step, close).
#pragma once
#include <cstdint>

#include "frontend/screen_kit.h"

struct star_system;

// The visible part of the map: 590 x 350 at screen (x 20, y 60).
inline constexpr int kNavViewWidth = 590, kNavViewHeight = 350, kNavViewX = 20, kNavViewY = 60;

struct navitron_state_t {
    float scroll_x = 0, scroll_y = 0;
    MenuBitmap galaxy_map;
    MenuFont font;
    int16_t state = 0;  // 0 not set, 1 working, 2 damaged, 3 destroyed
    uint8_t drag_active = 0;
    int32_t drag_anchor_x = 0, drag_anchor_y = 0;
    int32_t held_h_key = 0;
    uint32_t held_h_since = 0;
    int32_t held_v_key = 0;
    uint32_t held_v_since = 0;
    int16_t last_buttons = 0;
    int16_t pick_result = 0;
    int32_t next_screen = 0;
    char location_label[64] = "";
};
extern navitron_state_t navitron;

int navitron_open();
int16_t navitron_phase(int phase);
// Phase 1: the multiplayer programs' init, which loads nothing and answers
// 4, unless the single-player program installs the galaxy-map init.
extern int16_t (*navitron_init_phase)();
int16_t navitron_galaxy_init();
int16_t navitron_loop();
int16_t navitron_close();

void navitron_key_scroll();
void navitron_clamp_scroll();
void navitron_draw_map();
// The star system under the map position, searched in table order; the
// navigations officer below skill 35 picks one at random one time in five.
const star_system* navitron_system_at(int map_x, int map_y);
const star_system* navitron_system_at_cursor();
int navitron_pick_destination();
void navitron_location_text();
const char* navitron_location_label(char* location);

// Tests: the state back to its start.
void navitron_reset();
