// The asset classes of "assets.ini": every class of ship the player's side
// commands or carries, with its bays, fuel, power, crew, exclusions,
// loadout, upgrades and carried craft. Read once at start-up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/tables/parseable.h"

class AssetManager;

struct asset_craft_row {
    std::string kind, name2, name3;
};

struct asset_power {
    std::string name;
    int32_t minimum = 0;
    int32_t maximum = 0;
};

struct asset_crew {
    int32_t count = 0;
    int32_t second = 0;
};

inline constexpr int kPowerKindCount = 19;

class AssetClass final : public Parseable {
public:
    AssetClass();
    virtual int Parse(const char* text);

    // Turns the craft rows into class pointers and excludes the compartments
    // and systems of the bays the class does not have.
    void ResolveCrafts(const AssetManager& manager);
    // The power entry of a consumer kind (0-18), or an empty entry.
    const asset_power& FindPower(int kind) const;
    // Its position in the power list; 19 when none.
    int PowerIndex(int kind) const;

    int GetShuttleCount() const { return static_cast<int>(shuttle_classes.size()); }
    int GetFighterCount() const { return static_cast<int>(fighter_classes.size()); }
    int GetVehicleCount() const { return static_cast<int>(vehicle_classes.size()); }
    // Whether the class has the system of that id (its SEXCLUDE list does
    // not name it); the loadout's entry i, 9999 (empty) past its end.
    bool HasUpgrade(int32_t id) const;
    bool HasLoadout() const { return !loadout.empty(); }
    int16_t LoadoutItem(int i) const;

    char kind[32];
    char text2[32];
    char text3[32];
    char name[256];
    uint8_t flag;
    std::vector<const AssetClass*> shuttle_classes;
    std::vector<const AssetClass*> fighter_classes;
    std::vector<const AssetClass*> vehicle_classes;
    std::vector<asset_craft_row> shuttle_rows, fighter_rows, vehicle_rows;
    std::vector<asset_power> power;
    std::vector<int32_t> officers;
    std::vector<int32_t> pilots;
    std::vector<int32_t> marines;
    asset_crew crew[8];
    std::vector<int32_t> excluded_locations;
    std::vector<int32_t> excluded_systems;
    std::vector<int32_t> excluded_items;
    std::vector<int32_t> upgrades[4];  // R, E, A, S
    std::vector<int32_t> loadout;
    int32_t cargo_bays, cargo_capacity;
    int32_t weapon_bays, weapon_capacity;
    int32_t fuel_a[4], fuel_b[4];  // by fuel kind: 0 other, 1 reactor, 2 cloak, 3 shield
};

class AssetManager final : public Parseable {
public:
    AssetManager() = default;
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;
    virtual int Parse(const char* text);

    const AssetClass* GetClass(int index) const;
    const AssetClass* FindCraftClass(const asset_craft_row& row) const;
    int Count() const { return count; }
    void Clear();

    std::vector<AssetClass*> classes;  // owned
    int32_t count = 0;
};

extern AssetManager asset_manager;

// The first class of the asset manager whose name equals the text, without
// regard to case; null when none.
const AssetClass* asset_class_by_name(const char* name);

// -1 missing file, 1 bad signature (logged), 0 parsed and resolved.
int32_t assets_ini_load(const char* file_name);

int crew_kind_index(const char* name);
int officer_code_index(const char* name);
int pilot_name_index(const char* name);
extern const char* const kPowerKindNames[kPowerKindCount];
