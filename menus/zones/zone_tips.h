// What the cockpit zones show while the mouse rests on them: the tool tip,
// live details of weapon, probe and craft buttons, the status panel's detail
// lines, a temporary preview of a lower display's mode while its mode button
// is hovered (a red cross on one that cannot apply), the highlight and the
// reveal of a hidden HUD group. The overlay draws the frame's tool tips after
// the menus. Window thread only.
#pragma once
#include <cstdint>
#include <string>

#include "display/seams.h"

// The live tool tip of this frame: text (empty none), its point and box colour.
struct zone_tip {
    std::string text;
    int x = 0, y = 0;
    int box_colour = 15;
};
extern zone_tip zone_live_tip;
void zone_tip_clear();

// The hover preview, then the zone's live tool tip or tooltip_panel.
void hot_zone_tooltip_text(const cockpit_zone& z);
// The hover preview, highlight and reveal.
void hot_zone_highlight(const cockpit_zone& z);
// Restores the saved modes: bit 1 NID, 2 TRS, 4 VDD.
void hot_zone_restore_previews(int bits);
// A mode button's click: the display's saved mode is forgotten, so the mode stays.
void hot_zone_forget_preview(int bits);
// Draws the frame's tool tips (after the menus).
void hot_zone_draw_overlay();

// The status panel's detail request for a systems or command line (ids 19,
// 21, 24, 25, 26, 83, 89): set while the mouse rests on it, taken once.
bool hot_zone_take_detail(int zone_id);
// The HUD groups revealed by a hover count down and fold away.
void hot_zone_reveal_tick(int frame_ms);

void zone_tips_reset();
