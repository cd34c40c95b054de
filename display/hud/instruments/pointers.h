// Small pointer elements of both HUD layouts: the aim cross, the hand-weapon
// aim display of a person on foot (lock delay with its tone, designator
// boxes and countdowns), the turn pointer while a person turns toward the
// mouse, and the mouse-steering cursor of a craft flown with the mouse.
#pragma once

class g2d_poly;

// Arms `length` layout units long round (x, y), in the batch's colour.
void hud_draw_aim_cross(g2d_poly& batch, int x, int y, int length);
void hud_draw_hand_aim();
void hud_draw_turn_pointer();
void hud_draw_mouse_steer();

// Items whose aim line locks on, and those without an aim display.
bool hand_item_locks_on(int item);
bool hand_item_has_aim(int item);
