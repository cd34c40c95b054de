// One short line per person and per ATV or drone for the rosters, the ship
// computers and the scanner, and the commander's titles.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "player/hostiles.h"
#include "player/location.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"
#include "world/tables/location_names_table.h"

namespace {

// status_text recognises a failed lookup by comparing this pointer, so by_code has to return this
// very object and not an equal string.
constexpr const char* kUnknown = "UNKNOWN";
constexpr int kCombatOfficer = 5;

// Formatted results: one buffer per operation, overwritten by its next call.
char status_line_buffer[40];
char title_buffer[16];
char oc_line_buffer[32];
char drone_line_buffer[32];
// One byte longer than the name, which may fill its array without a terminator.
char commander_name_buffer[sizeof(player_state::name) + 1];

const char* key(const char* k) { return msgtree_lookup(k); }

// The array reference supplies the size, so a long text is cut to fit and stays terminated. The
// returned pointer is the buffer itself.
template <size_t N>
const char* format(char (&out)[N], const char* fmt, auto... args) {
    std::snprintf(out, N, fmt, args...);
    return out;
}

// An entry of a table by a code read as unsigned 16-bit; "UNKNOWN" outside
// it or where the table has no name.
template <size_t N>
const char* by_code(const char* const (&table)[N], int16_t code) {
    // A negative code turns into a large unsigned one (-1 becomes 65535) and fails the bound test,
    // so one comparison covers both ends.
    const uint16_t c = static_cast<uint16_t>(code);
    return c < N && table[c] ? table[c] : kUnknown;
}

// The repair and decontamination duties of the carrier's decks.
const char* deck_repair_key(int duty) {
    // Tests run upward, so each range starts where the previous one ended: 11 is deck 1 and 12 is
    // deck 2. duty_line passes only codes that match a deck, so the null result does not reach its
    // lookup.
    if (duty <= 11 || duty == 738) return "PAPI_REPAIRSDECK1";
    if (duty <= 23 || duty == 739) return "PAPI_REPAIRSDECK2";
    if (duty <= 55 || duty == 740) return "PAPI_REPAIRSDECK3";
    if (duty <= 64 || duty == 741) return "PAPI_REPAIRSDECK4";
    return nullptr;
}

const char* place_name(int16_t site) { return name_tree_lookup(location_names, site); }

const char* combat_countdown_line(const player_state& ps, const PERSON_CLASS& p) {
    // Anyone who is not a marine yields null and counts as having no countdown, which gives the
    // preparing text.
    const auto* marine = dynamic_cast<const MARINE_CLASS*>(&p);
    const int t = marine ? marine->deploy_countdown : 0;
    if (t < 1) return key("PAPI_PREPFORCOMBAT");
    // With the combat officer on station the time shown is a fifth, rounded up: 12 gives 16 / 5 =
    // 3 and 3 gives 1, so a running countdown never shows 0.
    const int m = ps.crew_duty(kCombatOfficer) == kDutyOnStation ? (t + 4) / 5 : t;
    return format(status_line_buffer, "%s %d MIN%s", key("PAPI_READYIN"), m, m >= 2 ? "S" : "");
}

const char* cloning_line(const PERSON_CLASS& p) {
    const int16_t f = p.flags();
    // While cloning runs, health doubles as the percentage complete. A medibay duty with neither
    // cloning flag is an ordinary patient.
    if (f & kPersonCloning) return format(status_line_buffer, "%d%% %s", p.get_health(), key("PAPI_COMPLETE"));
    return key(f & kPersonCloningSuspended ? "PAPI_SUSPENDED" : "PAPI_MEDIBAY");
}

// Turns a duty code into text by testing ranges in ascending order. Several tests give only an
// upper bound and rely on the earlier ones having taken the lower codes, so their order matters.
// Codes that no test claims end at the unknown status.
const char* duty_line(const player_state& ps, const PERSON_CLASS& p) {
    const int d = p.get_duty();
    if (d < 0) return key("PAPI_REPAIRSDECK1");
    if (d <= 64 || (d >= 738 && d <= 741)) return key(deck_repair_key(d));
    // Each fighter owns 16 consecutive codes from 65: code 80 gives 15 / 16 + 1 = 1, code 81 gives
    // 2 and code 320 gives 16.
    if (d <= 320) return format(status_line_buffer, "%s FC%d", key("PAPI_REPAIRSON"), (d - 65) / 16 + 1);
    // Twelve codes per shuttle from 321, so 332 is still shuttle 1 and 333 is shuttle 2.
    if (d <= 512) return format(status_line_buffer, "%s SC%d", key("PAPI_REPAIRSON"), (d - 321) / 12 + 1);
    // Fourteen codes per vehicle from 513; the last, 736, gives 223 / 14 + 1 = 16.
    if (d <= 736) return format(status_line_buffer, "%s OC%d", key("PAPI_REPAIRSON"), (d - 513) / 14 + 1);
    if (d == kDutyOnStation) return key("PAPI_ONSTATION");
    // From here a block holds one code per craft, and the number subtracted is one less than the
    // block's first code, so 745 prints FC1.
    if (d >= 745 && d <= 760) return format(status_line_buffer, "FC%d %s", d - 744, key("PAPI_PILOT"));
    if (d >= 761 && d <= 776) return format(status_line_buffer, "FC%d %s", d - 760, key("PAPI_COPILOT"));
    if (d >= 777 && d <= 792) return format(status_line_buffer, "FC%d %s", d - 776, key("PAPI_EVACPOD"));
    if (d >= 793 && d <= 808) return format(status_line_buffer, "%s FC%d", key("PAPI_READYING"), d - 792);
    if (d == 841) return key("PAPI_TRANSPORTER");
    if (d >= 842 && d <= 857) return format(status_line_buffer, "SC %d", d - 841);
    if (d == 858) return key("PAPI_SEARCHING");
    if (d == 859) return place_name(p.away_site);
    if (d == kDutyMedibay) return cloning_line(p);
    if (d == kDutyDetention) return key("PAPI_DETENTION");
    if (d == kDutyEscaped) return key("PAPI_ESCAPED");
    if (d >= 863 && d <= 878) return format(status_line_buffer, "%s SC%d", key("PAPI_HIJACKED"), d - 862);
    if (d == 879) return combat_countdown_line(ps, p);
    if (d == 880) return key("PAPI_READYTODEPLOY");
    if (d == 882) return key("PAPI_EXTRACT");
    if (d >= 883 && d <= 898) return format(status_line_buffer, "OC %d", d - 882);
    if (d == kDutyOffDuty) return p.location ? p.location->get_name().c_str() : "";
    return key("PAPI_STATUSUKNOWN");
}

// The shuttle (in bay order, among the carrier's) that carries the unit.
int carrying_shuttle(const player_state& ps, uint8_t sc_record::*carried, int unit) {
    // The cast lets this read-only lookup call asset_class; the player state is not changed here.
    const AssetClass* c = const_cast<player_state&>(ps).asset_class();
    // The class's count is capped at the size of the sc array. Without an asset class no shuttle
    // is searched and the unit counts as not carried.
    const int shuttles = c ? std::min(c->GetShuttleCount(), kBayCraft) : 0;
    for (int n = 0; n < shuttles; ++n)
        if (ps.sc[n].*carried == unit) return n;
    return -1;
}

// The member pointer selects the ATV or the drone field, so both kinds of unit share this search.
// The caller passes its own buffer, which keeps a vehicle line and a drone line from overwriting
// each other.
const char* aboard_line(char (&out)[32], const player_state& ps, uint8_t sc_record::*carried, int unit) {
    const int n = carrying_shuttle(ps, carried, unit);
    if (n < 0) return key("PAPI_STATUSAVAILABLE");
    return format(out, "%s %d", key("PAPI_UNITLOADEDON"), n + 1);
}

}  // namespace

const char* player_state::crew_status_line(int i) const {
    if (i < 0 || i >= kCrewIndexCount) return "- - - - -";
    const PERSON_CLASS* p = crew_member(i);
    if (!p) return "- - - - -";
    const int16_t f = p->flags();
    const bool cloning = f & (kPersonCloning | kPersonCloningSuspended);
    // A dead person being cloned, even if suspended, still gets a line, so the roster can show the
    // progress. Other dead people and vacant places show dashes.
    if ((f & kPersonVacant) || ((f & kPersonDead) && !cloning)) return "- - - - -";
    return duty_line(*this, *p);
}

const char* player_state::crew_title(int i) const {
    if (i < 0) return "";
    if (i == 0) {
        // A name with a terminator is returned in place. One that fills the whole array is copied
        // with a length limit, since reading it as a string would run past its end.
        if (std::memchr(name, 0, sizeof name)) return name;
        return format(commander_name_buffer, "%.*s", int(sizeof name), name);
    }
    if (i <= 16) {
        const auto* officer = dynamic_cast<const OFFICER_CLASS*>(crew_member(i));
        return officer && officer->name() ? officer->name() : "";
    }
    if (i >= 117 && i <= 156) {
        const auto* guest = dynamic_cast<const GUEST_CLASS*>(crew_member(i));
        // A guest name with no terminator inside its array gives empty text instead of being read
        // beyond it.
        return guest && std::memchr(guest->name, 0, sizeof guest->name) ? guest->name : "";
    }
    struct group {
        int after;  // numbers count from the index after this one
        const char* key;
    };
    // Ordered from the highest start down, because the first group lying below i wins: 80 passes
    // over 196 and 156, then matches 76 and becomes marine #4. Guests, 117 to 156, must be handled
    // earlier or they would be numbered as marines.
    static constexpr group kGroups[] = {{196, "PAPI_INTRUDER"}, {156, "PAPI_PRISONER"}, {76, "PAPI_MARINE"},
                                        {56, "PAPI_MEDIC"},     {36, "PAPI_FE"},       {16, "PAPI_SE"}};
    for (const group& g : kGroups)
        if (i > g.after) return format(title_buffer, "%s #%d", key(g.key), i - g.after);
    return "";
}

const char* player_state::oc_status_text(int a) const {
    if (a < 0 || a >= kBayCraft) return kUnknown;
    const oc_record& r = oc[a];
    switch (r.state) {
    case kBayLost: return key("PAPI_UNITDESTROYED");
    case kBayReady: return aboard_line(oc_line_buffer, *this, &sc_record::atv, a);
    case kBayOut: return format(oc_line_buffer, "%s %s", key("PAPI_UNITDEPLOYED"), place_name(r.site));
    default: return kUnknown;
    }
}

const char* player_state::drone_status_text(int a) const {
    if (a < 0 || a >= kBayCraft) return kUnknown;
    const drone_record& r = drones[a];
    switch (r.state) {
    case kBayLost: return key("PAPI_UNITDESTROYED");
    case kBayReady: return aboard_line(drone_line_buffer, *this, &sc_record::drone, a);
    case kBayOut: {
        // The fill text shares a buffer of its own; copy it before formatting.
        char fill[16];
        std::snprintf(fill, sizeof fill, "%s", drone_fill_text(r));
        // Site 0 has no place to name, so the line holds only the fill text.
        if (r.site == 0) return format(drone_line_buffer, "%s", fill);
        return format(drone_line_buffer, "%s - %s", place_name(r.site), fill);
    }
    default: return kUnknown;
    }
}

const char* player_state::status_text() const {
    static constexpr const char* kKeys[] = {"PAPI_STATUSACT", "PAPI_STATUSCMA", "PAPI_STATUSKIA",
                                            "PAPI_STATUSRET", "PAPI_STATUSMIS", "PAPI_STATUSINC"};
    // The table holds message keys, so a hit still needs translating, while the unknown text is
    // returned as it is.
    const char* k = by_code(kKeys, status);
    return k == kUnknown ? k : key(k);
}

const char* player_state::rank_title() const {
    static constexpr const char* kCommander[] = {"COMMANDER", "FLEET COMMANDER", "STRATEGIC COMMANDER",
                                                 "TACOPS COMMANDER", "SUPREME COMMANDER"};
    static constexpr const char* kPilot[] = {"ENSIGN", "LIEUTENANT", "MAJOR", "LT.COMMANDER", "COMMANDER"};
    static constexpr const char* kMarine[] = {"PRIVATE", "LANCE CORPORAL", "CORPORAL", "SERGEANT",
                                              "COMMAND SERGEANT"};
    const uint16_t c = static_cast<uint16_t>(career);
    if (c > 9) return kUnknown;
    // Career 0 uses the commander ranks, 1 and 2 the pilot ranks, and 3 to 9 the marine ranks. The
    // same rank code therefore reads differently by career: rank 1 is FLEET COMMANDER, LIEUTENANT
    // or LANCE CORPORAL.
    return by_code(c == 0 ? kCommander : c <= 2 ? kPilot : kMarine, rank);
}

const char* player_state::race_title() const {
    // Code 0 has no race and comes out as UNKNOWN through the null entry.
    static constexpr const char* kRaces[] = {nullptr,     "TERRAN",    "EMPIRIAN", "VESPERON", "CREDIAN",
                                             "KANDORIAN", "MANDORIAN", "ZELON",    "VALKERIE", "FALKERIE",
                                             "GAMMULAN",  "SYRION",    "DROIDAN"};
    return by_code(kRaces, race);
}

const char* player_state::caste_title() const {
    // The null entries keep later castes at their codes; codes 4, 12 and 14 give UNKNOWN.
    static constexpr const char* kCastes[] = {"EARTHCOM", "INSURGENT", "MILITARY",  "EXPLORER", nullptr,
                                              "SCIENTIST", "POLICE",   "RAIDER",    "ASSASSIN", "DIPLOMAT",
                                              "MERCENARY", "PARAMEDIC", nullptr,    "TRADER",   nullptr,
                                              "COMMERCIAL"};
    return by_code(kCastes, caste);
}

const char* player_state::career_title() const {
    // The order is tied to rank_title, which takes 1 and 2 as pilots and 3 to 9 as marines.
    static constexpr const char* kCareers[] = {"COMMANDER",
                                               "PLANETARY SUPPORT PILOT",
                                               "ELITE FORCE PILOT",
                                               "MOBILE INFANTRY MARINE",
                                               "ELITE FORCE MARINE",
                                               "ASSAULT FORCE MARINE",
                                               "RECON FORCE MARINE",
                                               "ENGINEERING CORPS MARINE",
                                               "MEDICAL CORPS MARINE",
                                               "SPACE FORCE MARINE"};
    return by_code(kCareers, career);
}

const char* player_state::mode_title() const {
    static constexpr const char* kModes[] = {"ROAM", "CAMPAIGN", "INSTANT ACTION"};
    return by_code(kModes, mode);
}

// 25 for the first week, then a year older every 366 days.
int player_state::commander_age() const {
    constexpr uint32_t kFirstWeek = 10081;
    constexpr uint32_t kYear = 527040;
    // The first test also keeps the subtraction from going below zero. Minute 10081 still gives
    // 25, and minute 537121, one full year later, gives 26.
    return game_minute < kFirstWeek ? 25 : 25 + static_cast<int>((game_minute - kFirstWeek) / kYear);
}

// A slot outside 0 to 19 reads as empty, so callers need no range check of their own.
int16_t player_state::weapon_slot_item(int slot) const {
    return slot >= 0 && slot < 20 ? weapon_slots[slot] : kEmptySlot;
}
