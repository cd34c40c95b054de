// Decisions of computer-controlled objects: once per AI period each picks its
// target and tactic; the tactical movement carries them out every step.
#pragma once
#include <cstdint>

struct dynamic;

// Diagnostic switch of the debug menu: objects make no contact reports.
extern bool diag_disable_object_tracking;

// One decision of an object that is not a person, and of a person.
void craft_ai(dynamic* d);
void fp_ai(dynamic* d);

// The nearest object d may attack, measured from centre; range 0 means no
// limit; flags bit 2 keeps only objects whose target is centre, bit 4 only
// those whose target is d.
dynamic* find_nearest_hostile(dynamic* d, dynamic* centre, double range, int flags);
// Whether d can engage other at that distance (metres).
bool can_attack(dynamic* d, dynamic* other, double distance);
bool can_target(const dynamic* d);
// Whether d's search order admits other.
bool order_allows_target(const dynamic* d, const dynamic* other);

// Retreats: flee (home, else out of the region), break off to the mothership,
// leave toward a large body; the hand-over of a leaving leader's wing.
void dynamic_flee(dynamic* d);
void dynamic_break_off(dynamic* d);
void dynamic_leave_via_body(dynamic* d);
void pass_wing_lead(dynamic* d);
// On: the hand-over walks every object of the region instead of asking the
// index of references who follows or is sent after the leader (the
// counterpart of the equality tests).
extern bool wing_lead_by_walking;
dynamic* pick_exit_body(dynamic* d, bool other_exits, bool large_bodies);
// Every object of every region launched by the script id breaks off.
void dyn_recall_wing(int16_t id);

// An idly walking person bumped into something.
void ai_walk_step(dynamic* d);

// Order setters of menus and scripts.
void order_sad(dynamic* d, int region_index, int16_t param);
bool order_recover(dynamic* d, dynamic* other, uint32_t word);
void order_strike(dynamic* d, dynamic* other);
