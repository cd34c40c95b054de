// Care of a person on foot shared by the key actions, the station services
// and the gestures.
#pragma once
#include <vector>

class kvItemMgr;
struct dynamic;

// The person's integrity back to full (its craft record's average for one
// of the player's), and the person enabled.
void fp_restore_integrity(dynamic* d);
// Rounds a mode lacks to its maximum (loaded plus reserve clips); 0 for a
// mode that never runs dry.
int fp_ammo_missing(const kvItemMgr& gear, int slot, int mode);

// The running service step's caption that the cockpit and HUD show (null
// none), and whether the step raises health.
extern const char* fp_service_caption;
extern bool fp_surgery_active;

// The sound files of a service's steps in order (null where a step plays
// none); kind 0 treatment, 2 armour.
std::vector<const char*> fp_service_sounds(int kind);
