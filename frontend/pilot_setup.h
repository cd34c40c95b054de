// A new pilot from the creation screen's choices: identity, career, the
// craft the pilot starts in, first-person gear, fighter loadout, market,
// starting credits and rank; and the class-code prefix of craft names.
#pragma once
#include <cstddef>
#include <cstdint>

struct player_state;

inline constexpr const char* kSquadWord = "MIRREL";
inline constexpr int kPilotNameMax = 19;
inline constexpr int32_t kExitProfileChanged = 8192;

// The typed name of the creation screen.
extern char pilot_name_buffer[kPilotNameMax + 1];
// Set when a pilot was set up or a profile save restored during a screen.
extern bool profile_changed;
// The configured profile when the profile screen opened.
extern int profile_number_at_open;

// The identity fields from the choices (the career code must be stored).
void pilot_model_files(player_state& ps);
// Refills the commander's kit from the career's gear set (-1: the career
// chosen on the screen); with_ship also sets the ship's fuel and removes
// the asset class's excluded items. Nothing without a player object.
void pilot_gear_apply(int career, bool with_ship);
// Fighter bay 0's loadout slots from the chosen loadout row.
void pilot_loadout_apply(player_state& ps);
// The set-up of the new player object from the choices.
int pilot_setup();
// Exit option, credits for a new pilot (restored false), rank; 1.
int pilot_finish(bool restored);
// Starting credits of a new pilot of the caste: fixed sums, else the pay.
int64_t pilot_start_credits(int caste, uint32_t pay);
// Prefixes the name in place with the caste's class code ("ECV-", "ICV-",
// "UCV-", "VCV-"), replacing a code already there; "none" stays.
char* asset_prefix_name(char* name, size_t size, int caste, int race);
void config_set_mp_asset_name(const char* text);

// Tests: the flags back to their start.
void pilot_setup_reset();
