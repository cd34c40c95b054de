/*
 * Turns a crew index into a name, picture, 3D model or person type, and a picture's file name back
 * into an index. Index 0 is the commander, 1-8 the officers, 9-16 the pilots, higher ranges the
 * other crew and people aboard, and negative numbers the characters of the mission scripts. Most
 * answers come from fixed tables and from file names built once at start-up; those that depend on
 * a particular person go through crew_member_checked. The external speaker's label and the
 * commander's portrait are settings that other code stores here.
 */
#include "player/texts/crew_identity.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "player/hostiles.h"
#include "player/marines.h"
#include "player/officers.h"
#include "player/player_state.h"
#include "player/texts/info_texts.h"
#include "shell/msgtree.h"
#include "shell/run_mode.h"

namespace {

// Indexed by the crew index itself, with the commander at 0. The model table below starts at
// officer 1, so its lookup subtracts one.
constexpr const char* kOfficerPortraits[9] = {"MCMDR.BMP",      "OFFICER_CE.BMP", "OFFICER_FLO.BMP",
                                              "OFFICER_CMO.BMP", "OFFICER_NO.BMP", "OFFICER_CO.BMP",
                                              "OFFICER_MO.BMP", "OFFICER_RE.BMP", "OFFICER_TO.BMP"};
constexpr const char* kOfficerModels[8] = {"OFFICER_CE.3D", "OFFICER_FO.3D", "OFFICER_CMO.3D", "OFFICER_NO.3D",
                                           "OFFICER_CO.3D", "OFFICER_MO.3D", "OFFICER_RE.3D",  "OFFICER_TO.3D"};
constexpr const char* kPilotCodes[8] = {"SC", "NW", "HR", "RM", "LA", "RG", "SH", "SF"};
// Marine pictures and models by corps 0-7 (0 and 2 are the infantry).
constexpr const char* kMarinePortraits[8] = {"MARINE_INFANTRY.BMP", "MARINE_EFORCE.BMP", "MARINE_INFANTRY.BMP",
                                             "MARINE_SFORCE.BMP",   "MARINE_AFORCE.BMP", "MARINE_RFORCE.BMP",
                                             "MARINE_ECORPS.BMP",   "MARINE_MCORPS.BMP"};
constexpr const char* kMarineModels[8] = {"MARINE_INFANTRY.3D", "MARINE_EFORCE.3D", "MARINE_INFANTRY.3D",
                                          "MARINE_SFORCE.3D",   "MARINE_AFORCE.3D", "MARINE_RFORCE.3D",
                                          "MARINE_ECORPS.3D",   "MARINE_MCORPS.3D"};
constexpr int kMarineTypes[8] = {0x100a, 0x1009, 0x100a, 0x100b, 0x100c, 0x100d, 0x100e, 0x100f};
// The commander's person type by career 0-9.
constexpr int kCareerTypes[10] = {0x1007, 0x1008, 0x1008, 0x100a, 0x1009, 0x100c, 0x100d, 0x100e, 0x100f, 0x100b};

// The characters of the mission scripts, for -1 to -39; the last has no
// display name of its own.
constexpr const char* kRosterNames[kRosterSize] = {
    "Admiral Veyra Koss", "General Orin Tal",  "Captain Sela Marr",  "Commodore Haldor Rusk", "Dr. Ilan Meret",
    "Envoy Tavi Crane",   "Colonel Bram Ost",  "Major Lise Varga",   "Director Cael Wynn",    "Agent Nora Vale",
    "Senator Ulric Daine", "Chancellor Mira Sol", "Governor Pell Arden", "Overseer Drak Mune",  "Prefect Anja Roe",
    "Captain Joss Kerrin", "Lt. Faye Dorran",  "Sgt. Hugo Brandt",   "Professor Elin Scoll",  "Trader Quill Maro",
    "Pilot Rhea Sand",    "Chief Tomas Grell", "Marshal Ivo Strand", "Consul Bera Nix",       "Warden Kesh Ulm",
    "Ambassador Lio Fenn", "Commander Ysolde Rhy", "Scout Arlo Penn", "Medic Tarin Holt",    "Engineer Cass Mora",
    "Delegate Oona Vey",  "Raider Skell Vorn", "Smuggler Dace Lyre", "Pirate Mag Orsk",      "Hermit Sol Baye",
    "Broker Nils Tarn",   "Observer Kira Lund", "Regent Aurel Hask", "Oracle Venn"};

char roster_portraits[kRosterSize][40];
char pilot_portraits[8][40];
char pilot_models[8][40];
const char* external_speaker = nullptr;
std::string commander_portrait;

// The flag exists only to run this code during static initialisation, so pilot_call_sign must
// already work at that point, before main.
const bool file_names_made = [] {
    for (int i = 0; i < kRosterSize; ++i) {
        char* out = roster_portraits[i];
        int n = 0;
        // Dots are dropped and spaces become underscores, so "Dr. " turns into "DR_". The limit of
        // 34 characters leaves room for ".BMP" and the terminator in the 40 bytes.
        for (const char* c = kRosterNames[i]; *c && n < 34; ++c)
            if (*c != '.') out[n++] = *c == ' ' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        std::snprintf(out + n, sizeof roster_portraits[i] - size_t(n), ".BMP");
    }
    for (int p = 0; p < 8; ++p) {
        std::string sign = pilot_call_sign(p);
        for (char& c : sign) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::snprintf(pilot_portraits[p], sizeof pilot_portraits[p], "PILOT_%s.BMP", sign.c_str());
        std::snprintf(pilot_models[p], sizeof pilot_models[p], "PILOT_%s.3D", sign.c_str());
    }
    return true;
}();

int marine_corps(int crew_index) {
    // The cast gives null for an empty place or anyone who is not a marine; both then count as
    // corps 0, as does a corps outside 0-7, so the result can index the corps tables directly.
    const auto* marine = dynamic_cast<const MARINE_CLASS*>(crew_member_checked(crew_index));
    const int corps = marine ? marine->corps() : 0;
    return corps >= 0 && corps < 8 ? corps : 0;
}

}  // namespace

bool is_space_force_marine(int i) { return is_marine_index(i) && marine_corps(i) == 3; }

PERSON_CLASS* crew_member_checked(int i) {
    // Checks the range and the player here so that callers have only null to handle.
    if (i < 0 || i >= kCrewIndexCount || !g_player_state) return nullptr;
    return g_player_state->crew_member(i);
}

int crew_person_type(int i) {
    if (i == 0) {
        const int career = g_player_state ? g_player_state->career : 0;
        // Without a player the career counts as 0, which gives the same 0x1007 as a career out of
        // range.
        return career >= 0 && career < 10 ? kCareerTypes[career] : 0x1007;
    }
    if (is_officer_index(i)) return 0x1007;
    if (is_pilot_index(i)) return 0x1008;
    if (is_system_engineer_index(i)) return 0x1010;
    if (is_flight_engineer_index(i)) return 0x1011;
    if (is_medic_index(i)) return 0x1015;
    // Marines are the one group here whose type depends on the person, through the corps.
    if (is_marine_index(i)) return kMarineTypes[marine_corps(i)];
    if (is_guest_index(i)) return 0x1012;
    if (is_prisoner_index(i)) return 0x1013;
    if (is_intruder_index(i)) return 0x1014;
    return 0;
}

const char* crew_speaker_name(int i) {
    if (i == 0) return g_player_state ? g_player_state->name : "";
    if (is_officer_index(i)) return officer_title(i);
    if (is_pilot_index(i)) return pilot_call_sign(i - 9);
    // -1 reads entry 0 and -38 reads entry 37. The last character, -39, is left out and takes the
    // external label below.
    if (i < 0 && i >= -(kRosterSize - 1)) return kRosterNames[-i - 1];
    // Also reached by crew without a speaker name of their own, such as engineers and marines.
    return external_speaker ? external_speaker : msgtree_lookup("INFO_EXTERNAL");
}

// Only the numbered groups write to out; names come back as pointers to other storage. Callers
// must therefore use the returned pointer, not the buffer.
const char* crew_display_title(char* out, size_t size, int i) {
    if (i < 0) return "";
    if (i == 0) return g_player_state ? g_player_state->name : "";
    if (i <= 16) {
        // Officers and pilots share this branch; an empty place gives an empty name.
        const auto* person = dynamic_cast<const OFFICER_CLASS*>(crew_member_checked(i));
        const char* name = person ? person->name() : nullptr;
        return name ? name : "";
    }
    if (is_guest_index(i)) {
        const auto* guest = dynamic_cast<const GUEST_CLASS*>(crew_member_checked(i));
        return guest ? guest_name(*guest) : "";
    }
    struct group {
        int first, last;
        const char* key;
    };
    // Numbering restarts at 1 in each group: index 40 falls in 37-56 and becomes number 40 - 37 +
    // 1 = 4. The step from 116 to 157 leaves out indexes that this table does not title.
    static constexpr group kGroups[] = {{17, 36, "INFO_SE"},      {37, 56, "INFO_FE"},      {57, 76, "INFO_MEDIC"},
                                        {77, 116, "INFO_MARINE"}, {157, 196, "INFO_PRISONER"}, {197, 236, "INFO_INTRUDER"}};
    for (const group& g : kGroups) {
        if (i < g.first || i > g.last) continue;
        if (!out || size == 0) return "";
        std::snprintf(out, size, "%s #%d", msgtree_lookup(g.key), i - g.first + 1);
        return out;
    }
    return "";
}

const char* guest_name(const GUEST_CLASS& guest) {
    // The field holds at most 19 characters and its terminator.
    return guest.name[sizeof guest.name - 1] == '\0' ? guest.name : "";
}

const char* crew_portrait_file(int i) {
    if (!local_player) return nullptr;
    // Unlike the speaker name, the portrait covers the whole roster, -39 included.
    if (i < 0) return i >= -kRosterSize ? roster_portraits[-i - 1] : nullptr;
    if (i == 0) return "MOTHER.BMP";
    if (is_officer_index(i)) return kOfficerPortraits[i];
    if (is_pilot_index(i)) return pilot_portraits[i - 9];
    if (is_system_engineer_index(i)) return "SENGINEER.BMP";
    if (is_flight_engineer_index(i)) return "FENGINEER.BMP";
    if (is_medic_index(i)) return "MEDIC.BMP";
    if (is_marine_index(i)) return marine_portrait(marine_corps(i));
    // Guests, prisoners and intruders have no picture here, so callers must expect null.
    return nullptr;
}

int crew_index_by_portrait(const char* file) {
    // Compared without regard to case. 0 is also the answer for a file nobody matches, so it does
    // not prove that the commander was found; the shared engineer, medic and marine pictures end
    // there too.
    if (!file || strcasecmp(file, "FCMDR.BMP") == 0 || strcasecmp(file, "MCMDR.BMP") == 0 ||
        strncasecmp(file, "PLAYER_IMG", 10) == 0)
        return 0;
    for (int i = 1; i <= 8; ++i)
        if (strcasecmp(file, kOfficerPortraits[i]) == 0) return i;
    for (int p = 0; p < 8; ++p)
        if (strcasecmp(file, pilot_portraits[p]) == 0) return 9 + p;
    // The reverse of the portrait lookup: entry 4 gives -5.
    for (int r = 0; r < kRosterSize; ++r)
        if (strcasecmp(file, roster_portraits[r]) == 0) return -r - 1;
    return 0;
}

const char* crew_model_file(int i) {
    if (i == 0) return g_player_state ? g_player_state->SelfModel : "OFFICER_M.3D";
    if (is_officer_index(i)) return kOfficerModels[i - 1];
    if (is_pilot_index(i)) return pilot_models[i - 9];
    if (is_system_engineer_index(i)) return "CREW_SENGINEER.3D";
    if (is_flight_engineer_index(i)) return "CREW_FENGINEER.3D";
    if (is_medic_index(i)) return "CREW_MEDIC.3D";
    if (is_marine_index(i)) return kMarineModels[marine_corps(i)];
    // All of 117-236 share one model, while the fallback below serves any index left over,
    // negative ones included.
    if (i >= 117 && i <= 236) return "OFFICER_GUEST.3D";
    return "OFFICER_M.3D";
}

const char* marine_portrait(int corps) { return kMarinePortraits[corps >= 0 && corps < 8 ? corps : 0]; }

const char* pilot_code(int pilot) { return pilot >= 0 && pilot < 8 ? kPilotCodes[pilot] : ""; }

const char* commander_portrait_setting() { return commander_portrait.empty() ? nullptr : commander_portrait.c_str(); }
// The text is copied, so the caller's buffer may go away. Null or an empty text clears the
// setting, and the getter then returns null.
void commander_portrait_set(const char* file) { commander_portrait = file ? file : ""; }

// Only the pointer is kept, so the label must stay alive until another one is set; null brings
// back the default text.
void crew_external_speaker_set(const char* label) { external_speaker = label; }

int log_scale_percent(int value, int cap, int digits) {
    // Guards the division at the end.
    if (digits == 0) return 0;
    // The cap is raised to at least 1 so that the clamp's bounds never cross, and a value of zero
    // or less counts as 1, which gives 0 percent.
    value = std::clamp(value, 1, std::max(cap, 1));
    int whole_digits = 0;
    for (int v = value; v >= 10; v /= 10) ++whole_digits;
    // Counts the tenfold steps: 5000 with digits 5 and a cap of 100000 has three, giving 100 * 3 /
    // 5 = 60. A cap of ten to the power of digits keeps the result within 100.
    return 100 * whole_digits / digits;
}
