// The player side's routines of every world step with a local player: the
// carrier's missile launchers, the pilots' condition reports, the carrier's
// supplies (tow, cloak time, exposure, charge store, fuel, engine drain) and
// the klaxon of a hostile contact.
#pragma once
#include <cstdint>

struct dynamic;

// The klaxon: a millisecond accumulator and the calls still to sound.
extern int32_t klaxon_clock_ms;
extern int32_t klaxon_calls_left;

inline constexpr int32_t kExposureLimit = 480000;

void carrier_launch_missiles();
void power_shortage_check();
void pilot_status_messages();
void carrier_supplies_step(int32_t step_ms);
void alarm_klaxon(int32_t step_ms);
// A crew message of the language key with its voice "<key>.WAV" (colour 15).
void crew_say(int speaker, const char* key, int delay_ms, int flags);
// The reminder that the craft flown has nothing left to launch.
void carrier_alarm_voice();

// No craft of the player's side keeps the object as its selected target or
// as the target of a weapon selection record (an object that cloaks).
void drop_as_target(const dynamic* object);
// The weapon selection records of the carrier, fighters and ground vehicles
// forget an object that left contact: the first record loses its target and
// selection, any other is cleared.
void weapon_records_forget(const dynamic* object);

// The world step's share before and after the regions' update.
void player_step_begin();
void player_step_end(int32_t step_ms);
