/*
 * Turns GEAR blocks into careers, each with profiles of six item lists, and copies a profile's
 * counts into a kit array. Parse walks the GEAR and PROFILE blocks while ReadItemList fills the
 * lists. The usual path is to find a career, pick a profile and apply it. The pointers handed out
 * lead into fp_gear_table, which Parse clears, so they must not be kept across a reload.
 */
#include "world/tables/fp_gear_table.h"

#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "world/tables/fp_weapons_table.h"
#include "world/tables/table_file.h"

std::vector<fp_gear_career> fp_gear_table;

namespace {

// A key's position is its index in fp_gear_set::lists and also its turn in fp_gear_apply, so for
// an item type named in both, the ARMOR count replaces the STANDARD one.
const char* const kListKeys[6] = {"STANDARD", "PRIMARY", "SECONDARY", "AUXILIARY", "AMMO", "ARMOR"};

std::string first_token(const char* block) {
    char token[64];
    read_token_at(&block, token);
    return token;
}

}  // namespace

void FPGearParser::ReadItemList(const char* profile, const char* key, std::vector<fp_gear_item>& list) {
    list.clear();
    const char* b = FindKey(profile, key);
    if (!b) return;
    for (const char* i = FindKey(b, "ITEM"); i; i = FindKey(NextEntry(i), "ITEM")) {
        char token[64];
        fp_gear_item item{};
        // Each read moves i past one token, so the five reads must stay in file order: name,
        // value, count, extra, type name.
        read_token_at(&i, token);
        item.name = token;
        read_token_at(&i, token);
        item.value = static_cast<float>(std::atof(token));
        read_token_at(&i, token);
        item.count = std::atoi(token);
        read_token_at(&i, token);
        item.extra = std::atoi(token);
        read_token_at(&i, token);
        item.item_type = itm_name_to_type(token);
        list.push_back(std::move(item));
    }
}

int FPGearParser::Parse(const char* text) {
    fp_gear_table.clear();
    for (const char* g = FindKey(text, "GEAR"); g; g = FindKey(NextEntry(g), "GEAR")) {
        fp_gear_career entry;
        entry.career = first_token(FindKey(g, "CAREER"));
        for (const char* p = FindKey(g, "PROFILE"); p; p = FindKey(NextEntry(p), "PROFILE")) {
            fp_gear_set set;
            set.name = first_token(FindKey(p, "NAME"));
            for (int k = 0; k < 6; ++k) ReadItemList(p, kListKeys[k], set.lists[k]);
            entry.profiles.push_back(std::move(set));
        }
        fp_gear_table.push_back(std::move(entry));
    }
    return 0;
}

int32_t fpgear_ini_load(const char* file_name) {
    FPGearParser parser;
    return block_file_read(file_name, "FPGear.INI", [&parser](const char* text) { parser.Parse(text); });
}

const fp_gear_career* fp_gear_find(const std::string& career) {
    for (const fp_gear_career& entry : fp_gear_table)
        if (platform::iequals(entry.career, career)) return &entry;
    return nullptr;
}

const fp_gear_set* fp_gear_profile(const fp_gear_career& career, int i) {
    if (career.profiles.empty()) return nullptr;
    // With three profiles, an index of -1 or 3 gives profile 0.
    return &career.profiles[i >= 0 && i < static_cast<int>(career.profiles.size()) ? i : 0];
}

void fp_gear_apply(const fp_gear_set& set, int16_t* kit, int kit_size) {
    // kit_size counts entries, not bytes, and kit must have room for that many.
    std::memset(kit, 0, sizeof(int16_t) * kit_size);
    for (const auto& list : set.lists)
        for (const fp_gear_item& item : list)
            // "-1" names no kit entry.
            if (item.item_type >= 0 && item.item_type < kit_size) kit[item.item_type] = static_cast<int16_t>(item.count);
}
