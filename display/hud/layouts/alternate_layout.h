// The heads-up display without the 3D cockpit: the three flat lower displays
// with their frames and page buttons, the instrument group in a narrower
// viewport, the ship status panel, the date line, the row of command state
// icons whose hot zones follow them and, on foot, the status group.
#pragma once
#include <cstdint>

struct placement;
struct region;
struct hand_strip;

void hud_draw_alternate(const placement& camera, region* r);

// The command icon row of this frame: up to seven {kind 0-6, ARGB colour}.
struct command_icon {
    int kind = 0;
    uint32_t colour = 0;
};
int hud_command_icons(command_icon (&out)[7]);
// Layout x of the row's first icon for n icons.
int hud_icon_row_start(int n);
// The alternate layout's own item strip.
hand_strip& alternate_hand_strip();
