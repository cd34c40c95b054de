// Help for crippled objects: a mothership's rescue shuttles for its own bay
// craft, a tug's tow of a disabled object to a friendly station, and the full
// repair of an object.
#pragma once

struct dynamic;

// One rescue pass over d's bays.
void dynamic_launch_rescue(dynamic* d);
// d tows a disabled object of its region to a friendly station, else goes home.
void dynamic_tow_disabled_to_station(dynamic* d);
// Enabled again, shields, hull and systems at full, no distress call.
void dynamic_restore_full_strength(dynamic* d);
