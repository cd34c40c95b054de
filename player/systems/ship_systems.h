// The carrier's systems by number, and what their power, damage and repair
// code shares: the officers' reports and the module chosen for installation.
#pragma once
#include <cstdint>

struct player_state;
struct system_record;

// A system record's service kind.
enum : int16_t { kServiceRepair = 1, kServiceReplace = 2, kServiceInstall = 3 };

// Carrier systems (component_index 0-64) that the code names.
enum : int {
    kSysAuxLifeSupport = 5,
    kSysOperations = 7,
    kSysMainLifeSupport = 14,
    kSysMedibay = 17,
    kSysResearchLab = 18,
    kSysCargoBay1 = 21,
    kSysCargoBay2 = 22,
    kSysCloningModule = 23,
    kSysWeaponsPod1 = 25,
    kSysMineLaunchBay = 26,
    kSysWeaponsPod2 = 28,
    kSysProbeLaunchBay = 30,
    kSysEngineering = 31,
    kSysFcBay1 = 34,
    kSysFcBay16 = 49,
    kSysReactorCooling = 50,
    kSysReactor = 51,
    kSysAuxReactor = 53,
    kSysReactorCore = 54,
    kSysShuttleLaunchBay = 58,
    kSysTroopDeploymentBay = 60,
    kSysHull = 63,
    kSysShield = 64,
};

// A system is down below this integrity.
inline constexpr int kSystemDownBelow = 15;

// Duty codes of the system engineers beyond repairs (0-736).
inline constexpr int kDutyDecontaminate = 738;  // + radiation zone 0-3

// The module entry picked on the logistics computer, installed by a service of kind 3.
extern uint8_t chosen_module;

bool system_below_90(const system_record& s);

// The officer (crew_index) speaks the row once, and only while on station.
void announce_on_station(const player_state& ps, int officer, int row);
