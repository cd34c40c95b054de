/*
 * Turns plain entry structs into the text of the game's data tables. Fixed-column tables place
 * each field on a blank line with put, block files nest "KEY {a, b}" lines made by join and block,
 * and the comma-separated lines are concatenated directly. The line and block builders only return
 * strings; write_table alone puts a table on disk, through write_signed_file. write_table_set ties
 * it together with literal sample data whose names, counts and item numbers refer to each other
 * across tables, so a change to one table may need a matching change in another.
 */
#include "tests/support/writers/table_writers.h"

#include <cstdio>

#include "tests/support/writers/item_names.h"
#include "tests/support/writers/signed_file.h"

namespace test_support {

namespace {

// Puts text at a column of a blank-filled line, growing it as needed.
void put(std::string& line, size_t column, const std::string& text) {
    // An empty text still pads the line out to its column, which the base head lines rely on to
    // keep their width.
    if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
    // Overwrites what stands there, so where two fields collide the later put wins. In items_line
    // a price of 12345678 starts at column 23 and loses its last digit to the cargo bay at column
    // 30.
    line.replace(column, text.size(), text);
}

// The format must take exactly one int. "%3d" right-aligns to at least three characters, so 10
// becomes " 10", but 1000 still takes four.
std::string num(int value, const char* format = "%d") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "%g" drops trailing zeros and keeps six significant digits: 2.0f gives "2" and 0.25f gives
// "0.25".
std::string fnum(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string join(const std::vector<std::string>& tokens) {
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i) out += (i ? ", " : "") + tokens[i];
    return out;
}

// "KEY {a, b, c}": the last token touches the brace so the block ends there.
std::string block(const std::string& key, const std::vector<std::string>& tokens) {
    return key + " {" + join(tokens) + "}\n";
}

}  // namespace

// Text fields are cut to their column widths, so a 20-character name ends at column 22, right
// before the price. Numbers are not cut, and an overlong one runs into the next field.
std::string items_line(const item_entry& item) {
    std::string line(88, ' ');
    put(line, 3, item.name.substr(0, 20));
    put(line, 23, num(static_cast<int>(item.price)));
    put(line, 30, num(item.cargo_bay));
    put(line, 36, item.type_code.substr(0, 2));
    put(line, 42, item.component.substr(0, 10));
    put(line, 55, num(item.volume));
    // Set after the volume, which has columns 55 to 59 to itself; a sixth digit would be replaced
    // here.
    line[60] = item.index_digit;
    put(line, 61, item.category.substr(0, 9));
    put(line, 75, num(item.default_inventory));
    put(line, 81, num(item.maximum_inventory));
    // The maximum inventory starts at column 81 and has seven columns. A longer number makes put
    // grow the line, and this cuts it back to 88.
    line.resize(88, ' ');
    return line + "\n";
}

std::string items_text(const std::vector<item_entry>& items, bool end_marker) {
    std::string text = "; items\n";
    for (const auto& item : items) text += items_line(item);
    if (end_marker) text += "$\n";
    return text;
}

std::string systems_line(const system_entry& row) {
    std::string line(92, ' ');
    put(line, 4, num(row.part_count, "%3d"));
    // Each slot is three digits and a blank: slot 2 starts at column 16, and slot 19 at 84, ending
    // one blank before the repair factor at 88.
    for (int k = 0; k < 20; ++k) put(line, 8 + 4 * k, num(row.parts[k], "%3d"));
    put(line, 88, num(row.repair_factor, "%3d"));
    return line + "\n";
}

std::string systems_text(const std::vector<system_entry>& rows) {
    std::string text = "; systems\n";
    for (const auto& row : rows) text += systems_line(row);
    return text;
}

// Fields are told apart by commas alone and nothing is escaped, so a comma inside a name would
// shift the fields after it.
std::string navchart_empire_line(const empire_entry& e) {
    return ":" + e.name + "," + e.species + "," + e.alliance + "," + e.location + "," + num(e.planets) + "," +
           num(e.starstations) + "," + num(e.starbases) + "," + e.image + "," + num(e.x) + "," + num(e.y) + "\n";
}

// The name is not cut: it has room for 11 characters, columns 1 to 11, before the type is set at
// column 12. The line starts 64 wide, so the single-character fields can be set by index whatever
// the length of the texts.
std::string navchart_planet_line(const planet_entry& p) {
    std::string line(64, ' ');
    line[0] = '.';
    put(line, 1, p.name);
    line[12] = p.type;
    put(line, 14, num(p.v14));
    put(line, 17, num(p.v17));
    put(line, 20, num(p.v20));
    put(line, 23, num(p.v23));
    put(line, 26, p.tenths.substr(0, 3));
    line[31] = p.weather;
    line[34] = p.temperature;
    put(line, 36, num(p.moons));
    put(line, 39, num(p.lifeforms));
    put(line, 42, num(p.minerals));
    put(line, 45, p.code_45);
    put(line, 55, num(p.n55));
    put(line, 60, num(p.n60));
    return line + "\n";
}

std::string navchart_place_line(const place_entry& s) {
    std::string line(30, ' ');
    line[0] = ',';
    put(line, 1, s.name.substr(0, 14));
    line[16] = s.station ? 's' : ' ';
    put(line, 19, num(s.tech_level));
    put(line, 21, s.class_code.substr(0, 2));
    put(line, 25, num(s.inflation));
    put(line, 28, num(s.security));
    return line + "\n";
}

// The fields abut with no blank between them, so each is cut to exactly the distance to the next
// column. With all three texts empty the line is still 118 characters long.
std::string lbasesmp_head_line(const base_entry& b) {
    std::string line;
    put(line, 0, b.region.substr(0, 16));
    put(line, 16, b.name.substr(0, 16));
    put(line, 32, b.race.substr(0, 10));
    put(line, 42, b.caste.substr(0, 12));
    put(line, 54, b.text_1.substr(0, 32));
    put(line, 86, b.text_2.substr(0, 32));
    put(line, 118, b.text_3.substr(0, 32));
    return line + "\n";
}

std::string lbasesmp_continuation_line(const std::string& t1, const std::string& t2, const std::string& t3) {
    std::string rest;
    put(rest, 0, t1.substr(0, 32));
    put(rest, 32, t2.substr(0, 32));
    put(rest, 64, t3.substr(0, 32));
    // The leading blank shifts the three texts to columns 1, 33 and 65.
    return " " + rest + "\n";
}

std::string navdata_line(const std::string& name, int number) { return "L," + name + "," + num(number) + "\n"; }

// The text is joined on, not used as a format, so the "%d" in a message reaches the file
// unchanged.
std::string soundfx_line(const std::string& voice_word, const std::string& text) {
    return voice_word + "  \"" + text + "\"\n";
}

std::string loadouts_line(const std::array<int, 10>& items) {
    std::string line;
    for (int i = 0; i < 10; ++i) line += (i ? "," : "") + num(items[i]);
    return line + "\n";
}

std::string itemmgr_block(const weapon_entry& w) {
    std::string text = "WEAPON\n{\n";
    // The last DESC value is the number of MODE blocks that follow, taken from the vector so that
    // the two agree.
    text += "  " + block("DESC", {w.model, w.itm, w.suffix_a, w.suffix_b, num(static_cast<int>(w.modes.size()))});
    for (const auto& m : w.modes)
        text += "  " + block("MODE", {m.ammo, num(m.a), fnum(m.b), fnum(m.c), num(m.capacity), fnum(m.d), num(m.e),
                                      fnum(m.f), m.name});
    // The inner braces hold two iterators and build a vector of all six sounds, so a slot without
    // a sound needs a filler such as the "-" of the medical pack.
    text += "  " + block("SOUND", {w.sounds.begin(), w.sounds.end()});
    return text + "}\n";
}

std::string fpgear_block(const std::string& career, const std::vector<gear_profile_entry>& profiles) {
    // The order must match the indices of lists and absent: lists[1] is written as PRIMARY,
    // lists[4] as AMMO.
    static const char* const keys[6] = {"STANDARD", "PRIMARY", "SECONDARY", "AUXILIARY", "AMMO", "ARMOR"};
    std::string text = "GEAR\n{\n  " + block("CAREER", {career});
    for (const auto& p : profiles) {
        text += "  PROFILE\n  {\n    " + block("NAME", {p.name});
        for (int k = 0; k < 6; ++k) {
            // Only the absent flag drops a block. A list that is merely empty still gets its key
            // with empty braces.
            if (p.absent[k]) continue;
            text += std::string("    ") + keys[k] + "\n    {\n";
            for (const auto& item : p.lists[k])
                text += "      " + block("ITEM", {item.name, fnum(item.value), num(item.count), num(item.extra), item.itm});
            text += "    }\n";
        }
        text += "  }\n";
    }
    return text + "}\n";
}

std::string assets_class_block(const std::string& kind, const std::string& text2, const std::string& text3,
                               const std::string& name, const std::vector<std::string>& inner_lines) {
    std::string text = "CLASS\n{\n  " + block("ASSET", {kind, text2, text3, name, "0"});
    // Each inner line is indented and ended here, so it must be passed without its own newline.
    for (const auto& line : inner_lines) text += "  " + line + "\n";
    return text + "}\n";
}

std::vector<entity_caste_spec> table_set_castes() {
    const entity_career_spec commander{"COMMANDER", {}, {"CARRIER"}};
    const entity_career_spec psp{"PLANETARY SUPPORT PILOT", {}, {"CLOSE AIR"}};
    const entity_career_spec efp{"ELITE FORCE PILOT", {{"TERRAN", {"MEDIUM FIGHTER"}}}, {"HEAVY FIGHTER"}};
    return {{"MILITARY", {commander, psp, efp}}, {"INSURGENT", {commander, psp, efp}}};
}

std::string entity_ini_text(const std::vector<entity_caste_spec>& castes) {
    auto list = [](const std::vector<std::string>& items) {
        std::string text;
        // The separator depends on the text so far, so a leading empty item would get no comma
        // after it.
        for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
        return text;
    };
    std::string text = "; castes, careers and craft types of new pilots\n";
    for (const auto& caste : castes) {
        text += "CASTE\n{\n  NAME { " + caste.name + " }\n";
        for (const auto& career : caste.careers) {
            text += "  CAREER\n  {\n    NAME { " + career.name + " }\n";
            for (const auto& race : career.races) {
                text += "    RACE\n    {\n";
                if (!race.race_name.empty()) text += "      RACE_NAME { " + race.race_name + " }\n";
                text += "      TYPE { " + list(race.types) + " }\n    }\n";
            }
            if (!career.common_types.empty()) text += "    TYPE { " + list(career.common_types) + " }\n";
            text += "  }\n";
        }
        text += "}\n";
    }
    return text;
}

void write_table(const std::filesystem::path& dir, const std::string& file_name, const std::string& content) {
    write_signed_file(dir / file_name, content);
}

std::string table_set_assets_text() {
    std::string assets = "; asset classes\n";
    // Each CRAFTS line repeats the kind, second text and name of one of the small classes added
    // below, so they must be renamed together.
    assets += assets_class_block("carrier", "terran", "BCV", "Battlecruiser",
                                 {"CARGOBAY {2, 5000}", "WEAPONBAY {1, 200}", "FUEL {reactor, 100, 50}",
                                  "POWER {engine, 50, 10}", "CREW {Officer, 2, 0, CE, FO}", "LOADOUT {1, 2, 3}",
                                  "CRAFTS {fighter, terran, Falcon, 0, 4}", "CRAFTS {shuttle, terran, Mule, 0, 2}",
                                  "CRAFTS {gv, terran, Rover, 0, 1}"});
    assets += assets_class_block("fighter", "terran", "FC", "Falcon", {});
    assets += assets_class_block("shuttle", "terran", "SC", "Mule", {});
    assets += assets_class_block("gv", "terran", "OC", "Rover", {});
    // "MEDIUM FIGHTER" is also the TERRAN craft type of the elite pilots in table_set_castes. Five
    // LOADOUT slots hold item numbers, and 9999 fills the rest of the ten.
    assets += assets_class_block("FIGHTER", "MEDIUM FIGHTER", "ZIDOZEDUR", "zidozedur.3d",
                                 {"LOADOUT {25, 25, 30, 261, 261, 9999, 9999, 9999, 9999, 9999}",
                                  "FUEL {reactor, 5, 0}", "IEXCLUDE {3}"});
    return assets;
}

void write_table_set(const std::filesystem::path& dir) {
    std::vector<system_entry> systems(107);
    for (auto& s : systems) {
        s.part_count = 4;
        // Has to come before the single slots are set, as it overwrites the whole row. Slot 0
        // keeps 999, so the part count of 4 covers slots 1 to 4.
        s.parts.fill(999);
        s.parts[1] = 83;
        s.parts[2] = 128;
        s.parts[3] = 10;
        s.parts[4] = 11;
        s.repair_factor = 10;
    }
    write_table(dir, "systems.ini", systems_text(systems));

    std::vector<item_entry> items(462);
    // Item 130, for example, gets price 230, cargo bay 130 % 4 = 2 and type code "WP". The
    // loadouts use numbers up to 261, which lie within these rows.
    for (int i = 0; i < 462; ++i)
        items[i] = {table_set_item_name(i), static_cast<unsigned>(100 + i), i % 4, i < 100 ? "PT" : "WP", "HULL", 1, '1', "PARTS", 10, 500};
    write_table(dir, "items.ini", items_text(items, false));

    // A planet line names no empire and a place line no planet, so the order of lines alone groups
    // them. The empire's three counts must match what follows: "SOL" has 2 planets, 2 stations and
    // 1 base.
    std::string chart = "; star chart\n";
    chart += navchart_empire_line({"SOL", "HUMAN", "EARTHCOM", "CORE", 2, 2, 1, "SOL", 10, 20});
    chart += navchart_planet_line({"TERRA", 'W', 1, 2, 3, 4, "1.5", 'M', 'T', 1, 60, 30, "EARTH", 5, 6});
    chart += navchart_place_line({"EARTH STATION", true, 5, "PT", 0, 0});
    chart += navchart_place_line({"ARMSTRONG BASE", false, 3, "WP", 1, 0});
    chart += navchart_planet_line({"LUNA", 'M', 0, 0, 0, 0, "0.2", 'C', 'C', 0, 0, 80, "MOON", 0, 0});
    chart += navchart_place_line({"LUNA DOCK", true, 2, "PT", 0, 0});
    chart += navchart_empire_line({"VEGA", "GAMMULAN", "INSURGENT", "RIM", 1, 0, 1, "VEGA", -30, 40});
    chart += navchart_planet_line({"VEGA IV", 'B', 0, 0, 0, 0, "3.4", 'V', 'H', 2, 90, 10, "VEGA", 0, 0});
    chart += navchart_place_line({"VEGA OUTPOST", false, 1, "WP", 2, 1});
    chart += "$\n";
    write_table(dir, "navchart.ini", chart);

    write_table(dir, "navdata.ini",
                ": locations\n" + navdata_line("ALPHA POINT", 1) + navdata_line("BETA RIDGE", 2) + "$\n");
    write_table(dir, "soundfx.ini",
                "! officer messages\n" + soundfx_line("MSG00.WAV", "all systems nominal") +
                    soundfx_line("MSG01.WAV", "contact at %d") + "$\n");

    // One base for each place of the star chart, with the same name and in the same order.
    std::string bases = "; bases\n";
    bases += lbasesmp_head_line({"SOLREGION", "EARTH STATION", "TERRAN", "EARTHCOM", "ORBITAL", "", ""});
    bases += lbasesmp_head_line({"TERRAZ", "ARMSTRONG BASE", "TERRAN", "MILITARY", "SURFACE", "", ""});
    bases += lbasesmp_head_line({"LUNAREGION", "LUNA DOCK", "MIXED", "EARTHCOM", "ORBITAL", "", ""});
    bases += lbasesmp_head_line({"VEGAZ", "VEGA OUTPOST", "GAMMULAN", "INSURGENT", "SURFACE", "", ""});
    write_table(dir, "lbasesmp.ini", bases);

    write_table(dir, "loadouts.ini",
                "; loadouts by mission code\n" + loadouts_line({1, 1, 2, 2, 9999, 9999, 9999, 9999, 9999, 9999}) +
                    loadouts_line({3, 3, 3, 3, 4, 4, 9999, 9999, 9999, 9999}));

    // The second field is the name by which the gear lists below refer to the weapon, and the
    // modes start empty to be added one by one.
    weapon_entry rifle{"ZS10", "ITM_FPW_ZS10_RIFLE", "rifle", "zs10", {}, {"fire.wav", "dry.wav", "reload.wav", "mode.wav", "draw.wav", "holster.wav"}};
    rifle.modes.push_back({"ITM_FPW_AMMO_T1CLIP", 1, 0.5f, 2.0f, 30, 1.5f, 3, 0.25f, "AUTO"});
    rifle.modes.push_back({"ITM_FPW_AMMO_T1CLIP", 2, 0.75f, 1.0f, 10, 1.0f, 1, 0.5f, "SINGLE"});
    weapon_entry medpak{"MEDPAK", "ITM_MEDPAK", "item", "medpak", {}, {"use.wav", "-", "-", "-", "draw.wav", "-"}};
    medpak.modes.push_back({"-1", 0, 0, 0, 1, 0, 0, 0, "USE"});
    write_table(dir, "ItemMgr.ini", "; first-person equipment\n" + itemmgr_block(rifle) + itemmgr_block(medpak));

    // The lists may be filled in any order, since fpgear_block writes them by index: the medical
    // pack comes out first, under STANDARD. No absent flag is set, so the unfilled lists appear as
    // empty blocks.
    gear_profile_entry assault{"ASSAULT", {}};
    assault.lists[1] = {{"ZS10", 1, 1, 0, "ITM_FPW_ZS10_RIFLE"}};
    assault.lists[4] = {{"CLIP", 1, 6, 0, "ITM_FPW_AMMO_T1CLIP"}};
    assault.lists[0] = {{"MEDPAK", 1, 2, 0, "ITM_MEDPAK"}};
    gear_profile_entry medic{"MEDIC", {}};
    medic.lists[0] = {{"MEDPAK", 1, 5, 0, "ITM_MEDPAK"}};
    write_table(dir, "FPGear.ini", fpgear_block("Commander", {assault, medic}));

    write_table(dir, "assets.ini", table_set_assets_text());
    write_table(dir, "entity.ini", entity_ini_text(table_set_castes()));
}

}  // namespace test_support
