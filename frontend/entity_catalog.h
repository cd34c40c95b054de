// The signed "entity.ini": for every caste a new pilot can belong to, its
// careers, and for every career and race the craft types a pilot may take.
// Read once, by the first opening of the pilot creation screen.
#pragma once
#include <string>
#include <vector>

// The file's limits: what lies beyond them is not read.
inline constexpr int kEntityCastesMax = 100;
inline constexpr int kEntityCareersMax = 10;
inline constexpr int kEntityRaceBlocksMax = 100;  // the "Common" entry comes on top
inline constexpr int kEntityTypesMax = 50;
inline constexpr size_t kEntityNameMax = 63;
inline constexpr size_t kEntityTypeMax = 255;

struct EntityRaceEntry {
    std::string name;  // a race name, or "Common"
    std::vector<std::string> types;

    int count() const { return static_cast<int>(types.size()); }
    // Null at or above the count.
    const char* type(int i) const;
};

struct EntityCareer {
    std::string name;
    std::vector<EntityRaceEntry> races;  // the race blocks, then "Common"

    int count() const { return static_cast<int>(races.size()); }
    const EntityRaceEntry* race(int i) const;
};

struct EntityCaste {
    std::string name;
    std::vector<EntityCareer> careers;

    int count() const { return static_cast<int>(careers.size()); }
    const EntityCareer* career(int i) const;
    // The first career of that name, any case; null when none.
    const EntityCareer* find_career(const char* name) const;
};

struct EntityCatalog {
    std::vector<EntityCaste> castes;

    int count() const { return static_cast<int>(castes.size()); }
    const EntityCaste* caste(int i) const;
    const EntityCaste* find_caste(const char* name) const;
    void clear() { castes.clear(); }
};

// The program's catalogue: empty until loaded.
extern EntityCatalog entity_catalog;

// 0 read; -1 the file cannot be opened (nothing logged); 1 its signature
// fails ("File ENTITY.INI authenticity verification failed" logged).
int entity_catalog_load(const char* file_name);

// The readers of one level, each from the text inside its parent's block.
void entity_read_castes(EntityCatalog& catalog, const char* text);
void entity_read_careers(EntityCaste& caste, const char* text);
void entity_read_races(EntityCareer& career, const char* text);
void entity_read_types(EntityRaceEntry& entry, const char* text);
