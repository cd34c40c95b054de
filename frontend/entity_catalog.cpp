#include "frontend/entity_catalog.h"

#include <cstring>
#include <strings.h>

#include "world/tables/parseable.h"
#include "world/tables/table_file.h"

EntityCatalog entity_catalog;

namespace {

template <typename T>
const T* element(const std::vector<T>& items, int i) {
    return i >= 0 && i < static_cast<int>(items.size()) ? &items[i] : nullptr;
}

template <typename T>
const T* named(const std::vector<T>& items, const char* name) {
    if (!name) return nullptr;
    for (const T& item : items)
        if (strcasecmp(item.name.c_str(), name) == 0) return &item;
    return nullptr;
}

// The single value of the first block of key, cut to the name's length.
std::string read_name(const char* text, const char* key) {
    char name[kEntityNameMax + 1];
    Parseable::ReadToken(Parseable::FindKey(text, key), name);
    return name;
}

// Calls read with the inside of every block of key at the text's top level,
// in file order, at most limit times.
template <typename Read>
void each_block(const char* text, const char* key, int limit, Read read) {
    int n = 0;
    for (const char* block = Parseable::FindKey(text, key); block && n < limit; ++n) {
        read(block);
        block = Parseable::FindKey(Parseable::NextEntry(block), key);
    }
}

// The items of a comma list up to its closing brace, each trimmed of blanks;
// a ";" comments out the rest of its line. At most kEntityTypesMax items.
void read_list(const char* p, std::vector<std::string>& items) {
    std::string item;
    auto take = [&] {
        const size_t first = item.find_first_not_of(" \t");
        if (first != std::string::npos) {
            const size_t last = item.find_last_not_of(" \t");
            if (items.size() < size_t(kEntityTypesMax))
                items.push_back(item.substr(first, std::min(last - first + 1, kEntityTypeMax)));
        }
        item.clear();
    };
    for (; p && *p; ++p) {
        const char c = *p;
        if (c == '}') break;
        if (c == ';') {
            while (p[1] && p[1] != '\n' && p[1] != '\r') ++p;
        } else if (c == ',') {
            take();
        } else if (c == ' ' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) {
            item += c;
        }
    }
    take();
}

}  // namespace

const char* EntityRaceEntry::type(int i) const {
    const std::string* t = element(types, i);
    return t ? t->c_str() : nullptr;
}
const EntityRaceEntry* EntityCareer::race(int i) const { return element(races, i); }
const EntityCareer* EntityCaste::career(int i) const { return element(careers, i); }
const EntityCareer* EntityCaste::find_career(const char* wanted) const { return named(careers, wanted); }
const EntityCaste* EntityCatalog::caste(int i) const { return element(castes, i); }
const EntityCaste* EntityCatalog::find_caste(const char* wanted) const { return named(castes, wanted); }

void entity_read_types(EntityRaceEntry& entry, const char* text) {
    entry.name = Parseable::FindKey(text, "RACE_NAME") ? read_name(text, "RACE_NAME") : "Common";
    if (const char* list = Parseable::FindKey(text, "TYPE")) read_list(list, entry.types);
}

void entity_read_races(EntityCareer& career, const char* text) {
    career.name = read_name(text, "NAME");
    each_block(text, "RACE", kEntityRaceBlocksMax, [&](const char* block) {
        career.races.emplace_back();
        entity_read_types(career.races.back(), block);
    });
    // The career's own TYPE list, outside its RACE blocks, is the common entry.
    career.races.emplace_back();
    entity_read_types(career.races.back(), text);
}

void entity_read_careers(EntityCaste& caste, const char* text) {
    caste.name = read_name(text, "NAME");
    each_block(text, "CAREER", kEntityCareersMax, [&](const char* block) {
        caste.careers.emplace_back();
        entity_read_races(caste.careers.back(), block);
    });
}

void entity_read_castes(EntityCatalog& catalog, const char* text) {
    each_block(text, "CASTE", kEntityCastesMax, [&](const char* block) {
        catalog.castes.emplace_back();
        entity_read_careers(catalog.castes.back(), block);
    });
}

int entity_catalog_load(const char* file_name) {
    return block_file_read(file_name, "ENTITY.INI", [](const char* text) { entity_read_castes(entity_catalog, text); });
}
