// What an object sees: its contact list (the nearest objects it could engage,
// nearest first), the targets of its turrets chosen from that list, and what
// the object does about it: the player's wing reports, stations and carriers
// answer attacks from their bays, idle persons take cover.
#pragma once

struct dynamic;

// Gap distance a free entry of the contact list stands at.
inline constexpr double kContactGapNone = 1073741824.0;

// Rebuilds the contact list and the turret targets.
void assign_turret_targets(dynamic* d);
// The contact list, turret targets, reports and responses, then the mission
// script's contact searches.
void report_contacts(dynamic* d);
