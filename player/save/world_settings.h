// The world-wide settings at the end of the world save file: the player's
// side and flown craft, the display's view, the switches, the mission
// phases, the recent-object lists, the race alliances, the script visitors,
// the crew speech settings with the last comms lines, and the reserved
// block of script latches.
#pragma once

class save_reader;
class save_writer;

void world_settings_save(save_writer& w);
// Up to the priority-target list: what the links resolve into.
void world_settings_load_head(save_reader& rd);
// The rest, after the links are resolved.
void world_settings_load_tail(save_reader& rd);
