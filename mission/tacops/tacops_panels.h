// The 2D layer of the tactical operations screen: the crew message strip,
// the information text, the status squares, the right-hand buttons, the
// command bar, the target view window and the hover list, and the craft call
// signs. The buttons are the rows of the tactical hot-zone table, which the
// hot zones hit-test and act on; this draws and labels them.
#pragma once
#include <string>
#include <vector>

void tacops_draw_map_panel();
void tacops_draw_order_buttons();
void tacops_draw_target_view();
void tacops_target_view_rect(int* left, int* right, int* top, int* bottom);
bool tacops_mouse_in_target_view();
void tacops_draw_unit_list();
// Writes the call sign of a craft slot or team index; other indexes leave
// out unchanged.
void tacops_callsign(int index, char* out);

// The lines the information text shows (top to bottom), and the hover list's
// lines, as the panel builds them (read by the drawing and by tests).
std::string tacops_mouse_coordinates_line();
std::vector<std::string> tacops_unit_list_lines();
