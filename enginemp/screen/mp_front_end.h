// The multiplayer screen (front-end screen 29): the player's multiplayer
// name and craft, the settings panel (LAN or internet, connection speed,
// three filters), the server list the lobby browser fills while the screen
// is open, and the selected server's details and players. Joining makes the
// multiplayer pilot, keeps the server's address and name in the
// configuration and returns 20; leaving returns 99.
#pragma once
#include <cstdint>
#include <string>

struct HotZone;

extern bool mp_screen_open;
extern int32_t mp_connect_speed;
extern int32_t mp_play_type;
extern int32_t mp_filter_bits;  // lives for the program run, never saved
extern int32_t mp_selected_server;
extern int16_t mp_list_top, mp_list_count, mp_player_top, mp_player_count;
extern std::string mp_selected_name, mp_selected_address;

// The new-pilot screen a join runs (the pilot creation screen); 1 made, negative cancelled.
extern int (*mp_pilot_screen)();

int mp_front_end();
void mp_front_end_draw();
void mp_browser_refresh();
void mp_settings_panel();
void mp_browser_tick();
void mp_server_list_update();
void mp_server_list_draw();
void mp_server_row_draw(int index, bool highlighted);
void mp_server_details_draw();
void mp_front_end_exit(int next_screen);

int32_t mp_play_type_clicked(HotZone zone);
int32_t mp_speed_clicked(HotZone zone);
int32_t mp_filter_clicked(HotZone zone);
int32_t mp_sort_clicked(HotZone zone);
int32_t mp_server_page_clicked(HotZone zone);
int32_t mp_player_scroll_clicked(HotZone zone);
int32_t mp_server_row_clicked(HotZone zone);

// Tests: the screen's state back to its start (the filter bits too).
void mp_front_end_reset();
