/*
 * Turns number codes into the texts that screens show, and formats the game's date and time. The
 * race, caste and officer tables hold message keys until their loaders replace them with language
 * texts, and the lookups by name search the race and caste tables, so they match whatever is
 * loaded at that moment. The getters answer a code outside their table with dashes, an empty
 * string or a default text, not null. The clock takes minute and second from one source: the
 * player's tick or the world's counter.
 */
#include "player/texts/info_texts.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <ctime>
#include <strings.h>

#include "player/crew/crew_life.h"
#include "player/player_state.h"
#include "shell/game_clocks.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"
#include "world/tables/items_table.h"

namespace {

// One key fewer than there are races: the last race has no key and keeps the fixed text
// UNEXPLORED.
constexpr const char* kRaceKeys[kRaceNames - 1] = {
    "INFO_R_MIX", "INFO_R_TER", "INFO_R_EMP", "INFO_R_VES", "INFO_R_CRE", "INFO_R_KAN", "INFO_R_MAN",
    "INFO_R_ZEL", "INFO_R_VAL", "INFO_R_FAL", "INFO_R_GAM", "INFO_R_SYR", "INFO_R_DRO", "INFO_R_GAL"};
// The position is the caste number, shared with caste_names and kCasteCodes; a new caste needs the
// same place in each.
constexpr const char* kCasteKeys[kCasteNames] = {
    "INFO_U_MIL", "INFO_U_EXP", "INFO_U_COL", "INFO_U_SCI", "INFO_U_EAR", "INFO_U_POL",      "INFO_U_RAI",
    "INFO_U_INS", "INFO_U_ASS", "INFO_U_DIP", "INFO_U_MER", "INFO_U_PAR", "INFO_U_HAC",      "INFO_U_TRA",
    "INFO_U_CRI", "INFO_U_COM", "INFO_U_JOU", "INFO_U_WOR", "INFO_U_TOU", "INFO_U_HAZ",      "INFO_U_HARMLESS",
    "INFO_U_AGGRESSIVE", "INFO_U_ANYCASTE"};
constexpr const char* kOfficerKeys[kOfficerTitles] = {"INFO_MOTHER", "INFO_CE",     "INFO_FO", "INFO_COMMS", "INFO_NO",
                                                      "INFO_COMBAT", "INFO_MO",     "INFO_RE", "INFO_TO"};
constexpr const char* kRaceCodes[kRaceNames] = {"MUL", "TER", "EMP", "VES", "CRE", "KAN", "MAN", "ZEL",
                                                "VAL", "FAL", "GAM", "SYR", "DRO", "GAL", "UXP"};
constexpr const char* kCasteCodes[kCasteNames] = {"MIL", "EXP", "COL", "SCI", "EAR", "POL", "RAI", "INS",
                                                  "ASS", "DIP", "MER", "PAR", "HAC", "TRA", "CRI", "COM",
                                                  "JOU", "WOR", "TOU", "HAZ", "HAR", "AGG", "ANY"};
constexpr const char* kCareerAbbrevs[10] = {"CMDR", "PSP", "EFP", "MIM", "EFM", "AFM", "RFM", "ECM", "MCM", "SFM"};
constexpr const char* kRankTitles[3][5] = {
    {"CMDR", "FLT. CMDR", "STR. CMDR", "TAC. CMDR", "SUP. CMDR"},
    {"ENSIGN", "LIEUTENANT", "MAJOR", "LT. CMDR", "CMDR"},
    {"PRIVATE", "LANCE CORP.", "CORPORAL", "SERGEANT", "CMD. SERGEANT"}};

// Until a loader runs the tables show their keys, as the language table
// would for a key it lacks.
const char* race_names[kRaceNames] = {"INFO_R_MIX", "INFO_R_TER", "INFO_R_EMP", "INFO_R_VES", "INFO_R_CRE",
                                      "INFO_R_KAN", "INFO_R_MAN", "INFO_R_ZEL", "INFO_R_VAL", "INFO_R_FAL",
                                      "INFO_R_GAM", "INFO_R_SYR", "INFO_R_DRO", "INFO_R_GAL", "UNEXPLORED"};
const char* caste_names[kCasteNames];
const char* officer_titles[kOfficerTitles];
// The variable exists for its initializer, which fills both tables at start-up. An initializer in
// another file that runs earlier finds null entries, which caste_name turns into dashes.
[[maybe_unused]] const bool tables_show_keys = [] {
    std::copy(std::begin(kCasteKeys), std::end(kCasteKeys), caste_names);
    std::copy(std::begin(kOfficerKeys), std::end(kOfficerKeys), officer_titles);
    return true;
}();

// Waypoint order codes 176-245 in runs of consecutive keys.
struct order_run {
    int first;
    const char* keys[12];
};
// Codes 200, 206, 232, 240 and 241 fall between runs and read UNASSIGNED.
constexpr order_run kOrderRuns[] = {
    {176, {"INFO_WS_COL_DRN5", "INFO_WS_COL_DRN6", "INFO_WS_COL_DRN7", "INFO_WS_COL_DRN8", "INFO_WS_COL_DRN9",
           "INFO_WS_COL_DRN10", "INFO_WS_COL_DRN11", "INFO_WS_COL_DRN12", "INFO_WS_COL_DRN13", "INFO_WS_COL_DRN14",
           "INFO_WS_COL_DRN15", "INFO_WS_COL_DRN16"}},
    {188, {"INFO_WS_COL_OC5", "INFO_WS_COL_OC6", "INFO_WS_COL_OC7", "INFO_WS_COL_OC8", "INFO_WS_COL_OC9",
           "INFO_WS_COL_OC10", "INFO_WS_COL_OC11", "INFO_WS_COL_OC12", "INFO_WS_COL_OC13", "INFO_WS_COL_OC14",
           "INFO_WS_COL_OC15", "INFO_WS_COL_OC16"}},
    {201, {"INFO_WS_PROCEED", "INFO_WS_WAIT", "INFO_WI_STRIKE", "INFO_WI_INTERCEPT", "INFO_WI_CAP"}},
    {207, {"INFO_WI_SAD", "INFO_WI_SEAD", "INFO_WI_ESCORT", "INFO_WI_PATROL", "INFO_WI_REPEAT", "INFO_WS_DEL_CARGO",
           "INFO_WS_DEL_TEAM", "INFO_WS_DEL_DRN", "INFO_WS_DEL_ATV", "INFO_WS_COL_CARGO", "INFO_WS_COL_TEAM",
           "INFO_WS_COL_DRN1"}},
    {219, {"INFO_WS_COL_DRN2", "INFO_WS_COL_DRN3", "INFO_WS_COL_DRN4", "INFO_WS_COL_OC1", "INFO_WS_COL_OC2",
           "INFO_WS_COL_OC3", "INFO_WS_COL_OC4", "INFO_WT_SAR", "INFO_WT_RESUPPLY", "INFO_WT_REFUEL", "INFO_WT_REPAIR",
           "INFO_WT_EXTRACT"}},
    {231, {"INFO_WT_MINELAY"}},
    {233, {"INFO_WT_TOW", "INFO_WT_DEFEND", "INFO_WT_CARGOSWEEP", "INFO_WT_MINESWEEP", "INFO_WS_HALT",
           "INFO_WP_SHUTDOWN", "INFO_WP_SILENT"}},
    {242, {"INFO_WP_DETACH", "INFO_WP_ORBIT", "INFO_WP_DESTRUCT", "INFO_WP_LAND"}},
};

template <size_t N>
const char* entry_or_dashes(const char* const (&table)[N], int i) {
    return i >= 0 && i < int(N) && table[i] ? table[i] : "---";
}

template <size_t N>
int first_equal(const char* const (&table)[N], const char* text) {
    // No match and null give 0, the same as a match with the first entry, so a caller cannot tell
    // them apart. Case is ignored.
    if (!text) return 0;
    for (size_t i = 0; i < N; ++i)
        if (table[i] && strcasecmp(table[i], text) == 0) return int(i);
    return 0;
}

// Career 0 uses row 0, careers 1 and 2 row 1, and 3-9 row 2. The caller has already limited the
// range.
int rank_column(int career) { return career == 0 ? 0 : career <= 2 ? 1 : 2; }

}  // namespace

void race_names_load() {
    // The pointers are stored, not copies, so the looked-up texts must stay in place while the
    // tables are used.
    for (int i = 0; i < kRaceNames - 1; ++i) race_names[i] = msgtree_lookup(kRaceKeys[i]);
    race_names[kRaceNames - 1] = "UNEXPLORED";
}

void caste_names_load() {
    for (int i = 0; i < kCasteNames; ++i) caste_names[i] = msgtree_lookup(kCasteKeys[i]);
}

void officer_titles_load() {
    for (int i = 0; i < kOfficerTitles; ++i) officer_titles[i] = msgtree_lookup(kOfficerKeys[i]);
}

const char* race_name(int race) { return entry_or_dashes(race_names, race); }
const char* caste_name(int caste) { return entry_or_dashes(caste_names, caste); }
const char* race_code(int race) { return entry_or_dashes(kRaceCodes, race); }
const char* caste_code(int caste) { return entry_or_dashes(kCasteCodes, caste); }
int race_index(const char* text) { return first_equal(race_names, text); }
int caste_index(const char* text) { return first_equal(caste_names, text); }

const char* officer_title(int crew_index) {
    return crew_index >= 0 && crew_index < kOfficerTitles ? officer_titles[crew_index] : "";
}

const char* career_abbrev(int career) { return career >= 0 && career < 10 ? kCareerAbbrevs[career] : ""; }

const char* rank_short_title(int career, int rank) {
    if (career < 0 || career > 9 || rank < 0 || rank > 4) return "";
    return kRankTitles[rank_column(career)][rank];
}

const char* player_rank_short_title() {
    const player_state* p = g_player_state;
    return p ? rank_short_title(p->career, p->rank) : "";
}

const char* waypoint_order_text(int code) {
    for (const order_run& run : kOrderRuns) {
        const int i = code - run.first;
        // Code 210 sits at place 9 of the run from 201, but that entry is null, so the search goes
        // on to the run from 207 and finds INFO_WI_PATROL at place 3.
        if (i >= 0 && i < 12 && run.keys[i]) return msgtree_lookup(run.keys[i]);
    }
    return "UNASSIGNED";
}

const char* weapon_item_text(int item_type) {
    switch (item_type) {
    case 196: return msgtree_lookup("INFO_PLR");
    case 197: return msgtree_lookup("INFO_PMR");
    case 198: return msgtree_lookup("INFO_PSR");
    }
    // Names from the items table are returned as stored, without a language lookup. Without the
    // table, these types also read INFO_NONE.
    if (items_table && ((item_type >= 257 && item_type <= 415) || item_type == 438)) return items_table[item_type].name;
    return msgtree_lookup("INFO_NONE");
}

const char* probe_state_text(int state) {
    switch (state) {
    case 0: return msgtree_lookup("INFO_PS_NON");
    case 1: return msgtree_lookup("INFO_PS_RDY");
    case 2: return msgtree_lookup("INFO_PS_NAV");
    case 3: return msgtree_lookup("INFO_PS_ORB");
    }
    return msgtree_lookup("INFO_PS_DEF");
}

void probe_label(char* out, size_t size, int slot) {
    if (!out || size == 0) return;
    // Slot 0 is shown as 1. snprintf returns the length the full text needs, so n can exceed the
    // buffer.
    const int n = std::snprintf(out, size, "%s %d ", msgtree_lookup("INFO_PROBE"), slot + 1);
    const int kind = g_player_state && slot >= 0 && slot < 10 ? g_player_state->probe_slots[slot] : 0;
    const char* range = kind == 196 ? "INFO_SPLR" : kind == 197 ? "INFO_SPMR" : kind == 198 ? "INFO_SPSR" : nullptr;
    // The range is added only when the first part fitted; otherwise out + n would no longer lie
    // inside the buffer.
    if (range && n >= 0 && size_t(n) < size) std::snprintf(out + n, size - size_t(n), "%s", msgtree_lookup(range));
}

namespace {

bool player_keeps_the_minute() { return local_player && g_player_state; }

// The seconds into the minute that game_minutes() shows. The player's minute
// starts with phase 0 of the player tick, so its seconds count from there:
// the world's minute counter turns over at another moment, and its seconds
// would step back within the player's minute.
int seconds_into_minute() {
    // Phase 1 counts as the minute's first tick and phase 0 as its last; adding kPlayerTickPhases
    // before the modulo keeps phase 0 from going negative. The last two terms add the part of the
    // current tick already spent.
    const int ms = player_keeps_the_minute()
                       ? (tick_phase + kPlayerTickPhases - 1) % kPlayerTickPhases * kGameTickMs + kGameTickMs - tick_left_ms
                       : kGameMinuteMs - minute_left_ms;
    // The clamp stops the seconds from carrying the date into the next minute.
    return std::clamp(ms / 1000, 0, 59);
}

}  // namespace

int32_t game_minutes() {
    if (player_keeps_the_minute()) return static_cast<int32_t>(g_player_state->game_minute);
    return game_minute_count;
}

void format_game_datetime(char* out, size_t size) {
    if (!out || size == 0) return;
    const int seconds = seconds_into_minute();
    // Minute 0 is 01/01/3000, on the calendar of the year 1030 years earlier.
    const std::time_t t = static_cast<std::time_t>(static_cast<int64_t>(game_minutes()) * 60 + seconds);
    // gmtime_r works in UTC, so the machine's time zone and daylight saving do not shift game
    // time.
    std::tm parts{};
    gmtime_r(&t, &parts);
    // Leap years follow the calendar from 1970 on, so 3002 has a 29 February as 1972 did. Minute
    // 1440 with no seconds prints as 01/02/3000 00:00:00.
    std::snprintf(out, size, "%02d/%02d/%04d %02d:%02d:%02d", parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_year + 1900 + 1030, parts.tm_hour, parts.tm_min, parts.tm_sec);
    // The two colons turn into spaces while blink_on is set, so the text keeps its length; a cut
    // text ends the loop at its terminator.
    if (!blink_on) return;
    int replaced = 0;
    for (char* c = out; *c && replaced < 2; ++c)
        if (*c == ':') *c = ' ', ++replaced;
}
