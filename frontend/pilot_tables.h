// The built-in tables of the pilot screens: races, castes with their groups,
// the career titles, which bases a caste group may start from and which
// kinds of region a career may start in. A code is its index.
#pragma once

inline constexpr int kPilotRaces = 13;
inline constexpr const char* kPilotRaceNames[kPilotRaces] = {
    "",          "TERRAN",    "EMPIRIAN", "VESPERON", "CREDIAN", "KANDORIAN", "MANDORIAN",
    "ZELON",     "VALKERIE",  "FALKERIE", "GAMMULAN", "SYRION",  "DROIDAN"};

struct pilot_caste_row {
    const char* name;
    int group;       // -1 none
    bool any_race;   // may start from a base of any race
};
inline constexpr int kPilotCastes = 22;
inline constexpr pilot_caste_row kPilotCasteRows[kPilotCastes] = {
    {"EARTHCOM", 4, false},  {"INSURGENT", 3, false}, {"MILITARY", 3, false}, {"EXPLORER", 1, false},
    {"", -1, false},         {"SCIENTIST", 1, false}, {"POLICE", 1, false},   {"RAIDER", 2, true},
    {"ASSASSIN", 2, true},   {"DIPLOMAT", 1, false},  {"MERCENARY", 2, true}, {"PARAMEDIC", 1, false},
    {"", -1, false},         {"TRADER", 1, false},    {"", -1, false},        {"COMMERCIAL", 1, false},
    {"", -1, false},         {"", -1, false},         {"", -1, false},        {"", -1, false},
    {"", -1, false},         {"", -1, false}};

inline constexpr int kPilotCareers = 10;
inline constexpr const char* kPilotCareerTitles[kPilotCareers] = {
    "COMMANDER",          "PLANETARY SUPPORT PILOT",  "ELITE FORCE PILOT",    "MOBILE INFANTRY MARINE",
    "ELITE FORCE MARINE", "ASSAULT FORCE MARINE",     "RECON FORCE MARINE",   "ENGINEERING CORPS MARINE",
    "MEDICAL CORPS MARINE", "SPACE FORCE MARINE"};

// Rows: the pilot's caste group 1-4; columns: the base caste's group 0-4.
inline constexpr bool kBaseAdmission[5][5] = {
    {0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};

// The code of a table name (any case), or -1.
int pilot_race_code(const char* name);
int pilot_caste_code(const char* name);
int pilot_career_code(const char* name);
// A caste's group by code or by name; -1 when it has none.
int pilot_caste_group(int code);
// A region whose name ends in "Z" is in space, any other on a planet.
bool region_in_space(const char* region);
// Whether a career (code; -1 none) may start in such a region.
bool career_region_allowed(int career, bool space);
