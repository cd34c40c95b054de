// Small elements both HUD layouts and the world drawing share: the gate that
// pumps the in-game menus, the outlines of the three lower displays, the
// weapon-pod and mine-bay grids, the priority target list, the chat log and
// the blinking state tests of the command icons and the status bar.
#pragma once
#include <cstdint>

// The view handed to the gate this frame, and the one it saw last (-1 at
// start; the main menu, a restart and the front end's return set it back).
extern int32_t menu_view;
extern int32_t menu_view_seen;
// The first frame after a change of view pumps no menu.
void hud_menus_tick();

// The lower displays' outlines (16 segments each) in an RGB colour.
void hud_draw_trs_frame(int r, int g, int b);
void hud_draw_nid_frame(int r, int g, int b);
void hud_draw_vdd_frame(int r, int g, int b);

// Unscaled layout arguments.
void hud_draw_weapon_pod_slots(int x, int y, int size);
void hud_draw_mine_pod_slots(int x, int y, int size);

void hud_draw_target_list();
void hud_draw_chat_log();

bool hud_sos_blink();
bool hud_friendly_target_blink();
bool hud_autopilot_flash();
