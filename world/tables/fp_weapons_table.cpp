/*
 * Reads WEAPON blocks into gear_items and maps item names to item types. Parse passes each block
 * to parse_weapon, which takes its DESC, MODE and SOUND entries in turn, reading tokens through a
 * pointer that moves along. The records gather in a local vector that replaces gear_items at the
 * end. The name lookup uses only constants, so the gear parser can call it whether or not weapons
 * are loaded.
 */
#include "world/tables/fp_weapons_table.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "world/tables/table_file.h"

std::vector<gear_item> gear_items;

namespace {

// Item types 290 to 344, in order.
const char* const kFirstPersonNames[] = {
    "ITM_FPI_ARMOR_KEV", "ITM_FPI_ARMOR_HVY", "ITM_FPI_ARMOR_MED", "ITM_FPI_ARMOR_LGT",
    "ITM_FPI_BACKPACK", "ITM_FPI_DIE", "ITM_FPI_JETPACK", "ITM_FPI_PSU", "ITM_FPI_PSS", "ITM_FPI_PRL",
    "ITM_FPI_TDU", "ITM_FPI_WDU", "ITM_FPW_AMMO_DUC", "ITM_FPW_AMMO_DUC2", "ITM_FPW_AMMO_DUC3",
    "ITM_FPW_AMMO_DUC4", "ITM_FPW_AMMO_DUPE", "ITM_FPW_AMMO_DUPE2", "ITM_FPW_AMMO_DUPE3",
    "ITM_FPW_AMMO_T1CLIP", "ITM_FPW_AMMO_T2CLIP", "ITM_FPW_AMMO_T3CLIP", "ITM_FPW_AMMO_HD4SG",
    "ITM_FPW_AMMO_GPSS", "ITM_FPW_AMMO_LR12", "ITM_FPW_AMMO_GPR", "ITM_FPW_WRISTLASER",
    "ITM_FPW_SCAT1_PISTOL", "ITM_FPW_SCAT2_PISTOL", "ITM_FPW_M310_PISTOL", "ITM_FPW_SP911_PISTOL",
    "ITM_FPW_ZS10_RIFLE", "ITM_FPW_ZS12_RIFLE", "ITM_FPW_FG45_RIFLE", "ITM_FPW_BMP9_RIFLE",
    "ITM_FPW_DTR4A_RIFLE", "ITM_FPW_PL12_RIFLE", "ITM_FPW_HD4SG_SHOTGUN", "ITM_FPW_RT41_SHOTGUN",
    "ITM_FPW_HK900_SHOTGUN", "ITM_FPW_LR12_LAUNCHER", "ITM_FPW_KLMP_LAUNCHER", "ITM_FPW_GLE22_LAUNCHER",
    "ITM_FPW_A9MAG_LAUNCHER", "ITM_FPW_SABRE_RIFLE", "ITM_FPW_GRENADES_F", "ITM_FPW_GRENADES_S",
    "ITM_FPW_GRENADES_P", "ITM_FPW_GRENADES_B", "ITM_FPW_APM", "ITM_FPW_HORNET_LAUNCHER",
    "ITM_FPW_GPMG_MACH_GUN", "ITM_FPW_PX42_MACH_GUN", "ITM_FPW_TL22_RIFLE", "ITM_FPW_XN32_RIFLE",
};
// A name's position is its item type less 290, so inserting or moving a name shifts the types
// after it. This check catches a changed count, not a changed order.
static_assert(sizeof kFirstPersonNames / sizeof kFirstPersonNames[0] == 55);

// Moves the caller's position past the token it reads; a token that does not start with a number
// gives 0, as atoi does.
int token_int(const char** pos) {
    char token[32];
    read_token_at(pos, token);
    return std::atoi(token);
}

float token_float(const char** pos) {
    char token[32];
    read_token_at(pos, token);
    return static_cast<float>(std::atof(token));
}

int token_itm(const char** pos) {
    char token[32];
    read_token_at(pos, token);
    return itm_name_to_type(token);
}

gear_item parse_weapon(const char* w) {
    // Zeroed, so a block without a DESC, MODE or SOUND entry leaves zeros and empty strings in
    // those fields.
    gear_item item{};
    if (const char* d = Parseable::FindKey(w, "DESC")) {
        read_token_at(&d, item.model);
        item.item_type = token_itm(&d);
        read_token_at(&d, item.suffix_a);
        read_token_at(&d, item.suffix_b);
        item.mode_count = token_int(&d);
    }
    int j = 0;
    for (const char* m = Parseable::FindKey(w, "MODE"); m; ++j) {
        // A fifth MODE block has no place in the record.
        if (j >= 4) break;
        gear_mode& mode = item.modes[j];
        // The helpers all advance m, so these statements must follow the order of the tokens in
        // the block.
        mode.ammo_type = token_itm(&m);
        mode.value_a = token_int(&m);
        mode.value_b = token_float(&m);
        mode.value_c = token_float(&m);
        mode.capacity = token_int(&m);
        mode.value_d = token_float(&m);
        mode.value_e = token_int(&m);
        mode.value_f = token_float(&m);
        read_token_at(&m, mode.name);
        m = Parseable::FindKey(Parseable::NextEntry(m), "MODE");
    }
    // The count comes from DESC, not from the MODE blocks read. A stated 6 is cut to 4, the size
    // of modes, so that a loop up to mode_count stays inside the array.
    if (item.mode_count > 4) item.mode_count = 4;
    if (const char* s = Parseable::FindKey(w, "SOUND"))
        for (auto& sound : item.sounds) read_token_at(&s, sound);
    return item;
}

}  // namespace

int32_t itm_name_to_type(const char* name) {
    if (std::strcmp(name, "-1") == 0) return -1;
    if (strcasecmp(name, "ITM_MEDPAK") == 0) return 25;
    if (strcasecmp(name, "ITM_NUTRIPAK") == 0) return 26;
    if (strcasecmp(name, "ITM_ARMOR_REPAIR_UNIT") == 0) return 96;
    // "ITM_FPI_JETPACK" stands at position 6 and gives 296; the last name, at 54, gives 344.
    for (int i = 0; i < 55; ++i)
        if (strcasecmp(name, kFirstPersonNames[i]) == 0) return 290 + i;
    return 0;
}

int ItemMgrParser::Parse(const char* text) {
    std::vector<gear_item> records;
    for (const char* w = FindKey(text, "WEAPON"); w; w = FindKey(NextEntry(w), "WEAPON"))
        records.push_back(parse_weapon(w));
    gear_items = std::move(records);
    return 0;
}

int32_t itemmgr_ini_load(const char* file_name) {
    ItemMgrParser parser;
    return block_file_read(file_name, "ItemMgr.INI", [&parser](const char* text) { parser.Parse(text); });
}

void gear_items_free() { gear_items.clear(); }
