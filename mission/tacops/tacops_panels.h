// The 2D layer of the tactical operations screen: the crew message strip,
// the information text, the status squares, the right-hand buttons, the
// command bar, the target view window and the hover list, and the craft call
// signs. The buttons are the rows of the tactical hot-zone table, which the
// hot zones hit-test and act on; this draws and labels them.
#pragma once
#include <string>
#include <vector>

struct dynamic;
struct probe_slot;

// Draws the panels; with no button held and no order waiting for the map,
// the hot zones take this pass's mouse presses first (true then).
bool tacops_draw_map_panel();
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
// A full object's hover columns after its colour: race and caste codes, full
// label, order, target, then shields, hull and integrity (and the range on a
// multiplayer client).
std::string tacops_unit_columns(const dynamic* d);
// The palette of a probe's status square: 4 empty, 10 ready, 14 under way
// to a next hop, else 15.
int tacops_probe_square_palette(const probe_slot& p);
