// The start screen: the picture with its six hot zones and the keys that
// choose a new game, resume, pilots, options or quit.
#pragma once

// 1 quit, 2 new game, 4 continue (to next_screen_id).
int main_menu();
// One showing of the picture: 1, 2, 3 (show again) or 4.
int main_menu_run(int picture);
// One frame: the picture, the version with flag 0, a status text; the zone
// under the mouse with flag 0, else -1.
int main_menu_draw(int picture, int flag, const char* status);

// The start screen's command 50 where a program offers it (the single-player
// program starts the multiplayer program); its result ends the start screen.
extern int (*main_menu_multiplayer)(int picture);
