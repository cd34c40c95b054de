// NAVITRON's first phase in the single-player program: the galaxy map set up
// and the computer's state told from the condition of the NAVITRON and main
// computers. The map's own steps belong to NAVITRON; they are reached
// through the hooks below, which NAVITRON fills when it is built.
#pragma once

// 1 working, 2 damaged (warnings shown), 3 destroyed.
int navitron_condition(bool navitron_down, bool main_computer_down, int navitron_integrity);

struct navitron_map_hooks {
    void (*begin)() = nullptr;           // scroll to 0, the font, "navitron.bmp" and "galaxy.bmp"
    void (*set_state)(int state) = nullptr;
    void (*finish)() = nullptr;          // pick result 0, location line, zones cleared, the map drawn
};
extern navitron_map_hooks navitron_map;

// Phase 1: 4 (nothing done) when the current menu is not NAVITRON (8), else 2.
int navitron_init();
