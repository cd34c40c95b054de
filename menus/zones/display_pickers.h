// Small menus that set what a cockpit display shows or how the tactical
// operations screen filters and edits: the craft-status and crew display
// pickers, the TRS mode setter, the tactical map filter, the tactical craft
// picker, a fighter's mission profile, and the waypoint and waypoint-action
// pickers.
#pragma once

class menu_panel;
struct player_ship;

// Stores a new TRS mode and marks the radar contacts for rebuilding; the
// same mode changes nothing.
void craft_set_trs_mode(player_ship* craft, int mode);

menu_panel* menu_craft_status_pick(menu_panel* panel, int choice);
menu_panel* menu_person_class_pick(menu_panel* panel, int choice);
menu_panel* menu_officer_pick(menu_panel* panel, int choice);
menu_panel* menu_pilot_pick(menu_panel* panel, int choice);
menu_panel* menu_tacops_filter(menu_panel* panel, int choice);
menu_panel* menu_select_profile(menu_panel* panel, int choice);
menu_panel* menu_tacops_select_craft(menu_panel* panel, int choice);
menu_panel* menu_select_waypoint(menu_panel* panel, int choice);
menu_panel* menu_waypoint_action(menu_panel* panel, int choice);

// Registers these menus under their ids.
void display_pickers_register();
