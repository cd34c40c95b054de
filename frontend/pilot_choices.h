// The pilot creation screen's choices and the lists they pick from: each
// list depends on the rows above it, and changing a row rebuilds the lists
// below it. The lists come from the entity catalogue, the base table, the
// asset classes and the loadout table; the choices stay from one opening of
// the screen to the next.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class AssetClass;
struct EntityCaste;
struct EntityCareer;
struct lbasesmp_record;

enum pilot_choice {
    kChoiceSex,
    kChoiceRace,
    kChoiceCaste,
    kChoiceCareer,
    kChoiceRegion,
    kChoiceBase,
    kChoiceAssetClass,
    kChoiceAssetType,
    kChoiceLoadout,
    kChoiceGearSet,
    kPilotChoices
};
// The rows that may change: race to loadout; -1 all at once.
inline constexpr int kPilotRowFirst = kChoiceRace, kPilotRowLast = kChoiceLoadout;
inline constexpr int kPilotAllRows = -1;
inline constexpr int kPilotLoadoutLabels = 11;  // "FE_GAME_D", then rows 1-10 of the loadout table

extern int32_t pilot_choices[kPilotChoices];
// What pilot_choices_reset restores: the program's own defaults.
extern int32_t pilot_choice_defaults[kPilotChoices];
// Set by the single-player program: the asset lists are built without the
// "MEDIUM FIGHTER" and "ZIDOZEDUR" filters and the race, caste and career
// rows offer their whole lists (any career, any craft of it).
extern bool pilot_lists_whole;

struct pilot_list_set {
    std::vector<std::string> careers;           // the chosen caste's careers
    std::vector<int> regions;                   // per entry the admitted base it comes from
    std::vector<int> bases;                     // the chosen region's bases
    std::vector<std::string> asset_classes;     // "MEDIUM FIGHTER" types of the race and "Common"
    std::vector<const AssetClass*> asset_types;
};
extern pilot_list_set pilot_lists;
// The catalogue's records of the chosen caste and career; null until found.
extern const EntityCaste* pilot_caste_record;
extern const EntityCareer* pilot_career_record;
// Translated once, on the first opening of the screen.
extern std::string pilot_loadout_labels[kPilotLoadoutLabels];

// The career code of the chosen career (its title's index), or -1.
int pilot_chosen_career_code();
const char* pilot_chosen_region();           // empty when none
const lbasesmp_record* pilot_chosen_base();  // null when none
const char* pilot_chosen_asset_class();      // empty when none
const AssetClass* pilot_chosen_asset_type(); // null when none

// Finds the caste and career records; logs "Race is missing in base" or
// "Career is missing in base" when the catalogue has none.
void pilot_check_race_career();
// The cascade from a row down (kPilotAllRows: everything, choices kept).
void pilot_lists_changed(int row);
// The entries a row offers: the value texts and their places in the full
// list. Unless the lists are whole, the race, caste and career rows are
// offered only "TERRAN", "INSURGENT" and "MILITARY", and the careers named
// "ELITE FORCE PILOT".
struct pilot_offer {
    std::vector<std::string> texts;
    std::vector<int> positions;
};
pilot_offer pilot_row_offer(int row);
// Stores the entry at a full-list position; true when the lists must be
// rebuilt (another entry, or the base row whatever was chosen).
bool pilot_choose(int row, int position);
// The value text of a row's chosen entry (regions and bases as displayed);
// empty when none.
std::string pilot_row_value(int row);

// "%s [%s/%s]": the base's name and three letters of its race and caste;
// a name not in the base table alone.
std::string base_display_name(const std::string& name);
// A space region without its "Z" and " (S)", a planet region with " (P)".
std::string region_display_name(const std::string& region);

// The choices back to the program's defaults (the profile screen, at each
// pass of its loop).
void pilot_choice_table_reset();
// Tests: the multiplayer program's defaults and restricted lists back, the
// choices reset and the lists emptied.
void pilot_choices_reset();
