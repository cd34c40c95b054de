// A player object comes into being: the crew objects of the carrier's asset
// class, the set-up of a new career, the new game the front end, a mission
// start or a script asks for, and the profile's copy into the configuration.
#pragma once
#include <cstdint>

struct player_state;

// Profile slot of an instant-action career.
inline constexpr int16_t kInstantActionSlot = 33;

// The default item of weapon slot 0-19.
int16_t default_weapon(int slot);

// One object per crew slot, real or placeholder by the asset class; an
// object already in a slot is replaced.
void crew_create(player_state& ps);
// Sets the record up for a new career of the profile slot.
void career_setup(player_state& ps, int16_t profile_slot);
// Puts crew member crew_index into the compartment (when it exists) on
// the duty.
void crew_move_to(player_state& ps, int crew_index, int16_t compartment, int16_t duty);
// The mission-name prefix of a career code: "cmdr", "psp", "efp", "sfm",
// "mrn" for the marines 3-8, empty otherwise.
const char* career_prefix(int career);
// Replaces the current record by a new career that keeps the identity
// chosen in the front end.
void player_create();
// Copies the profile into the configuration keys and saves the
// configuration file; nothing without a record.
void profile_to_config();
// The pilot creation screen's starting race, caste and career.
inline constexpr int16_t kStartRace = 1, kStartCaste = 2, kStartCareer = 2;
// A new career for the pilot those keys describe (what profile_to_config
// wrote): false, and the record untouched, without a craft ("AssetModel").
bool profile_from_config();
