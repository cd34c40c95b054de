/*
 * Turns the two ini texts into the tables of pte_state. The text is read line by line:
 * pte2NextToken makes a line current and pte_token(i) then reads its tokens, so a handler has to
 * take what it needs before it reads on. The order of lists, planet types, planets is fixed,
 * because climates store indices into the tree and flock lists and planets store pointers to
 * types. The type and planet tables are sized once from a count of their blocks, so pointers into
 * them hold until the next load or free.
 */
#include "scene/terrain/planet_types.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "scene/terrain/ini_tokenizer.h"
#include "scene/terrain/pte_files.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/scene_templates.h"

namespace {

bool key_is(const char* key) { return std::strcmp(pte_token(0), key) == 0; }

std::string upper(const char* text) {
    std::string s = text;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Keeps the low eight bits without a range check: 300 becomes 44 and -1 becomes 255.
uint8_t byte_of(const char* text) { return static_cast<uint8_t>(pte_int(text)); }

// A climate's scale multiplies ground heights of up to some 750, and the
// slope shading takes it 16 times over differences of up to some 510 site
// units, in integers: past 250,000 either way (a damaged "scale 1e68") they
// overflow, and a scale that is no number ("nan") has no integer at all. It
// is held to that range; no number reads as 0.
constexpr double kMaxClimateScale = 250000.0;
float climate_scale_of(const char* text) {
    const double scale = pte_real(text);
    // NaN has to be caught before the clamp, which only compares and would hand it back unchanged.
    if (std::isnan(scale)) return 0.0f;
    return static_cast<float>(std::clamp(scale, -kMaxClimateScale, kMaxClimateScale));
}

// The water level is a site byte's height: the cell build doubles a cell's
// depth below it, times the climate's scale, in an int. Past 3,500 either way
// (a damaged "waterlevel 2147483647") that overflows at the largest scale; the
// level is held to that range, which still floods or drains the whole site.
constexpr int kMaxWaterLevel = 3500;

// Reads the lines of one block up to its closing text: calls handle(count)
// for each line with tokens. False when the text ended first.
template <typename Handle>
bool read_block(pte_text& in, const char* closing, Handle handle) {
    for (;;) {
        const int n = pte2NextToken(in);
        if (n < 0) return false;
        if (n == 0) continue;
        if (key_is(closing)) return true;
        // The handler may read a nested block from the same text; that consumes the nested closing
        // line, so this loop goes on with the line after it.
        handle(n);
    }
}

// Every block of a section, wherever it stands in the file.
template <typename Handle>
void read_section(pte_text& in, const char* opening, const char* closing, Handle handle) {
    in.rewind();
    while (pte2FindSection(opening, in) == 1) read_block(in, closing, handle);
}

// Leaves the text past the last block, so callers rewind before they read.
int count_blocks(pte_text& in, const char* opening) {
    in.rewind();
    int count = 0;
    while (pte2FindSection(opening, in) == 1) ++count;
    return count;
}

// First name of the list that contains the text, else the first; -1 when empty.
int find_by_containment(const std::vector<std::string>& names, const char* text) {
    // The listed name has to contain the text, the reverse of pte2FindPlanetType: "oak" finds
    // "tall_oak". An unknown text becomes index 0, so -1 tells of an empty list and not of a
    // failed search.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].find(text) != std::string::npos) return static_cast<int>(i);
    return names.empty() ? -1 : 0;
}

void read_lists(pte_text& in) {
    pte_state.site_texture_count = 0;
    read_section(in, "[sitetextures]", "[endsitetextures]", [](int) {
        const int index = pte_int(pte_token(0));
        // The line's own number picks the slot, not its position; a number outside 0 to 255 stores
        // no name but is still counted.
        if (index >= 0 && index < 256) pte_copy_name(pte_state.ground_textures[index].name, pte_token(1));
        ++pte_state.site_texture_count;
    });
    if (pte_state.site_texture_count > 128) pte_state.site_texture_count = 128;

    pte_state.weather_rows.clear();
    read_section(in, "[weathersystem]", "[endweathersystem]", [](int) {
        weather_row row;
        pte_copy_name(row.name, pte_token(0));
        row.level = byte_of(pte_token(1));
        row.value2 = byte_of(pte_token(2));
        row.cloud = byte_of(pte_token(3));
        row.red = byte_of(pte_token(4));
        row.green = byte_of(pte_token(5));
        row.blue = byte_of(pte_token(6));
        row.rain = byte_of(pte_token(7));
        row.snow = byte_of(pte_token(8));
        row.value9 = byte_of(pte_token(9));
        row.value10 = pte_int(pte_token(10));
        row.value11 = pte_int(pte_token(11));
        pte_state.weather_rows.push_back(row);
    });
    pte_state.weather_row_count = static_cast<int>(pte_state.weather_rows.size());

    pte_state.decal_count = 0;
    read_section(in, "[decalsystem]", "[enddecalsystem]", [](int) {
        // Lines past the table's end are still read, so that the block reaches its closing line,
        // but they are not stored.
        if (pte_state.decal_count < kMaxDecals)
            pte_copy_name(pte_state.decal_names[pte_state.decal_count++].name, pte_token(0));
    });

    pte_state.crater_slot_count = 0;
    read_section(in, "[cratersystem]", "[endcratersystem]", [](int) {
        if (pte_state.crater_slot_count < kMaxCraterSlots)
            pte_copy_name(pte_state.crater_slots[pte_state.crater_slot_count++].name, pte_token(0));
    });

    // Two lists filled in step: tree_types keeps the whole names for the search by containment,
    // while the records cut them to 31 characters. They must be cleared and appended together,
    // since an index found in one is the id in the other: the third line gets id 2 and stands at
    // index 2 in both.
    pte_state.tree_types.clear();
    pte_state.tree_type_records.clear();
    read_section(in, "[treelist]", "[endtreelist]", [](int) {
        pte_state.tree_types.emplace_back(pte_token(0));
        tree_type t;
        pte_copy_name(t.name, pte_token(0));
        t.id = static_cast<int>(pte_state.tree_type_records.size());
        pte_copy_name(t.second_name, pte_token(1));
        t.sprite_set = pte_int(pte_token(2));
        t.height = static_cast<float>(pte_real(pte_token(3)));
        pte_state.tree_type_records.push_back(t);
    });
    // Paired like the tree lists, for the indices in the flock sets; columns 3 to 5 are real
    // numbers, 2 and 6 to 10 integers.
    pte_state.flock_types.clear();
    pte_state.flock_type_records.clear();
    read_section(in, "[flocklist]", "[endflocklist]", [](int) {
        pte_state.flock_types.emplace_back(pte_token(0));
        flock_type f;
        pte_copy_name(f.name, pte_token(0));
        f.id = static_cast<int>(pte_state.flock_type_records.size());
        pte_copy_name(f.second_name, pte_token(1));
        f.value2 = pte_int(pte_token(2));
        for (int i = 0; i < 3; ++i) f.values3[i] = static_cast<float>(pte_real(pte_token(3 + i)));
        for (int i = 0; i < 5; ++i) f.values6[i] = pte_int(pte_token(6 + i));
        pte_state.flock_type_records.push_back(f);
    });
}

void read_tree_set(pte_text& in, climate_record& climate) {
    // The set is appended before its lines are read, so an empty block still adds a set. The
    // reference holds because nothing else is appended to this deque until the block ends.
    tree_set& set = climate.tree_sets.emplace_back();
    read_block(in, "[endtreeset]", [&](int n) {
        if (key_is("texture")) {
            // A repeated line replaces the earlier list instead of adding to it. n counts the key
            // too, so the values are tokens 1 to n - 1.
            set.texture_count = 0;
            for (int i = 1; i < n && set.texture_count < 16; ++i) set.textures[set.texture_count++] = byte_of(pte_token(i));
        } else if (key_is("density")) {
            set.density = pte_int(pte_token(1));
        } else if (key_is("trees")) {
            set.tree_type_count = 0;
            for (int i = 1; i < n && set.tree_type_count < kMaxTreesPerSet; ++i)
                set.tree_types[set.tree_type_count++] = find_by_containment(pte_state.tree_types, pte_token(i));
        }
    });
}

void read_flock_set(pte_text& in, climate_record& climate) {
    flock_set& set = climate.flock_sets.emplace_back();
    read_block(in, "[endflockset]", [&](int n) {
        if (!key_is("flocks")) return;
        set.flock_type_count = 0;
        for (int i = 1; i < n && set.flock_type_count < kMaxFlocksPerSet; ++i)
            set.flock_types[set.flock_type_count++] = find_by_containment(pte_state.flock_types, pte_token(i));
    });
}

void read_climate(pte_text& in, planet_type& type) {
    // Climates beyond the table are read into a spare record and dropped.
    climate_record spare;
    climate_record& c = type.climate_count < kMaxClimates ? type.climates[type.climate_count] : spare;
    c = climate_record{};
    read_block(in, "[endclimate]", [&](int n) {
        if (key_is("name")) pte_copy_name(c.name, pte_token(1));
        else if (key_is("range")) {
            c.range_low = byte_of(pte_token(1));
            c.range_high = byte_of(pte_token(2));
        } else if (key_is("scale")) c.scale = climate_scale_of(pte_token(1));
        else if (key_is("cloud")) c.cloud = pte_int(pte_token(1));
        else if (key_is("base")) c.base = byte_of(pte_token(1));
        else if (key_is("water")) c.water = byte_of(pte_token(1));
        else if (key_is("tint")) {
            for (int i = 0; i < 3; ++i) c.tint[i] = byte_of(pte_token(1 + i));
        } else if (key_is("texhgt")) {
            c.texture_height_count = 0;
            for (int i = 1; i < n && c.texture_height_count < kMaxTextureHeights; ++i)
                c.texture_heights[c.texture_height_count++] = byte_of(pte_token(i));
        } else if (key_is("weather")) {
            c.weather_low = byte_of(pte_token(1));
            c.weather_high = byte_of(pte_token(2));
        } else if (key_is("[treeset]")) read_tree_set(in, c);
        else if (key_is("[flockset]")) read_flock_set(in, c);
    });
    // Raised only once the block is read, so the slot chosen above stayed the same for all its
    // lines.
    if (type.climate_count < kMaxClimates) ++type.climate_count;
}

void read_textures(pte_text& in, planet_type& type) {
    type.texture_count = 0;
    read_block(in, "[endtextures]", [&](int) {
        // Surplus lines are skipped one by one rather than ending the read, which has to get as
        // far as the closing line.
        if (type.texture_count >= kMaxTypeTextures) return;
        const int i = type.texture_count++;
        pte_copy_name(type.texture_names[i], pte_token(0));
        type.texture_values_a[i] = pte_int(pte_token(1));
        type.texture_values_b[i] = pte_int(pte_token(2));
        pte_copy_name(type.texture_texts[i], pte_token(3));
    });
}

void read_planet_types(pte_text& in) {
    // Counting first lets the vector be sized in one step; growing it while reading would move the
    // records. The free comes before the resize so that planets of an earlier load let go of the
    // old types.
    const int count = count_blocks(in, "[planettype]");
    pte2FreePlanetTypes();
    pte_state.planet_types.resize(static_cast<size_t>(count));
    in.rewind();
    for (int t = 0; t < count && pte2FindSection("[planettype]", in) == 1; ++t) {
        planet_type& type = pte_state.planet_types[static_cast<size_t>(t)];
        read_block(in, "[endplanettype]", [&](int) {
            if (key_is("type")) {
                // Stored in upper case because pte2FindPlanetType compares upper-cased text with
                // it; the name is cut to 15 characters.
                pte_copy_name(type.name, upper(pte_token(1)).c_str());
                type.gaseous = std::strcmp(type.name, "GASEOUS") == 0 ? 1 : 0;
            } else if (key_is("fogtable")) {
                pte_copy_name(type.fog_table, pte_token(1));
                type.has_fog_table = 1;
            } else if (key_is("watermap")) {
                pte_copy_name(type.water_map, pte_token(1));
                pte_copy_name(type.water_map2, pte_token(2));
                // pte2BuildPatchLayers makes water edges only for a type with this flag.
                type.has_water_map = 1;
            } else if (key_is("cloudmap")) {
                pte_copy_name(type.cloud_map, pte_token(1));
                type.cloud_count = pte_int(pte_token(2));
                type.cloud_value_a = static_cast<float>(pte_real(pte_token(3)));
                type.cloud_value_b = static_cast<float>(pte_real(pte_token(4)));
                type.has_cloud_map = 1;
            } else if (key_is("transitionmask")) {
                pte_copy_name(type.transition_mask, pte_token(1));
            } else if (key_is("[textures]")) {
                read_textures(in, type);
            } else if (key_is("[climate]")) {
                read_climate(in, type);
            }
        });
    }
}

// A height-map name with an optional leading '-' that marks it negated.
void read_map_name(char (&name)[16], int& negate) {
    const char* text = pte_token(1);
    // The flag doubles as the number of characters to skip: "-hills" gives negate 1 and the name
    // "hills", while "hills" gives 0 and keeps the whole name.
    negate = text[0] == '-' ? 1 : 0;
    pte_copy_name(name, text + negate);
}

// Lines depend on the ones before them: an MZONE joins the latest region, or none if no region
// came first, and a scene joins the latest MZONE, which last_mzone carries from one call to the
// next.
void read_planet_line(int n, planet_def& p, mzone_record*& last_mzone) {
    if (key_is("name")) pte_copy_name(p.name, pte_token(1));
    else if (key_is("type")) {
        const std::string type_name = upper(pte_token(1));
        p.type = pte2FindPlanetType(type_name.c_str());
        // Destroyed needs exactly this word, whereas the type search accepts a type name anywhere
        // in the text.
        p.destroyed = type_name == "DESTROYED" ? 1 : 0;
        p.gaseous = std::strcmp(pte_token(2), "GASEOUS") == 0 ? 1 : 0;
    } else if (key_is("size")) {
        // A multiple of 4, and never 0: the planet's width divides positions.
        const int size = pte_int(pte_token(1));
        // The division drops the remainder: 1023 becomes 1020, while 3 and negative sizes end at 4
        // through the max. The limit is tested on the rounded size, not on the one in the file.
        if (size / 4 * 4 <= kPlanetSizeMax) {
            p.size = std::max(size / 4 * 4, 4);
        } else {
            char text[160];
            // The name is known here only if its line came before the size line. A size set
            // earlier stays, and read_planet_defs fills in 4 if there is none.
            std::snprintf(text, sizeof text, "ptedefs.ini: planet %s: size %d is above %d; the line is ignored",
                          p.name[0] ? p.name : "(unnamed)", size, kPlanetSizeMax);
            pte2Message(text);
        }
    } else if (key_is("fog")) p.fog = pte_int(pte_token(1));
    else if (key_is("fogcolor")) {
        // Packs three components into one integer, the first one highest: 10 20 30 gives 655360 +
        // 5120 + 30 = 660510.
        p.fog_colour = pte_int(pte_token(1)) * 65536 + pte_int(pte_token(2)) * 256 + pte_int(pte_token(3));
    } else if (key_is("clouds")) p.clouds = pte_int(pte_token(1)) != 0 ? 1 : 0;
    else if (key_is("tintcolor")) {
        for (int i = 0; i < 3; ++i) p.tint[i] = byte_of(pte_token(1 + i));
    } else if (key_is("planetbitmap")) pte_copy_name(p.planet_bitmap, pte_token(1));
    else if (key_is("waterlevel")) p.water_level = std::clamp(pte_int(pte_token(1)), -kMaxWaterLevel, kMaxWaterLevel);
    else if (key_is("heightmap")) read_map_name(p.height_map, p.negate_height_map);
    else if (key_is("gheightmap")) {
        p.has_planet_height_map = 1;
        read_map_name(p.planet_height_map, p.negate_planet_height_map);
    } else if (key_is("planetday")) {
        // The clock divides by the day's length: a day of no length keeps the default.
        const int day = pte_int(pte_token(1));
        p.day_length = day > 0 ? day : 1440;
    } else if (key_is("gasmap")) pte_copy_name(p.sky_plane, pte_token(1));
    else if (key_is("[region]")) {
        // Appending at the end of a deque leaves references to its elements valid, which
        // last_mzone and the region pointers in MZONEs rely on; a vector would break them when it
        // grows.
        pte_region& r = p.regions.emplace_back();
        r.first_column = pte_int(pte_token(1));
        r.first_row = pte_int(pte_token(2));
        r.last_column = pte_int(pte_token(3));
        r.last_row = pte_int(pte_token(4));
        pte_copy_name(r.race, pte_token(5));
        pte_copy_name(r.caste, pte_token(6));
        pte_copy_name(r.third, pte_token(7));
        r.index = static_cast<int>(p.regions.size()) - 1;
    } else if (key_is("[mzone]")) {
        // Taken before the append, while back() is still the previous MZONE; ids run 0, 1, 2
        // within a planet.
        const int id = p.mzones.empty() ? 0 : p.mzones.back().id + 1;
        mzone_record& m = p.mzones.emplace_back();
        m.id = id;
        pte_copy_name(m.name, pte_token(1));
        m.column = pte_int(pte_token(2));
        m.row = pte_int(pte_token(3));
        m.region = p.regions.empty() ? nullptr : &p.regions.back();
        last_mzone = &m;
    } else if (key_is("[scene]")) {
        // The pointer is kept in the scene, so the templates have to be loaded before the planets
        // and must outlive them.
        scene_template* templ = pte2FindSceneTemplate(pte_token(1));
        if (!templ || !last_mzone) return;  // unknown template, or no MZONE to hold it
        const int id = last_mzone->scenes.empty() ? 0 : last_mzone->scenes.back().id + 1;
        scene_record& s = last_mzone->scenes.emplace_back();
        s.id = id;
        // Positions in the file are relative to the MZONE: x = 100 in column 3 is stored as 100 +
        // 3 * kMzoneUnits. The cast makes the product a double, so it can't overflow an int.
        s.x = pte_real(pte_token(2)) + static_cast<double>(last_mzone->column) * kMzoneUnits;
        s.z = pte_real(pte_token(3)) + static_cast<double>(last_mzone->row) * kMzoneUnits;
        pte_copy_name(s.race, pte_token(4));
        pte_copy_name(s.caste, pte_token(5));
        s.templ = templ;
        ++templ->use_count;
    }
    (void)n;
}

void read_planet_defs(pte_text& in) {
    const int count = count_blocks(in, "[planet]");
    pte2FreePlanetDefs();
    pte_state.planet_defs.resize(static_cast<size_t>(count));
    in.rewind();
    for (int i = 0; i < count && pte2FindSection("[planet]", in) == 1; ++i) {
        planet_def& p = pte_state.planet_defs[static_cast<size_t>(i)];
        p.index = i;
        // Starts as null for each planet, so a scene line ahead of the first MZONE is dropped and
        // can't join one of the planet before.
        mzone_record* last_mzone = nullptr;
        read_block(in, "[endplanet]", [&](int n) { read_planet_line(n, p, last_mzone); });
        // Without a size line as with size 0: the smallest planet, never one of no width.
        if (p.size <= 0) p.size = 4;
    }
}

}  // namespace

void pte2LoadPlanetTypes() {
    pte_text types, defs;
    // Both texts are read before any table changes, and pte2MissingFile doesn't return, so parsing
    // starts only when both files were found.
    if (!pte2ReadText("ptetypes.ini", types)) pte2MissingFile("ptetypes.ini");
    if (!pte2ReadText("ptedefs.ini", defs)) pte2MissingFile("ptedefs.ini");
    pte2ReadPlanetTypes(types, defs);
}

void pte2ReadPlanetTypes(pte_text& types, pte_text& defs) {
    read_lists(types);
    read_planet_types(types);
    read_planet_defs(defs);
    pte_state.current_planet = nullptr;
}

void pte2FreePlanetTypes() {
    // Planets point at their types: none may outlive the table.
    for (planet_def& p : pte_state.planet_defs) p.type = nullptr;
    // These shared pointers are reset along with the table; pte2BuildPatchLayers treats a null
    // current type as one without a water map.
    pte_state.current_type = nullptr;
    pte_state.climate_tree_sets = nullptr;
    pte_state.planet_types.clear();
}

void pte2FreePlanetDefs() {
    // Regions, MZONEs, scenes and craters are held by value inside their planet and go with it;
    // the types stay.
    pte_state.planet_defs.clear();
    pte_state.current_planet = nullptr;
    pte_state.active_crater_count = 0;
}

planet_type* pte2FindPlanetType(const char* name) {
    if (pte_state.planet_types.empty()) return nullptr;
    const std::string text = upper(name);
    // The first match in table order wins, not the longest: with ROCK listed before LAVAROCK, the
    // text LAVAROCK finds ROCK.
    for (planet_type& t : pte_state.planet_types)
        if (text.find(t.name) != std::string::npos) return &t;
    return &pte_state.planet_types.front();
}

planet_def* pte2FindPlanetDef(const char* name) {
    if (pte_state.planet_defs.empty()) return nullptr;
    const std::string text = name;
    for (planet_def& p : pte_state.planet_defs)
        if (text.find(p.name) != std::string::npos) return &p;
    return &pte_state.planet_defs.front();
}

planet_def* pte2FindPlanetDefNamed(const char* name) {
    // There is no fallback to the first planet here, so a caller can tell that a name is unknown.
    // A name of 16 or more characters finds nothing, since stored names are cut to 15.
    for (planet_def& p : pte_state.planet_defs)
        if (strcasecmp(p.name, name) == 0) return &p;
    return nullptr;
}
