// The diagnostic menu: changes the class, race or caste of the player's craft
// or of its target, creates any object beside a reference object, switches
// the player into another flying craft, kills the player's person or
// destroys the craft, and holds twelve switches that turn off collision
// detection, tracking and parts of the drawing. Its texts are fixed English.
// It answers only while the debug keys are on and never in a multiplayer
// client, whose world is the server's.
#pragma once

class menu_panel;
struct dynamic;
struct region;
struct class_info;

// 0 the player's craft, 1 its current target, 2 a new object.
extern int diag_mode;
extern region* diag_region;
extern dynamic* diag_reference;
extern class_info* diag_class;
extern dynamic* diag_created;

// The twelve switches, true = that part is off, in the menu's order.
enum diag_switch : int {
    kDiagCollision, kDiagObjectTracking, kDiagMissileTracking, kDiagGunTracking, kDiagTurretTracking,
    kDiagBeams, kDiagLasers, kDiagPlanets, kDiagDynamics, kDiagShieldAnims, kDiagFonts, kDiagIcons,
    kDiagSwitchCount
};
bool diag_switch_on(diag_switch which);

// The menus may act: the debug keys are on and this is no multiplayer client.
bool diag_allowed();

menu_panel* menu_diagnostic(menu_panel* panel, int choice);
menu_panel* menu_diag_modify(menu_panel* panel, int choice);
menu_panel* menu_diag_select_class(menu_panel* panel, int choice);
menu_panel* menu_diag_select_object(menu_panel* panel, int choice);
menu_panel* menu_diag_set_cargo(menu_panel* panel, int choice);
menu_panel* menu_diag_set_race(menu_panel* panel, int choice);
menu_panel* menu_diag_set_caste(menu_panel* panel, int choice);
menu_panel* menu_diag_switch_to(menu_panel* panel, int choice);
menu_panel* menu_diag_check_colours(menu_panel* panel, int choice);

void diagnostic_menu_register();
// Every switch off and the selections forgotten (tests, a new run).
void diagnostic_reset();
