// The keys that page the three lower cockpit displays, move their list
// cursors, pick and designate targets, keep the priority list and choose
// camera views. They act on the player's craft and the display's views.
#pragma once

struct player_ship;

void nid_show(player_ship* c);
void trs_show(player_ship* c);
void vdd_show(player_ship* c);
void nid_key(player_ship* c);
void trs_key(player_ship* c);
void lower_display_click(player_ship* c);
void target_clear(player_ship* c);
// The closest attacker: the picks 0x22, then 2, then 0x40.
void pick_closest_attacker();
void pad_select_click();
// The priority target list leaves the screen once its time has run out.
void priority_list_count_down(int elapsed_ms);
// True when the code is a display key of the flight loop (acted on).
bool display_key(int code);
