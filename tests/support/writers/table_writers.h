// Writers for the game data tables in their file forms (fixed-column line
// tables and block files), signed with the default salt, and one complete
// small set of tables for tests and the demo data.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// --- items.ini: fixed columns, 88 characters a line -----------------------
struct item_entry {
    std::string name;
    unsigned price = 0;
    int cargo_bay = 0;
    std::string type_code;  // two letters
    std::string component;
    int volume = 1;
    char index_digit = '1';
    std::string category;
    int default_inventory = 0;
    int maximum_inventory = 0;
};
std::string items_line(const item_entry& item);
// The item lines in order, then a "$" line when end_marker.
std::string items_text(const std::vector<item_entry>& items, bool end_marker = true);

// --- systems.ini: fixed columns of 3-digit numbers ------------------------
struct system_entry {
    int part_count = 0;
    std::array<int, 20> parts{};  // unused slots 999
    int repair_factor = 0;
};
std::string systems_line(const system_entry& row);
std::string systems_text(const std::vector<system_entry>& rows);

// --- navchart.ini ----------------------------------------------------------
struct empire_entry {
    std::string name, species, alliance, location;
    int planets = 0, starstations = 0, starbases = 0;
    std::string image;
    int x = 0, y = 0;
};
struct planet_entry {
    std::string name;
    char type = 'M';
    int v14 = 0, v17 = 0, v20 = 0, v23 = 0;
    std::string tenths = "0.0";  // columns 26-28
    char weather = 'C', temperature = 'T';
    int moons = 0, lifeforms = 0, minerals = 0;
    std::string code_45;
    int n55 = 0, n60 = 0;
};
struct place_entry {
    std::string name;
    bool station = false;
    int tech_level = 0;
    std::string class_code;  // two letters
    int inflation = 0;
    int security = 0;
};
std::string navchart_empire_line(const empire_entry& e);
std::string navchart_planet_line(const planet_entry& p);
std::string navchart_place_line(const place_entry& s);

// --- lbasesmp.ini: head lines in fixed columns, continuation lines ---------
struct base_entry {
    std::string region, name, race, caste, text_1, text_2, text_3;
};
std::string lbasesmp_head_line(const base_entry& b);
std::string lbasesmp_continuation_line(const std::string& t1, const std::string& t2, const std::string& t3);

// --- navdata.ini, soundfx.ini, loadouts.ini --------------------------------
std::string navdata_line(const std::string& name, int number);
std::string soundfx_line(const std::string& voice_word, const std::string& text);
std::string loadouts_line(const std::array<int, 10>& items);

// --- ItemMgr.ini -----------------------------------------------------------
struct weapon_mode_entry {
    std::string ammo = "-1";
    int a = 0;
    float b = 0, c = 0;
    int capacity = 0;
    float d = 0;
    int e = 0;
    float f = 0;
    std::string name;
};
struct weapon_entry {
    std::string model, itm, suffix_a, suffix_b;
    std::vector<weapon_mode_entry> modes;
    std::array<std::string, 6> sounds;
};
std::string itemmgr_block(const weapon_entry& w);

// --- FPGear.ini ------------------------------------------------------------
struct gear_item_entry {
    std::string name;
    float value = 0;
    int count = 0, extra = 0;
    std::string itm;
};
struct gear_profile_entry {
    std::string name;
    // standard, primary, secondary, auxiliary, ammo, armor; an absent list has no block
    std::array<std::vector<gear_item_entry>, 6> lists;
    std::array<bool, 6> absent{};
};
std::string fpgear_block(const std::string& career, const std::vector<gear_profile_entry>& profiles);

// --- assets.ini ------------------------------------------------------------
// One CLASS block: the ASSET line, then the given inner lines as they stand.
std::string assets_class_block(const std::string& kind, const std::string& text2, const std::string& text3,
                               const std::string& name, const std::vector<std::string>& inner_lines);

// --- entity.ini ------------------------------------------------------------
struct entity_race_spec {
    std::string race_name;  // empty: no RACE_NAME block
    std::vector<std::string> types;
};
struct entity_career_spec {
    std::string name;
    std::vector<entity_race_spec> races;
    std::vector<std::string> common_types;  // the career's own TYPE list; none when empty
};
struct entity_caste_spec {
    std::string name;
    std::vector<entity_career_spec> careers;
};
// CASTE blocks with their NAME, CAREER, RACE, RACE_NAME and TYPE blocks.
std::string entity_ini_text(const std::vector<entity_caste_spec>& castes);
// The table set's castes MILITARY and INSURGENT, each with the careers
// COMMANDER, PLANETARY SUPPORT PILOT and ELITE FORCE PILOT (race TERRAN:
// "MEDIUM FIGHTER"; common: "HEAVY FIGHTER").
std::vector<entity_caste_spec> table_set_castes();

// The table set's "assets.ini" text (see write_table_set).
std::string table_set_assets_text();

// Writes content signed with the default salt under dir.
void write_table(const std::filesystem::path& dir, const std::string& file_name, const std::string& content);

// The complete small set: all twelve signed tables of the game's data in dir.
// Systems: 107 rows, parts {999, 83, 128, 10, 11} (4 in use), repair factor 10.
// Items: 462 rows named by table_set_item_name (type 25 "MEDICAL PACK",
// 30 "REPAIR KIT"), price 100 + type, type code "PT" (types 0-99) or "WP",
// maximum inventory 500.
// Star chart: systems "SOL" (planets "TERRA", "LUNA") and "VEGA" (planet
// "VEGA IV"), places "EARTH STATION" (station, TERRA), "ARMSTRONG BASE"
// (base, TERRA), "LUNA DOCK" (station, LUNA), "VEGA OUTPOST" (base, VEGA IV,
// illegal); bases of the same names in that order. Asset classes: the
// carrier "BCV" with its fighter, shuttle and vehicle, and the pilots' craft
// "ZIDOZEDUR" ("FIGHTER", "MEDIUM FIGHTER", "zidozedur.3d": LOADOUT 25, 25,
// 30 and two of item 261, a missile whose class the demo writes; reactor
// fuel 5; item 3 excluded). "entity.ini" of table_set_castes.
void write_table_set(const std::filesystem::path& dir);
inline constexpr int kTableSetPlaces = 4;

}  // namespace test_support
