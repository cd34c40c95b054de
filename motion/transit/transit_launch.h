// Launching the player's craft from their bays (and the player's person out
// of a craft), and leaving craft: boarding on foot, crew put down on a
// planet surface, self-destruct.
#pragma once

struct player_ship;
struct region;

inline constexpr int kLastCraftSlot = 48;  // fighters 1-16, shuttles 17-32, ground vehicles 33-48
inline constexpr int kFirstFighterSlot = 1;
inline constexpr int kFirstShuttleSlot = 17;
inline constexpr int kFirstVehicleSlot = 33;
inline constexpr int kFirstOtherSlot = 49;

// Bay states the launch reads.
inline constexpr int kBayStateReady = 6;
inline constexpr int kBayStateOut = 10;

// Brings the record to life beside its launcher (in its region, or the one
// given); true when launched.
bool transit_launch(player_ship* record, player_ship* launcher, region* r);
// A launch from the carrier's bays (number 0-15), stolen craft included.
void transit_launch_fighter(int n);
void transit_launch_shuttle(int n);
// The first-person eye offset of the person record from the commander's model.
void transit_set_eye_offset(player_ship* person);
// The player on foot boards the selected craft.
void transit_board_craft();
// Puts the craft's crew down on the planet surface; `mark` goes into the crew map.
void transit_disembark_crew(int mark, player_ship* craft);
// Self-destruct of the player's craft; without confirm only whether it would act.
bool transit_self_destruct(bool confirm);
