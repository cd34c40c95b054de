// The galaxy map: a modal full-screen picture scrolled with the arrow keys,
// closed with G; the world stands still while it is open.
#pragma once
#include <cstdint>

extern uint8_t galaxy_map_open_flag;
struct galaxy_scroll {
    int32_t x = 0, y = 0;
};
extern galaxy_scroll galaxy_map_scroll;
inline constexpr int kGalaxyMapSize = 2048;
inline constexpr int kGalaxyMapStep = 8;
inline constexpr int kKeyGalaxyMapClose = 34;  // G

// Opens the map and runs it until the player closes it or the program ends.
void galaxy_map_open();
void galaxy_map_loop();
// One frame of the open map, drawn and presented.
void galaxy_map_draw();
// One key of the map: scrolls, or closes it (34).
void galaxy_map_key(int key, int screen_width, int screen_height);
// The picture and the scroll back to the start (tests).
void galaxy_map_reset();
