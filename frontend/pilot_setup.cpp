/*
 * Turns the choices of the creation screen into a ready player object. pilot_setup is the main
 * path: it writes the craft, runs career_setup, has pilot_model_files store the identity, places
 * the crew by the kind of craft, and then fills kit, fuel and market. pilot_finish comes last with
 * the exit option, credits and rank, and it reads profile_changed, which pilot_setup sets. The
 * choices come from the shared pilot_choices array and its helper functions.
 */
#include "frontend/pilot_setup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "frontend/pilot_choices.h"
#include "frontend/pilot_tables.h"
#include "player/career/new_career.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/player_log.h"
#include "shell/config/customized_config.h"
#include "shell/session_loop.h"
#include "shell/startup.h"
#include "world/tables/asset_classes.h"
#include "world/tables/bases_table.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/loadouts_table.h"

char pilot_name_buffer[kPilotNameMax + 1] = "";
bool profile_changed = false;
int profile_number_at_open = 99;

namespace {

constexpr int16_t kCommanderFighterRoom = 59, kPilotQuarters = 9, kFirstShuttleRoom = 75;
constexpr int16_t kFirstFighterDuty = 745, kFirstShuttleDuty = 842;
constexpr int kReactorFuelItem = 71, kCloakFuelItem = 58, kShieldFuelItem = 67;

// N comes from the array itself, so longer text is cut to N - 1 characters and terminated.
template <size_t N>
void set_text(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* model_file(int career, int sex) {
    static constexpr const char* kModels[kPilotCareers] = {
        "officer_mcmdr.3d", "pilot_psp.3d",      "pilot_efp.3d",     "marine_infantry.3d", "marine_eforce.3d",
        "marine_aforce.3d", "marine_rforce.3d",  "marine_ecorps.3d", "marine_mcorps.3d",   "marine_sforce.3d"};
    if (career < 0 || career >= kPilotCareers) return "";
    return career == 0 && sex == 1 ? "officer_fcmdr.3d" : kModels[career];
}

// The first asset class whose craft name is the chosen asset type.
const AssetClass* chosen_asset_class() {
    const AssetClass* type = pilot_chosen_asset_type();
    if (!type) return nullptr;
    // The match is by text3, so the class returned may sit earlier in the list than the chosen
    // type and bring a different name, which becomes AssetModel.
    for (const AssetClass* c : asset_manager.classes)
        if (c && strcasecmp(c->text3, type->text3) == 0) return c;
    return nullptr;
}

bool flies_a_craft(int career) { return career == 0 || career == 1 || career == 2 || career == 9; }

void set_fuel(player_state& ps, int item, int32_t value) {
    // add_item is given a difference: with 30 held and a value of 100 it gets 70, with 100 held
    // and 40 wanted it gets -60. A negative value leaves the stock as it is.
    if (value >= 0) ps.add_item(item, static_cast<int16_t>(value - ps.item_count(item)));
}

}  // namespace

void pilot_model_files(player_state& ps) {
    set_text(ps.name, pilot_name_buffer);
    ps.sex = static_cast<int16_t>(pilot_choices[kChoiceSex]);
    ps.race = static_cast<int16_t>(pilot_choices[kChoiceRace]);
    ps.caste = static_cast<int16_t>(pilot_choices[kChoiceCaste]);
    ps.race_changed = ps.caste_changed = 1;
    const int career = pilot_chosen_career_code();
    ps.career = static_cast<int16_t>(career);
    ps.career_changed = 1;
    set_text(ps.AssetName, kSquadWord);
    // Careers without a craft get a null class here and so "NONE" in both fields, replacing what
    // pilot_setup wrote before career_setup.
    const AssetClass* asset = flies_a_craft(career) ? chosen_asset_class() : nullptr;
    set_text(ps.AssetClass, asset ? asset->text3 : "NONE");
    set_text(ps.AssetModel, asset ? asset->name : "NONE");
    ps.asset_cache = nullptr;
    ps.asset_changed = 1;
    const lbasesmp_record* base = pilot_chosen_base();
    set_text(ps.PrimaryLaunchBase, base ? base->name : "");
    set_text(ps.DockLocation, base ? base->name : "");
    const std::string region = pilot_chosen_region();
    set_text(ps.StartRegion, region);
    // Currentloc loses the closing Z that marks a space region while StartRegion keeps it: "ABCZ"
    // gives "ABC" and "ABCZ". region_in_space is false for empty text, so size() - 1 cannot wrap.
    set_text(ps.Currentloc, region_in_space(region.c_str()) ? region.substr(0, region.size() - 1) : region);
    set_text(ps.PrimaryLaunchZone, base ? base->text_1 : "");
    ps.mode = start_screen_flag ? 0 : 1;
    char mission[16];
    std::snprintf(mission, sizeof mission, "%s_%c0000", career_prefix(career), ps.mode == 1 ? 'C' : 'R');
    set_text(ps.ScenarioFile, mission);
    set_text(ps.SelfModel, model_file(career, ps.sex));
    // Career 0 with sex 1 and race 1 gives "officer_fcmdr_terran.tga"; other careers store an
    // empty name.
    const std::string portrait =
        career == 0 ? lower(std::string("officer_") + (ps.sex == 1 ? "f" : "m") + "cmdr_" + kPilotRaceNames[ps.race] +
                            ".tga")
                    : std::string();
    set_text(ps.face_texture, portrait);
    if (pilot_choices[kChoiceLoadout] != 0) pilot_loadout_apply(ps);
}

void pilot_gear_apply(int career, bool with_ship) {
    player_state* ps = g_player_state;
    if (!ps) return;
    PERSON_CLASS* commander = ps->crew_member(0);
    if (!commander) return;
    // Cleared before the lookup, so a career or gear choice without a set leaves an empty kit
    // rather than the previous one.
    std::memset(commander->kit, 0, sizeof commander->kit);
    std::string name;
    if (career >= 0 && career < kPilotCareers)
        name = kPilotCareerTitles[career];
    else if (career == -1)
        name = pilot_row_value(kChoiceCareer);
    if (const fp_gear_career* entry = fp_gear_find(name))
        if (const fp_gear_set* set = fp_gear_profile(*entry, pilot_choices[kChoiceGearSet]))
            fp_gear_apply(*set, commander->kit, kKitRows);
    if (!with_ship) return;
    const AssetClass* asset = ps->asset_class();
    if (!asset) return;
    set_fuel(*ps, kReactorFuelItem, asset->fuel_a[1]);
    set_fuel(*ps, kCloakFuelItem, asset->fuel_a[2]);
    set_fuel(*ps, kShieldFuelItem, asset->fuel_a[3]);
    for (int32_t item : asset->excluded_items) ps->add_item(item, static_cast<int16_t>(-ps->item_count(item)));
}

void pilot_loadout_apply(player_state& ps) {
    // Choice 0 means no loadout, so choice 1 is row 0 of the table; 0 becomes -1 and is turned
    // away below.
    const int row = pilot_choices[kChoiceLoadout] - 1;
    if (row < 0 || row >= static_cast<int>(loadouts_table.size())) return;
    for (int i = 0; i < 10; ++i) ps.fc[0].loadout[i] = static_cast<int16_t>(loadouts_table[row].items[i]);
}

int pilot_setup() {
    player_state* ps = g_player_state;
    if (!ps) return 0;
    const int career = ps->career;
    const AssetClass* asset = nullptr;
    if (career >= 0 && career < kPilotCareers) {
        pilot_check_race_career();
        asset = chosen_asset_class();
    }
    profile_changed = true;
    const char* category = asset ? asset->kind : "None";
    set_text(ps->AssetModel, asset ? asset->name : "NONE");
    set_text(ps->AssetClass, asset ? asset->text3 : "NONE");
    ps->asset_cache = nullptr;
    ps->asset_changed = 1;
    // The craft fields are in place before career_setup runs, and pilot_model_files follows it so
    // that the screen's choices have the last word on the fields it writes.
    career_setup(*ps, static_cast<int16_t>(g_config.GetPlayerProfile()));
    pilot_model_files(*ps);
    next_screen_id = static_cast<int16_t>(region_in_space(pilot_chosen_region()) ? 5 : 4);

    auto is = [category](const char* kind) { return strcasecmp(category, kind) == 0; };
    if (is("CARRIER") || is("CRUISER") || is("TRANSPORT")) {
        ps->capital_ship = 1;
        ps->vessel_kind = 0;
    } else if (is("FIGHTER") || is("CLOSE AIR")) {
        ps->capital_ship = 0;
        ps->vessel_kind = 1;
        crew_move_to(*ps, 0, kCommanderFighterRoom, kFirstFighterDuty);
        for (int pilot : {0, 1}) {
            // crew_move_to takes a crew index, so the pilot is looked up by pointer among the
            // crew; a null pilot is skipped.
            PERSON_CLASS* p = ps->pilot_by_slot(pilot);
            for (int i = 0; p && i < kCrewIndexCount; ++i)
                if (ps->crew_member(i) == p) crew_move_to(*ps, i, kPilotQuarters, kDutyOffDuty);
        }
    } else if (asset && strcasecmp(asset->text3, "none") != 0) {
        // Kind 3 covers the classes not named above; a shuttle then replaces it with 2. Without a
        // craft the earlier values stand.
        ps->vessel_kind = 3;
        if (is("SHUTTLE")) {
            ps->capital_ship = 2;
            ps->vessel_kind = 2;
            crew_move_to(*ps, 0, kFirstShuttleRoom, kFirstShuttleDuty);
        }
    }
    if (career != 0) ps->sc[0].drone = ps->sc[0].atv = kNoCarriedCraft;
    // Runs after pilot_model_files because the fuel comes from the class now stored in the player
    // object; the cargo is recomputed once the fuel and excluded items are settled.
    pilot_gear_apply(career, true);
    ps->recalc_cargo();
    if (const lbasesmp_record* base = pilot_chosen_base()) {
        const int market = lbasesmp_index_by_name(base->name);
        if (market >= 0) ps->select_market(market);
    }
    player_log_day_header();
    return 0;
}

int64_t pilot_start_credits(int caste, uint32_t pay) {
    // Caste codes index kPilotCasteRows: 5 (SCIENTIST) starts with 150000 and 7 (RAIDER) with
    // 25000, while 0, 1, 2 and 6 have no fixed sum and start with the pay.
    switch (caste) {
    case 3: case 11: case 15: return 75000;
    case 5: return 150000;
    case 7: return 25000;
    case 8: case 10: return 50000;
    case 9: case 13: return 100000;
    default: return pay;
    }
}

int pilot_finish(bool restored) {
    const bool switched = g_config.GetPlayerProfile() != profile_number_at_open || profile_changed;
    g_config.SetExitOption(switched ? kExitProfileChanged : 0);
    g_config.Save();
    if (player_state* ps = g_player_state) {
        if (!restored) ps->credits = pilot_start_credits(ps->caste, ps->pay);
        ps->update_rank();
    }
    screen_id = 11;
    return 1;
}

char* asset_prefix_name(char* name, size_t size, int caste, int race) {
    if (!name || size == 0 || strcasecmp(name, "none") == 0) return name;
    const char* prefix = caste == 0 ? "ECV-" : caste == 1 ? "ICV-" : caste == 2 && race == 1 ? "VCV-" : "UCV-";
    // Copied first because snprintf may not read from the buffer it writes.
    const std::string text = name;
    // The test starts at the second letter, so whatever letter precedes "cv-" counts as a code:
    // for caste 0 both "UCV-Nova" and "Nova" become "ECV-Nova".
    const bool coded = text.size() >= 4 && strncasecmp(text.c_str() + 1, "cv-", 3) == 0;
    std::snprintf(name, size, "%s%s", prefix, coded ? text.c_str() + 4 : text.c_str());
    return name;
}

void config_set_mp_asset_name(const char* text) { g_config.SetString("MPAssetName", text ? text : ""); }

void pilot_setup_reset() {
    pilot_name_buffer[0] = '\0';
    profile_changed = false;
    profile_number_at_open = 99;
}
