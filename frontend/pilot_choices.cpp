/*
 * Turns a few integer choices into the filtered lists a new pilot is picked from, and turns them
 * back into records and display texts. pilot_lists_changed drives it, rebuilding the lists in
 * dependency order because the builders read choices and lists settled by earlier steps.
 * pilot_row_offer pairs the texts a row may show with their full-list positions; pilot_choose
 * stores such a position and tells the caller whether to run the cascade again. Choices, lists and
 * the cached caste and career records are shared globals, so a list position means something only
 * against the list it was taken from.
 */
#include "frontend/pilot_choices.h"

#include <strings.h>

#include <algorithm>

#include "frontend/entity_catalog.h"
#include "frontend/pilot_setup.h"
#include "frontend/pilot_tables.h"
#include "player/career_lookups.h"
#include "shell/debug_log.h"
#include "world/tables/asset_classes.h"
#include "world/tables/bases_table.h"
#include "world/regions/region_lists.h"
#include "world/tables/tables_log.h"

// Race and caste index fixed name tables, but career, region, base, asset class and asset type are
// positions in pilot_lists. A 2 for the career is the third entry of the present list, not career
// code 2.
int32_t pilot_choices[kPilotChoices] = {0, 1, 2, 2, 0, 0, 0, 0, 0, 0};
int32_t pilot_choice_defaults[kPilotChoices] = {0, 1, 2, 2, 0, 0, 0, 0, 0, 0};
bool pilot_lists_whole = false;
pilot_list_set pilot_lists;
// Both records are borrowed from entity_catalog and work as caches: null means "look it up again",
// so a change of caste or career has to null them before the lists are rebuilt.
const EntityCaste* pilot_caste_record = nullptr;
const EntityCareer* pilot_career_record = nullptr;
std::string pilot_loadout_labels[kPilotLoadoutLabels];

namespace {

constexpr const char* kAssetClassWanted = "MEDIUM FIGHTER";
constexpr const char* kAssetTypeWanted = "ZIDOZEDUR";
constexpr int kListMax = 256;
constexpr int kAssetClassesMax = 20;
constexpr int kAssetTypesMax = 10;

// Ignores case, and a null b matches nothing instead of reaching strcasecmp.
bool same(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// The one bounds check for list positions: an empty list, a negative choice or one past the end
// gives null. The pointer goes into the vector, so it is valid only until that list is rebuilt.
template <typename T>
const T* chosen(const std::vector<T>& list, int choice) {
    return choice >= 0 && choice < static_cast<int>(list.size()) ? &list[choice] : nullptr;
}

const char* race_name() {
    const int race = pilot_choices[kChoiceRace];
    return race >= 0 && race < kPilotRaces ? kPilotRaceNames[race] : "";
}
const char* caste_name() {
    const int caste = pilot_choices[kChoiceCaste];
    return caste >= 0 && caste < kPilotCastes ? kPilotCasteRows[caste].name : "";
}

// Decides by exceptions first, then by groups. The two insurgent refusals must come before the
// group table, which could otherwise admit them, and the military and earthcom shortcuts admit
// without consulting it. In the table a pilot group below 1 or an unknown base caste (negative
// group) is refused, and group 3 also needs the base's caste to be the pilot's own.
bool caste_admits(const lbasesmp_record& base) {
    const int caste = pilot_choices[kChoiceCaste];
    if (same(base.caste, "insurgent") && (caste == 9 || caste == 6)) return false;
    if (same(base.caste, "military") && caste == 0) return true;
    if (same(base.caste, "earthcom") && caste == 2) return true;
    const int group = pilot_caste_group(caste);
    const int base_group = pilot_caste_group(pilot_caste_code(base.caste.c_str()));
    if (group < 1 || base_group < 0 || !kBaseAdmission[group][base_group]) return false;
    return group != 3 || same(base.caste, caste_name());
}

// Castes marked any_race and "MIXED" bases skip the standing test. Otherwise the base's race must
// be known and its standing towards the pilot's race at least 100: 99 is refused, 100 admitted.
bool race_admits(const lbasesmp_record& base) {
    const int caste = pilot_choices[kChoiceCaste];
    if (caste >= 0 && caste < kPilotCastes && kPilotCasteRows[caste].any_race) return true;
    if (same(base.race, "MIXED")) return true;
    const int base_race = pilot_race_code(base.race.c_str());
    return base_race >= 0 && race_standing(base_race, pilot_choices[kChoiceRace]) > 99;
}

// Looks the caste up only while the cached record is null, so the cascade clears it first. When
// the catalogue has no such caste the error is logged and the list stays empty, which leaves the
// later builders without a career code and their lists empty too.
void build_careers() {
    pilot_lists.careers.clear();
    if (!pilot_caste_record) pilot_caste_record = entity_catalog.find_caste(caste_name());
    if (!pilot_caste_record) log_fatal_error("Race is missing in base");
    if (!pilot_caste_record) return;
    for (const EntityCareer& career : pilot_caste_record->careers) pilot_lists.careers.push_back(career.name);
}

// A base in a region that the tree's region file lacks cannot start a pilot:
// the flight would end on the missing region. Before a region file is
// read nothing is known to be missing.
bool region_exists(const std::string& name) { return region_count <= 0 || region_find(name.c_str()); }

// Stores indices into lbasesmp_table, not region names, so the table must keep its order while the
// list is in use. Two admitted bases in one region give two entries. Without a chosen career the
// list stays empty and the old region choice is left as it was.
void build_regions() {
    pilot_lists.regions.clear();
    const int career = pilot_chosen_career_code();
    if (career < 0) return;
    // Career codes 3 to 8, or an open debug log with a level above 0, waive the caste and race
    // tests only; the region must still exist and be allowed for the career.
    const bool waived = (debug_log && debug_level > 0) || (career >= 3 && career <= 8);
    for (size_t i = 0; i < lbasesmp_table.size() && pilot_lists.regions.size() < size_t(kListMax); ++i) {
        const lbasesmp_record& base = lbasesmp_table[i];
        if (!waived && !(caste_admits(base) && race_admits(base))) continue;
        if (!region_exists(base.region)) continue;
        if (career_region_allowed(career, region_in_space(base.region.c_str())))
            pilot_lists.regions.push_back(static_cast<int>(i));
    }
    // The old position may now point at another region, so the choice returns to the first entry.
    // build_bases has to run after this, since it reads the chosen region.
    pilot_choices[kChoiceRegion] = 0;
}

// Collects the bases whose region matches the chosen one, ignoring case. With no region chosen the
// list is empty, even if some base has an empty region name.
void build_bases() {
    pilot_lists.bases.clear();
    const std::string region = pilot_chosen_region();
    for (size_t i = 0; i < lbasesmp_table.size() && pilot_lists.bases.size() < size_t(kListMax); ++i)
        if (!region.empty() && same(lbasesmp_table[i].region, region.c_str()))
            pilot_lists.bases.push_back(static_cast<int>(i));
    pilot_choices[kChoiceBase] = 0;
}

// Gathers the types listed under the pilot's race or "Common" in the career record, in catalogue
// order and up to 20. pilot_check_race_career fills the record if it was nulled; a career that
// cannot be found leaves the list empty.
void build_asset_classes() {
    pilot_lists.asset_classes.clear();
    if (pilot_chosen_career_code() < 0) return;
    pilot_check_race_career();
    if (!pilot_career_record) return;
    for (const EntityRaceEntry& entry : pilot_career_record->races) {
        if (!same(entry.name, race_name()) && !same(entry.name, "Common")) continue;
        for (const std::string& type : entry.types)
            if ((pilot_lists_whole || same(type, kAssetClassWanted)) &&
                pilot_lists.asset_classes.size() < size_t(kAssetClassesMax))
                pilot_lists.asset_classes.push_back(type);
    }
}

// Matches text2 against the chosen asset class and, unless the lists are whole, text3 against the
// wanted type. The entries are borrowed pointers into asset_manager, and null slots there are
// skipped.
void build_asset_types() {
    pilot_lists.asset_types.clear();
    if (pilot_chosen_career_code() < 0) return;
    const char* wanted = pilot_chosen_asset_class();
    for (const AssetClass* c : asset_manager.classes)
        if (c && strcasecmp(c->text2, wanted) == 0 && (pilot_lists_whole || strcasecmp(c->text3, kAssetTypeWanted) == 0) &&
            pilot_lists.asset_types.size() < size_t(kAssetTypesMax))
            pilot_lists.asset_types.push_back(c);
}

}  // namespace

// Goes from list position to title to code: choice 2 reads careers[2], and pilot_career_code turns
// that title into the code. Position and code may differ, so code that tests careers must use this
// result and not the raw choice.
int pilot_chosen_career_code() {
    const std::string* career = chosen(pilot_lists.careers, pilot_choices[kChoiceCareer]);
    return career ? pilot_career_code(career->c_str()) : -1;
}

const char* pilot_chosen_region() {
    const int* base = chosen(pilot_lists.regions, pilot_choices[kChoiceRegion]);
    return base ? lbasesmp_table[*base].region.c_str() : "";
}

const lbasesmp_record* pilot_chosen_base() {
    const int* base = chosen(pilot_lists.bases, pilot_choices[kChoiceBase]);
    return base ? &lbasesmp_table[*base] : nullptr;
}

const char* pilot_chosen_asset_class() {
    const std::string* c = chosen(pilot_lists.asset_classes, pilot_choices[kChoiceAssetClass]);
    return c ? c->c_str() : "";
}

const AssetClass* pilot_chosen_asset_type() {
    const AssetClass* const* c = chosen(pilot_lists.asset_types, pilot_choices[kChoiceAssetType]);
    return c ? *c : nullptr;
}

// Fills in just the records that are null; a record already set is trusted even if the choice has
// since changed. The caste comes first because the career is searched inside it, and a failure
// there returns before the career is tried.
void pilot_check_race_career() {
    if (!pilot_caste_record) {
        pilot_caste_record = entity_catalog.find_caste(caste_name());
        if (!pilot_caste_record) {
            log_fatal_error("Race is missing in base");
            return;
        }
    }
    if (!pilot_career_record) {
        // The chosen entry itself, whatever the order of the caste's careers.
        const std::string* career = chosen(pilot_lists.careers, pilot_choices[kChoiceCareer]);
        pilot_career_record = career ? pilot_caste_record->find_career(career->c_str()) : nullptr;
        if (!pilot_career_record) log_fatal_error("Career is missing in base");
    }
}

// Enters the switch at the changed row and falls through to the rows that depend on it. With
// kPilotAllRows it enters at the race and keeps race, caste, asset class and asset type; the
// career still goes to 2, and loadout to 0, while region and base restart when their lists are
// rebuilt.
void pilot_lists_changed(int row) {
    const bool all = row == kPilotAllRows;
    switch (all ? kChoiceRace : row) {
    case kChoiceRace:
        // Castes 0 and 1 are offered to race 1 only, so switching from race 1 to 3 with caste 0
        // chosen moves the caste to 2, the first one pilot_row_offer lists for that race.
        if (!all && pilot_choices[kChoiceRace] != 1 && pilot_choices[kChoiceCaste] < 2) pilot_choices[kChoiceCaste] = 2;
        [[fallthrough]];
    case kChoiceCaste:
        pilot_caste_record = nullptr;
        pilot_choices[kChoiceCareer] = 2;
        build_careers();
        [[fallthrough]];
    case kChoiceCareer:
        // Without this, build_asset_classes would go on using the previous career's record,
        // because pilot_check_race_career does not replace one that is set.
        pilot_career_record = nullptr;
        build_regions();
        build_bases();
        // The class must be settled before build_asset_types below, which filters by the chosen
        // class.
        if (!all) pilot_choices[kChoiceAssetClass] = 0;
        build_asset_classes();
        pilot_gear_apply(-1, false);
        build_asset_types();
        if (!all) pilot_choices[kChoiceAssetType] = 0;
        pilot_choices[kChoiceLoadout] = 0;
        break;
    case kChoiceRegion:
        build_bases();
        [[fallthrough]];
    case kChoiceBase:
    case kChoiceAssetClass:
        if (!all) pilot_choices[kChoiceAssetType] = 0;
        build_asset_types();
        [[fallthrough]];
    case kChoiceAssetType:
        pilot_choices[kChoiceLoadout] = 0;
        break;
    default: break;
    }
}

// Positions are kept apart from texts because filtering shifts the entries. If "ELITE FORCE PILOT"
// is the sole match and stands at index 2 of the careers, the offer has one text with position 2,
// and picking entry 0 must store 2.
pilot_offer pilot_row_offer(int row) {
    pilot_offer offer;
    auto add = [&](const std::string& text, int position) {
        offer.texts.push_back(text);
        offer.positions.push_back(position);
    };
    switch (row) {
    case kChoiceRace:
        if (!pilot_lists_whole) {
            add(kPilotRaceNames[1], 1);
            break;
        }
        for (int i = 1; i < kPilotRaces; ++i) add(kPilotRaceNames[i], i);
        break;
    case kChoiceCaste:
        if (!pilot_lists_whole) {
            add(kPilotCasteRows[1].name, 1);
            add(kPilotCasteRows[2].name, 2);
            break;
        }
        // Another race than TERRAN is offered no EARTHCOM or INSURGENT caste.
        for (int i = pilot_choices[kChoiceRace] != 1 ? 2 : 0; i < kPilotCastes; ++i)
            if (kPilotCasteRows[i].name[0] != '\0') add(kPilotCasteRows[i].name, i);
        break;
    case kChoiceCareer:
        for (size_t i = 0; i < pilot_lists.careers.size(); ++i)
            if (pilot_lists_whole || same(pilot_lists.careers[i], "ELITE FORCE PILOT"))
                add(pilot_lists.careers[i], static_cast<int>(i));
        break;
    case kChoiceRegion:
        for (size_t i = 0; i < pilot_lists.regions.size(); ++i)
            add(region_display_name(lbasesmp_table[pilot_lists.regions[i]].region), static_cast<int>(i));
        break;
    case kChoiceBase:
        for (size_t i = 0; i < pilot_lists.bases.size(); ++i)
            add(base_display_name(lbasesmp_table[pilot_lists.bases[i]].name), static_cast<int>(i));
        break;
    case kChoiceAssetClass:
        for (size_t i = 0; i < pilot_lists.asset_classes.size(); ++i) add(pilot_lists.asset_classes[i], static_cast<int>(i));
        break;
    case kChoiceAssetType:
        for (size_t i = 0; i < pilot_lists.asset_types.size(); ++i) add(pilot_lists.asset_types[i]->text3, static_cast<int>(i));
        break;
    case kChoiceLoadout:
        // Only a fighter takes a loadout.
        if (std::string(pilot_chosen_asset_class()).find("FIGHTER") == std::string::npos) break;
        for (int i = 0; i < kPilotLoadoutLabels; ++i) add(pilot_loadout_labels[i], i);
        break;
    default: break;
    }
    return offer;
}

// Refuses rows outside race to loadout and negative positions. There is no check against the
// list's length here; the readers do that and give empty or null for a position past the end.
bool pilot_choose(int row, int position) {
    if (row < kPilotRowFirst || row > kPilotRowLast || position < 0) return false;
    const bool changed = pilot_choices[row] != position || row == kChoiceBase;
    pilot_choices[row] = position;
    return changed;
}

std::string pilot_row_value(int row) {
    const int choice = row >= 0 && row < kPilotChoices ? pilot_choices[row] : -1;
    switch (row) {
    case kChoiceRace: return choice >= 0 && choice < kPilotRaces ? kPilotRaceNames[choice] : "";
    case kChoiceCaste: return choice >= 0 && choice < kPilotCastes ? kPilotCasteRows[choice].name : "";
    case kChoiceCareer: {
        const std::string* career = chosen(pilot_lists.careers, choice);
        return career ? *career : "";
    }
    case kChoiceRegion: {
        const std::string region = pilot_chosen_region();
        // An empty region is answered here, since region_display_name would turn it into a bare
        // suffix.
        return region.empty() ? "" : region_display_name(region);
    }
    case kChoiceBase: {
        const lbasesmp_record* base = pilot_chosen_base();
        return base ? base_display_name(base->name) : "";
    }
    case kChoiceAssetClass: return pilot_chosen_asset_class();
    case kChoiceAssetType: {
        const AssetClass* type = pilot_chosen_asset_type();
        return type ? type->text3 : "";
    }
    case kChoiceLoadout: return choice >= 0 && choice < kPilotLoadoutLabels ? pilot_loadout_labels[choice] : "";
    default: return "";
    }
}

// The first table entry with this name, ignoring case, supplies the tags: race "TERRAN" and caste
// "MILITARY" give "NAME [TER/MIL]". Shorter words are used whole.
std::string base_display_name(const std::string& name) {
    const lbasesmp_record* base = nullptr;
    for (const lbasesmp_record& b : lbasesmp_table)
        if (same(b.name, name.c_str())) {
            base = &b;
            break;
        }
    if (!base) return name;
    return name + " [" + base->race.substr(0, 3) + "/" + base->caste.substr(0, 3) + "]";
}

// Drops the last character of a space region whatever it is: "ABCZ" becomes "ABC (S)". Callers
// must not pass an empty name.
std::string region_display_name(const std::string& region) {
    if (region_in_space(region.c_str())) return region.substr(0, region.size() - 1) + " (S)";
    return region + " (P)";
}

// Restores the numbers only. The lists and cached records still belong to the old choices until
// pilot_lists_changed(kPilotAllRows) runs.
void pilot_choice_table_reset() {
    std::copy(pilot_choice_defaults, pilot_choice_defaults + kPilotChoices, pilot_choices);
}

void pilot_choices_reset() {
    static constexpr int32_t kMultiplayerDefaults[kPilotChoices] = {0, 1, 2, 2, 0, 0, 0, 0, 0, 0};
    // The defaults are put back before pilot_choice_table_reset, which copies from them.
    std::copy(kMultiplayerDefaults, kMultiplayerDefaults + kPilotChoices, pilot_choice_defaults);
    pilot_lists_whole = false;
    pilot_choice_table_reset();
    pilot_lists = {};
    pilot_caste_record = nullptr;
    pilot_career_record = nullptr;
    for (std::string& label : pilot_loadout_labels) label.clear();
}
