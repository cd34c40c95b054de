// What the bay operations of the four craft kinds share: the compartments
// and systems they touch, who is assigned where, the refusal texts and the
// tactical officer's reports.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "player/player_state.h"

class LOCATION;
class PERSON_CLASS;

namespace bay_ops {

// Compartments.
inline constexpr int16_t kFlightDeckRoom = 32;
inline constexpr int16_t kFirstFcBayRoom = 33;
inline constexpr int16_t kShuttleBayRoom = 53;
inline constexpr int16_t kFirstFighterRoom = 59;
inline constexpr int16_t kFirstShuttleRoom = 75;
inline constexpr int16_t kFirstVehicleRoom = 91;
inline constexpr int16_t kLastCraftRoom = 106;

// Carrier systems.
inline constexpr int kSysFcCharger1 = 32;
inline constexpr int kSysFcCharger2 = 33;
inline constexpr int kSysFirstFcBay = 34;
inline constexpr int kSysFlightDeck = 55;
inline constexpr int kSysAuxCharger = 57;
inline constexpr int kSysShuttleBay = 58;
inline constexpr int kPowerLaunchControl = 14;

// Duty codes of the craft.
inline constexpr int16_t kDutyFcPilot = 745;    // + fighter
inline constexpr int16_t kDutyFcCopilot = 761;  // + fighter
inline constexpr int16_t kDutyFcPod = 777;      // + fighter: ejected
inline constexpr int16_t kDutyFcReadying = 793; // + fighter: flight engineer
inline constexpr int16_t kDutyScCrew = 842;     // + shuttle
inline constexpr int16_t kDutySearching = 858;
inline constexpr int16_t kDutyScHijack = 863;   // + shuttle
inline constexpr int16_t kDutyOcCrew = 883;     // + ATV

inline constexpr int kCommanderPilot = 253;
inline constexpr int kNone = 255;
inline constexpr int kFirstPilot = 9;
inline constexpr int kPilots = 8;
inline constexpr int kFirstFlightEngineer = 37;
inline constexpr int kFlightEngineers = 20;

bool system_down(const ::system_record& s);
bool launch_control_powered(player_state& ps);

// Current duty or one of the two queued ones.
bool assigned_to(const PERSON_CLASS& p, int16_t duty);
bool in_room(const PERSON_CLASS& p, int16_t room);
// Every crew member standing in the compartment dies; the kill does not spread.
void kill_everyone_in(player_state& ps, int16_t room);

// Links two compartments both ways, once; and the reverse.
void link_rooms(player_state& ps, int16_t a, int16_t b);
void unlink_rooms(player_state& ps, int16_t a, int16_t b);
void attach_systems(player_state& ps, int16_t room, ::system_record* systems, int count);
void detach_systems(player_state& ps, int16_t room, ::system_record* systems, int count);

// Every system under repair (status 4) that nobody works on is suspended;
// whether any system is still under repair.
bool suspend_idle_repairs(player_state& ps, ::system_record* systems, int count);
// The latest repair end among the systems, 0 when none is being repaired,
// one less while the tick is in its phases 1 and 2.
uint32_t repair_end(player_state& ps, ::system_record* systems, int count);

// Fighter a's charger: the first for fighters 0, 1, 4, 5, 8, 9, 12, 13.
int fighter_charger(int fighter);
// Frees the FC bay holding the fighter (its links and systems) and sends its
// flight engineers back on station.
void free_fc_bay(player_state& ps, int fighter);

// Into and out of the SHUTTLE LAUNCH BAY: the craft's compartment linked
// with the bay's, its systems listed there. A shuttle leaves with its ATV.
void admit_shuttle(player_state& ps, int shuttle);
void admit_vehicle(player_state& ps, int vehicle);
void withdraw_shuttle(player_state& ps, int shuttle);
void withdraw_vehicle(player_state& ps, int vehicle);

// Each cargo count above 0 loses a random share: g + [0, g] percent, g a
// third of the hit.
void lose_cargo_share(int16_t* counts, int n, int amount);

// The tactical officer's report (only while on station; spoken every time).
void tactical_report(const player_state& ps, int row);

// A refusal text, formatted into the operation's own buffer.
const char* refuse(char (&buffer)[160], const char* format, ...);
const char* tr(const char* key);

}  // namespace bay_ops
