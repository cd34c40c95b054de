// The front end's outer loop: the screen of each id until one hands back an
// id that ends it; the kit's one-time set-up and release, the current star
// system before each screen, the exit dialog and the framed pop-up lists.
#pragma once
#include <cstdint>

#include "frontend/screen_kit.h"

// Arrows, six pairs (normal, highlighted): "ar%d%d.bmp".
extern MenuBitmap fe_arrows[12];
// The dispatcher sets it when NAVITRON opens; the return to flight consumes it.
extern bool fe_navigation_flag;
// The current star system and empire row of the star chart (-1 none), and
// the 10-character location text of the ship computers.
extern int fe_current_system;
extern int fe_current_empire;
extern char fe_location_text[11];
// COMMLINK's command text: the state text of the game's request for screen 17.
extern char fe_commlink_command[32];

void Initialize_System();
void fe_shutdown();
int EnterFrontEnd(int screen);
int RunFrontEnd(int screen);
bool fe_exit_dialog();
void fe_select_current_system();
int fe_docked_kind();
void fe_set_docked_kind(int kind);
bool player_is_caste_0_1_2_6();
// The four frame corners of the pop-up lists (top-left, top-right, bottom-left, bottom-right).
const MenuBitmap* fe_frame_corners();


// Tests: the dispatcher's program-wide state back to its start.
void dispatcher_reset();
