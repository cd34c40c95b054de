// Radio lines of the player's craft crews: a fighter's pilot or copilot, and
// the people aboard a shuttle or ground vehicle. A spec text "n,v" names
// message n with v recorded variants, one of which is picked at random.
#pragma once

// 0 for a slot outside 1-16 or while the player flies a fighter; else 1,
// whether or not anyone spoke.
int pilot_radio_message(int fighter_slot, const char* spec);
void marine_radio_message(int craft_slot, const char* spec);
// Who speaks for a craft's team; -1 when nobody does.
int craft_team_speaker(int craft_slot);
