// What the HUD, the hot zones, the keys, the weapons and the launches ask
// about a craft of the player's side: its asset class, what it is fitted
// with, whether it may fire, power for a consumer, integrity and strength.
// A class is fitted with a system unless its exclusion list names it;
// systems are numbered within their kind's list (carrier 0-64, fighter 0-15,
// shuttle 0-11, ground vehicle 0-13).
#pragma once
#include <cstdint>

class AssetClass;
struct dynamic;
struct player_ship;

// Carrier systems the checks read.
enum : int {
    kSysBridge = 1,  // the helm
    kSysNavitron = 2,
    kSysTacticalComputer = 12,
    kSysWeaponsComputer = 13,
    kSysCloak = 20,
    kSysIonDisruptor = 24,
    kSysWeaponsPod1 = 25,
    kSysMineBay = 26,
    kSysPrimaryTurrets = 27,
    kSysWeaponsPod2 = 28,
    kSysCooling = 50,
    kSysReactorMain = 51,
    kSysEngineMain = 52,
    kSysReactorCore = 54,
    kSysSecondaryTurrets = 61,
    kSysAuxiliaryTurrets = 62,
};
// Fighter and ground vehicle systems.
enum : int { kFcDisruptor = 2, kFcWeapons = 5, kFcGun = 11, kOcWeapons = 4, kOcGun = 8 };

// The player's carrier class (the player object's cached lookup); null
// without one.
const AssetClass* current_asset_class();
// Entry i of a class's fighter class list; null outside it.
const AssetClass* asset_fc_class(const AssetClass* c, int i);
// The class that fits a craft: bay 15 of each kind may have its own, a bay
// craft of the carrier in the world takes its entry of the carrier's lists,
// anything else the player's class.
const AssetClass* craft_asset_class(const player_ship* craft);
bool class_has_system(const AssetClass* c, int system);
// The craft name of bay i's class ("" when none).
const char* fc_asset_name(int bay);
const char* sc_asset_name(int bay);
const char* oc_asset_name(int bay);

bool carrier_has_cloak(const player_ship* craft);
bool craft_has_gun(const player_ship* craft);
bool carrier_has_turrets(const player_ship* craft);
bool craft_has_weapon_pods(const player_ship* craft);
bool carrier_has_pods_or_mines(const player_ship* craft);
bool craft_can_fire(const dynamic* object);

// True when the craft can spend amount on power kind 0-18; on the carrier the
// kind's allocation is raised from free reactor power when it falls short.
bool craft_need_power(player_ship* craft, int kind, int amount);
// Mean integrity of the fitted systems (100 when none is fitted); the health
// of the player's person on foot.
int craft_average_integrity(const player_ship* craft);
int craft_weapons_integrity(const player_ship* craft);
// The integrity of whatever serves the guns of a bay craft or the carrier.
int craft_gun_integrity(const player_ship* craft);
// The charge a burst spends, 0 when the gun cannot fire now.
int32_t craft_gun_ready(player_ship* craft);
void craft_gun_spend(player_ship* craft, int32_t charge);
// Percent strength of turret array n of the carrier (cycling over the fitted
// arrays); 0 leaves it unable to fire.
int carrier_turret_strength(int n);
// The bonus percent of the carrier's two module choices; 0 unless its drive
// systems are at least 20 percent.
int carrier_module_bonus();
// Skill 0-100 of the crew flying the carrier or one of its bay craft: the
// helm's integrity while the carrier's engine runs above level 4, else a bay
// craft's first system; a full-skill crew without a player object.
int craft_crew_skill(const player_ship* craft);
// Integrity of the craft's "HULL/ARMOR" system record; 100 without one.
int craft_hull_integrity(const player_ship* craft);
