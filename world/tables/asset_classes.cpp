/*
 * Reads the asset classes from ASSETS.INI and answers lookups on them. assets_ini_load works in
 * two passes: AssetManager::Parse makes one AssetClass per CLASS block, and ResolveCrafts then
 * turns the craft rows into class pointers. The second pass must wait for the first, because a row
 * may name a class that comes later in the text. The manager owns the classes, so its Clear, which
 * a new Parse also runs, invalidates pointers handed out earlier.
 */
#include "world/tables/asset_classes.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/paths.h"
#include "world/tables/table_file.h"
#include "world/tables/tables_seams.h"

AssetManager asset_manager;

// The position is the power kind, and PowerIndex matches these texts against the names in the
// POWER entries, ignoring case.
const char* const kPowerKindNames[kPowerKindCount] = {
    "solar reactor", "main life support", "auxiliary life support", "engine", "tactical systems",
    "communication", "navigation systems", "weapon systems", "shield control", "ion disruptor array",
    "primary turret array", "secondary turret array", "auxiliary turret array", "cloaking system",
    "launch control", "central charging unit", "transporter control", "tractor beam", "cloning module",
};

namespace {

// The position is the slot in AssetClass::crew; Parse relies on Officer being 0, Pilot 1 and
// Marine 5.
const char* const kCrewKinds[8] = {"Officer", "Pilot", "Syseng", "Flteng", "Medic", "Marine", "Guest", "Prisoner"};
const char* const kOfficerCodes[8] = {"CE", "FO", "CMO", "NO", "CO", "MO", "RE", "TO"};
const char* const kPilotNames[8] = {"Scorpion", "Nightwing", "Hellraiser", "Roamer", "Lace", "Rogue", "Shadow", "Starfire"};

int index_in(const char* const* names, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (strcasecmp(names[i], name) == 0) return i;
    return -1;
}

// Every token of the file but the four names has at most 255 characters.
struct token_reader {
    const char* pos;
    char token[256];

    // False for an empty token (the end of a list).
    bool next() { return read_token_at(&pos, token) > 0; }
    // Text that is not a number reads as 0, as atoi does.
    int32_t number() {
        next();
        return std::atoi(token);
    }
};

// Appends to the list, so a caller that wants a fresh one clears it first; a null block leaves the
// list as it was.
void read_number_list(const char* block, std::vector<int32_t>& list) {
    if (!block) return;
    token_reader r{block, {}};
    while (r.next()) list.push_back(std::atoi(r.token));
}

}  // namespace

int crew_kind_index(const char* name) { return index_in(kCrewKinds, 8, name); }
int officer_code_index(const char* name) { return index_in(kOfficerCodes, 8, name); }
int pilot_name_index(const char* name) { return index_in(kPilotNames, 8, name); }

AssetClass::AssetClass()
    : kind{}, text2{}, text3{}, name{}, flag(0), marines(7, 0), crew{},
      cargo_bays(0), cargo_capacity(0), weapon_bays(0), weapon_capacity(0) {
    // A fuel kind that no FUEL entry sets keeps -1.
    for (int i = 0; i < 4; ++i) fuel_a[i] = fuel_b[i] = -1;
}

int AssetClass::Parse(const char* text) {
    // These lists start empty on each parse. The loadout, upgrades, marines, crew and fuel are
    // replaced just where their key appears, and otherwise keep their former values.
    shuttle_classes.clear();
    fighter_classes.clear();
    vehicle_classes.clear();
    shuttle_rows.clear();
    fighter_rows.clear();
    vehicle_rows.clear();
    excluded_locations.clear();
    excluded_systems.clear();
    excluded_items.clear();
    power.clear();
    officers.clear();
    pilots.clear();

    if (const char* b = FindKey(text, "ASSET")) {
        read_token_at(&b, kind);
        read_token_at(&b, text2);
        read_token_at(&b, text3);
        read_token_at(&b, name);
        char token[256];
        read_token_at(&b, token);
        flag = token[0] == '1';
    }
    if (const char* b = FindKey(text, "CARGOBAY")) {
        token_reader r{b, {}};
        cargo_bays = r.number();
        cargo_capacity = r.number();
    }
    if (const char* b = FindKey(text, "WEAPONBAY")) {
        token_reader r{b, {}};
        weapon_bays = r.number();
        weapon_capacity = r.number();
    }
    for (const char* b = FindKey(text, "FUEL"); b; b = FindKey(NextEntry(b), "FUEL")) {
        token_reader r{b, {}};
        r.next();
        // A name other than these three goes to slot 0, so with several such entries the last one
        // wins.
        const int k = strcasecmp(r.token, "reactor") == 0 ? 1
                      : strcasecmp(r.token, "cloak") == 0 ? 2
                      : strcasecmp(r.token, "shield") == 0 ? 3
                                                           : 0;
        fuel_a[k] = r.number();
        fuel_b[k] = r.number();
    }
    for (const char* b = FindKey(text, "POWER"); b; b = FindKey(NextEntry(b), "POWER")) {
        token_reader r{b, {}};
        r.next();
        asset_power entry;
        entry.name = r.token;
        // The text gives the maximum before the minimum.
        entry.maximum = r.number();
        entry.minimum = r.number();
        power.push_back(std::move(entry));
    }
    for (const char* b = FindKey(text, "CREW"); b; b = FindKey(NextEntry(b), "CREW")) {
        token_reader r{b, {}};
        r.next();
        const int k = crew_kind_index(r.token);
        // A crew kind outside the eight has no slot.
        if (k < 0) continue;
        crew[k].count = r.number();
        crew[k].second = r.number();
        // Officer and pilot entries go on with one name per head. An unknown name is stored as -1,
        // so the names after it keep their positions.
        if (k == 0 || k == 1) {
            // The count comes from the file: read no further than the block's tokens.
            for (int i = 0; i < crew[k].count && r.next(); ++i)
                (k == 0 ? officers : pilots).push_back(k == 0 ? officer_code_index(r.token) : pilot_name_index(r.token));
        } else if (k == 5) {
            marines.clear();
            for (int i = 0; i < 7; ++i) marines.push_back(r.number());
        }
    }
    if (const char* b = FindKey(text, "LEXCLUDE")) {
        token_reader r{b, {}};
        // Unlike officers and pilots, unknown location names are dropped, as are unknown systems
        // below.
        while (r.next())
            if (const int i = tables_seams::location_name_index(r.token); i >= 0) excluded_locations.push_back(i);
    }
    if (const char* b = FindKey(text, "SEXCLUDE")) {
        token_reader r{b, {}};
        while (r.next())
            if (const int i = tables_seams::system_name_index(r.token); i >= 0) excluded_systems.push_back(i);
    }
    read_number_list(FindKey(text, "IEXCLUDE"), excluded_items);
    if (const char* b = FindKey(text, "LOADOUT")) {
        // A short list leaves the rest of the ten slots at 0, which LoadoutItem returns as they
        // are.
        loadout.assign(10, 0);
        token_reader r{b, {}};
        for (int i = 0; i < 10 && r.next(); ++i) loadout[i] = std::atoi(r.token);
    }
    const char* const upgrade_keys[4] = {"RUPGRADE", "EUPGRADE", "AUPGRADE", "SUPGRADE"};
    for (int u = 0; u < 4; ++u) {
        if (const char* b = FindKey(text, upgrade_keys[u])) {
            upgrades[u].clear();
            read_number_list(b, upgrades[u]);
        }
    }
    for (const char* b = FindKey(text, "CRAFTS"); b; b = FindKey(NextEntry(b), "CRAFTS")) {
        token_reader r{b, {}};
        asset_craft_row row;
        r.next();
        row.kind = r.token;
        r.next();
        row.name2 = r.token;
        r.next();
        row.name3 = r.token;
        // Reads past a number that is not kept; without it the count would come from the wrong
        // field.
        r.number();
        const int count = r.number();
        // Close air craft share the fighter rows, and a kind not named here is skipped. The row is
        // stored once per craft, so a count of 3 gives three equal rows.
        std::vector<asset_craft_row>* rows = platform::iequals(row.kind, "shuttle") ? &shuttle_rows
                                             : platform::iequals(row.kind, "fighter") || platform::iequals(row.kind, "close air")
                                                 ? &fighter_rows
                                             : platform::iequals(row.kind, "gv") ? &vehicle_rows
                                                                                 : nullptr;
        // Sixteen bays of each kind exist; a larger count would name bays that do not.
        if (rows)
            for (int i = 0; i < count && i < 16; ++i) rows->push_back(row);
    }
    return 0;
}

void AssetClass::ResolveCrafts(const AssetManager& manager) {
    // A row without a matching class still adds a null, so later crafts keep their places; readers
    // must expect null.
    for (const auto& row : fighter_rows) fighter_classes.push_back(manager.FindCraftClass(row));
    for (const auto& row : shuttle_rows) shuttle_classes.push_back(manager.FindCraftClass(row));
    for (const auto& row : vehicle_rows) vehicle_classes.push_back(manager.FindCraftClass(row));
    // Emptied so that a second call does not add the same crafts again.
    fighter_rows.clear();
    shuttle_rows.clear();
    vehicle_rows.clear();
    // Bays without a craft are marked as excluded. With 14 fighters, i = 14 and 15 add locations
    // 73, 47, 74 and 48 and systems 48 and 49; with 2 shuttles, locations 77 to 90 are added.
    for (int i = 0; i < 16; ++i) {
        if (i >= GetFighterCount()) {
            excluded_locations.push_back(59 + i);
            excluded_locations.push_back(33 + i);
            excluded_systems.push_back(34 + i);
        }
        if (i >= GetShuttleCount()) excluded_locations.push_back(75 + i);
        if (i >= GetVehicleCount()) excluded_locations.push_back(91 + i);
    }
}

// The reference may point into the power list, so it must not be kept across another Parse.
const asset_power& AssetClass::FindPower(int kind) const {
    static const asset_power none;
    const int i = PowerIndex(kind);
    return i < static_cast<int>(power.size()) ? power[i] : none;
}

// Gives the entry's position in the file's list, not the kind: if the entries are engine and
// navigation systems, kind 3 gives 0 and kind 6 gives 1. kPowerKindCount means not found.
int AssetClass::PowerIndex(int kind) const {
    if (kind < 0 || kind >= kPowerKindCount) return kPowerKindCount;
    for (size_t i = 0; i < power.size(); ++i)
        if (platform::iequals(power[i].name, kPowerKindNames[kind])) return static_cast<int>(i);
    return kPowerKindCount;
}

AssetManager::~AssetManager() { Clear(); }

void AssetManager::Clear() {
    for (AssetClass* c : classes) delete c;
    classes.clear();
    count = 0;
}

int AssetManager::Parse(const char* text) {
    Clear();
    for (const char* c = FindKey(text, "CLASS"); c; c = FindKey(NextEntry(c), "CLASS")) {
        auto* asset = new AssetClass;
        // Listed before it is parsed, so the manager already owns it and Clear will free it.
        classes.push_back(asset);
        asset->Parse(c);
        ++count;
    }
    return 0;
}

const AssetClass* AssetManager::GetClass(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return classes[index];
}

const AssetClass* asset_class_by_name(const char* name) {
    if (!name) return nullptr;
    // The first class with the name wins; no match gives null, as a null name does.
    for (const AssetClass* c : asset_manager.classes)
        if (c && strcasecmp(c->name, name) == 0) return c;
    return nullptr;
}

// Decided by absence from the excluded systems alone, so an id that no table knows also counts as
// present.
bool AssetClass::HasUpgrade(int32_t id) const {
    for (int32_t excluded : excluded_systems)
        if (excluded == id) return false;
    return true;
}

int16_t AssetClass::LoadoutItem(int i) const {
    // 9999 stands for no such slot, which covers a class without a LOADOUT entry; it differs from
    // the 0 of a slot left unfilled.
    return i >= 0 && i < static_cast<int>(loadout.size()) ? static_cast<int16_t>(loadout[i]) : int16_t{9999};
}

// Kind, second text and name must all match, ignoring case; the first such class in file order is
// taken.
const AssetClass* AssetManager::FindCraftClass(const asset_craft_row& row) const {
    for (const AssetClass* c : classes)
        if (platform::iequals(c->kind, row.kind) && platform::iequals(c->text2, row.name2) &&
            platform::iequals(c->name, row.name3))
            return c;
    return nullptr;
}

int32_t assets_ini_load(const char* file_name) {
    return block_file_read(file_name, "ASSETS.INI", [](const char* text) {
        asset_manager.Parse(text);
        for (AssetClass* c : asset_manager.classes) c->ResolveCrafts(asset_manager);
    });
}
