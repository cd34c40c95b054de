// The mission console (front-end screen 10): the scenario files that fit the
// player's career and game type, the description of the chosen one, and its
// launch into the player record. A new career opens it on the list and keeps
// bringing it back through the exit dialog until a scenario is launched.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HotZone;

struct scenario_entry {
    std::string file_name;  // as the file search returned it, with its extension
    std::string title;
};

extern std::vector<scenario_entry> mission_entries;
extern int16_t mission_entry_count;
extern int16_t mission_selected;
extern int16_t mission_top;
extern int32_t mission_hover;
extern int16_t mission_launch_index;
extern int16_t mission_launch_campaign;
extern bool mission_page_is_list;

int mission_console();
void mission_console_init();
void mission_console_free();
void mission_scenario_files();
bool mission_scenario_add(const char* file_name);
std::string mission_scenario_read(const std::string& text);
void mission_scenario_list();
void mission_scenario_row_draw(int index, bool highlighted);
void mission_scenario_description();
void mission_console_background(bool on);
void mission_default_asset();

int32_t mission_list_back_clicked(HotZone zone);
int32_t mission_list_page_clicked(HotZone zone);
int32_t mission_scenario_clicked(HotZone zone);
int32_t mission_launch_clicked(HotZone zone);

// Tests: the console's state back to its start.
void mission_console_reset();
