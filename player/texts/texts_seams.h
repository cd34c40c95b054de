// What the player's texts and voices need of subsystems built above the
// player object: the multiplayer player table (owner labels, chat senders,
// the local client's slot) and the crews' shift rotation. Each is installed
// by its owner; until then the defaults below stand.
#pragma once
#include <cstddef>

struct dynamic;

// `mp_craft_owner_label`: the player who holds the object; null for none. Default: none.
extern const char* (*seam_mp_owner_label)(const dynamic* d);
// A client slot's race/caste text and player name. Defaults: empty texts.
extern void (*seam_mp_sender_race_caste)(int slot, char* out, size_t size);
extern void (*seam_mp_sender_name)(int slot, char* out, size_t size);
// A client slot's race and caste codes; false for a slot not in use. Default: false.
extern bool (*seam_mp_sender_codes)(int slot, int* race, int* caste);
// The client slot of this machine's own player; -1 when it has none. Default: -1.
extern int (*seam_mp_own_slot)();

// The shift rotation of the marines, medics or engineers that their officers
// run (crew rotation). Default: nothing.
enum : int { kRotationMarines = 0, kRotationMedics = 1, kRotationEngineers = 2 };
extern void (*seam_crew_rotation)(int group);

// `hud_draw_bar` (x0, y0, x1, y1, percent, number, style, ticks,
// show_number, text, solid): a horizontal gauge of the HUD. Default: nothing.
extern void (*seam_hud_draw_bar)(int x0, int y0, int x1, int y1, int percent, int number, int style, bool ticks,
                                 bool show_number, const char* text, bool solid);

// Puts every hook back to its default.
void texts_seams_reset();
// Names of the hooks still at their defaults.
const char* const* texts_seams_missing(int* count);
