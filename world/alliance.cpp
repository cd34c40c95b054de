/*
 * Fills three lookup tables and answers from them whether two parties are hostile, friendly or
 * able to engage. alliance_init has to run before the queries mean anything. A hostility or
 * friendship query reads the caste relation first and turns to the race matrix only when that
 * relation is 1. The race matrix gets a random spread at each build, while the other two tables
 * come out the same every time. Group codes that depend on race 1 are resolved against the matrix
 * as it stands at the call.
 */
#include "world/alliance.h"

#include <cstdio>
#include <initializer_list>

#include "shell/debug_log.h"
#include "world/random.h"

// Indexed [who regards][who is regarded]; the two directions may differ. Until race_alliance_build
// runs the cells are 0, which reads as war.
uint8_t race_alliance[kRaceCount][kRaceCount];
uint8_t caste_relation[kCasteCount][kCasteCount];

// The defaults return real strings because the log passes the results straight to %s.
const char* (*seam_race_name)(int race) = [](int) { return ""; };
const char* (*seam_race_code)(int race) = [](int) { return "???"; };
void (*seam_load_race_names)() = [] {};

namespace {

uint8_t engage_table[kCategoryCount][kCategoryCount];

// Together the two lists cover castes 0-18 once each; caste 19 is in neither. Their lengths, 11
// and 8, are repeated in caste_pick and caste_code_matches and must change with them.
constexpr int kHarmlessCastes[] = {1, 2, 3, 9, 11, 12, 13, 15, 16, 17, 18};
constexpr int kAggressiveCastes[] = {0, 4, 5, 6, 7, 8, 10, 14};

struct Preset {
    int row, column, value;
};

// One direction per entry, so a mutual stance needs two. Race 2 regards race 10 at 33, but 10 has
// no entry for 2 and stays at the neutral 100.
constexpr Preset kRacePresets[] = {
    {1, 2, 166}, {1, 3, 166}, {1, 4, 33}, {1, 8, 33}, {1, 10, 0},
    {2, 1, 166}, {2, 3, 33}, {2, 10, 33}, {2, 11, 166}, {2, 12, 166},
    {3, 1, 166}, {3, 2, 33}, {3, 4, 33}, {3, 7, 166},
    {4, 1, 33}, {4, 5, 166}, {4, 7, 33},
    {5, 6, 166}, {5, 8, 33}, {5, 10, 33},
    {6, 5, 166}, {6, 8, 33}, {6, 10, 33},
    {7, 3, 166}, {7, 4, 33},
    {8, 1, 33}, {8, 5, 33}, {8, 6, 33}, {8, 10, 166},
    {9, 5, 166}, {9, 6, 166}, {9, 8, 33}, {9, 10, 33},
    {10, 1, 0}, {10, 5, 33}, {10, 6, 33}, {10, 8, 166}, {10, 9, 33}, {10, 11, 33}, {10, 12, 33},
    {11, 2, 166}, {11, 8, 33}, {11, 10, 33}, {11, 12, 166},
    {12, 2, 166}, {12, 8, 33}, {12, 10, 33}, {12, 11, 166},
};

constexpr Preset kCastePresets[] = {
    {0, 0, 1}, {0, 6, 5}, {0, 7, 5}, {0, 8, 5}, {0, 13, 4}, {0, 14, 5},
    {5, 0, 0}, {5, 4, 0}, {5, 6, 5}, {5, 7, 5}, {5, 8, 0}, {5, 10, 0}, {5, 14, 10},
    {6, 0, 5}, {6, 1, 6}, {6, 2, 6}, {6, 3, 6}, {6, 4, 5}, {6, 5, 9}, {6, 8, 2}, {6, 10, 1}, {6, 11, 6},
    {6, 12, 6}, {6, 13, 6}, {6, 14, 2}, {6, 15, 7}, {6, 16, 7}, {6, 17, 6}, {6, 18, 6},
    {7, 0, 5}, {7, 4, 5}, {7, 5, 9}, {7, 6, 5}, {7, 9, 10}, {7, 10, 9},
    {8, 6, 2}, {8, 10, 1}, {8, 14, 2},
    {9, 6, 9}, {9, 7, 9}, {9, 10, 9},
    {10, 6, 1}, {10, 8, 1}, {10, 14, 1},
    {14, 0, 8}, {14, 1, 6}, {14, 2, 6}, {14, 3, 6}, {14, 4, 8}, {14, 5, 8}, {14, 6, 2}, {14, 8, 2},
    {14, 10, 1}, {14, 11, 6}, {14, 12, 6}, {14, 13, 6}, {14, 17, 6}, {14, 18, 6},
};

struct EngageRow {
    std::initializer_list<int> attackers;
    std::initializer_list<int> targets;
};

// A row allows every pairing of its attackers with its targets, in that direction only: 7 may
// engage 10, but 10 attacks nothing. Numbers must stay below kCategoryCount, as the build does not
// check them.
const EngageRow kEngageRows[] = {
    {{1}, {1, 10, 12, 14, 15, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 28, 32, 33}},
    {{3}, {3, 5, 7, 8, 9, 18, 28, 34, 35, 36, 37}},
    {{5}, {5, 7, 8, 9, 34, 35, 36, 37}},
    {{7}, {5, 7, 10}},
    {{8, 9, 35, 36, 37}, {5, 7, 8, 9, 14, 18, 27, 28, 34, 35, 36, 37}},
    {{34}, {5, 7, 8, 9, 14, 18, 19, 27, 28, 34, 35, 36, 37}},
    {{11}, {3, 5, 7, 8, 9, 11, 18, 19, 20, 21, 22, 23, 24, 28, 34, 35, 36, 37}},
    {{14}, {14, 19, 20, 21, 22, 23, 24}},
    {{15}, {12, 15, 20, 21, 22, 23, 24}},
    {{17, 32}, {17, 32}},
    {{33}, {17, 33}},
    {{18}, {3, 11, 13, 14, 18, 25, 27, 28}},
    {{19}, {3, 5, 7, 8, 9, 11, 13, 14, 17, 18, 19, 25, 27, 28, 33, 34, 35, 36, 37}},
    {{22}, {3, 10, 11, 12, 13, 14, 15, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 33}},
    {{23}, {3, 10, 12, 13, 14, 15, 18, 21, 22, 23, 24, 25, 26, 27, 28}},
    {{24}, {3, 13, 14, 21, 23, 24, 25, 26, 27, 28}},
    {{25}, {3, 5, 7, 8, 9, 18, 19, 20, 21, 22, 23, 24, 25, 28, 34, 35, 36, 37}},
    {{26}, {10, 12, 21, 22, 23, 24, 26}},
    {{28}, {3, 11, 14, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28}},
};

bool in_range(int v, int n) { return v >= 0 && v < n; }

void write_alliance_log() {
    FILE* log = std::fopen("race_alliance.log", "w+b");
    if (!log) return;
    std::fprintf(log, "%15s:", "");
    for (int r = 0; r < 14; ++r) std::fprintf(log, "%s ", seam_race_code(r));
    for (int r = 0; r < 14; ++r) {
        std::fprintf(log, "\n%15s:", seam_race_name(r));
        for (int c = 0; c < 14; ++c) std::fprintf(log, "%03d ", race_alliance[r][c]);
    }
    std::fprintf(log, "\n");
    std::fclose(log);
}

// Races 1-12 that stand to race 1 as the code asks: 15 allied, 16 neutral, 17 hostile.
int races_related_to_first(int code, int out[12]) {
    int n = 0;
    for (int r = 1; r <= 12; ++r) {
        const int to = race_alliance[r][1], from = race_alliance[1][r];
        // One direction is enough for allied or hostile, but neutral needs both. With 170 one way
        // and 50 the other, a race is in both the allied and the hostile group. Race 1 counts as
        // its own ally through the 200 on the diagonal.
        const bool allied = to > 165 || from > 165;
        const bool neutral = to >= 66 && to <= 165 && from >= 66 && from <= 165;
        const bool hostile = to < 66 || from < 66;
        if ((code == 15 && allied) || (code == 16 && neutral) || (code == 17 && hostile)) out[n++] = r;
    }
    return n;
}

bool caste_in(int caste, const int* group, int n) {
    for (int i = 0; i < n; ++i)
        if (group[i] == caste) return true;
    return false;
}

// The rule shared by hostility checks: 1 defers to the races, 5-10 is hostile.
bool relation_hostile(int relation, int race_a, int race_b) {
    // Hostile as soon as either side falls below 66. The callers have already checked the race
    // indexes.
    if (relation == 1) return !(race_alliance[race_a][race_b] >= 66 && race_alliance[race_b][race_a] >= 66);
    return relation >= 5 && relation <= 10;
}

}  // namespace

void race_alliance_build() {
    for (int i = 0; i < kRaceCount; ++i)
        for (int j = 0; j < kRaceCount; ++j) race_alliance[i][j] = i == j ? 200 : 100;
    for (const Preset& p : kRacePresets) race_alliance[p.row][p.column] = static_cast<uint8_t>(p.value);
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j <= 12; ++j) {
            uint8_t& v = race_alliance[i][j];
            // War and the diagonal stay exact, so no random step can end a war or make a race
            // doubt itself.
            if (v == 0 || v == 200) continue;
            if (i == 0 || j == 0) {
                v = 100;
                continue;
            }
            // The step is 0-24 either way: 33 lands in 9-57 and stays hostile without reaching 0,
            // 100 in 76-124, and 166 in 142-190, which can drop from allied to neutral. Two random
            // numbers are drawn per cell, so another draw here shifts all later ones.
            const int b = game::rand() % 25;
            const int c = game::rand();
            v = static_cast<uint8_t>(c & 1 ? v + b : v - b);
        }
    }
    if (debug_log) write_alliance_log();
}

void caste_relation_build() {
    for (int i = 0; i < kCasteCount; ++i)
        for (int j = 0; j < kCasteCount; ++j) caste_relation[i][j] = i == j ? 2 : 0;
    const Preset row_fills[] = {{5, 0, 4}, {6, 0, 7}, {7, 0, 1}, {11, 0, 3}, {12, 0, 3}, {13, 0, 3}};
    // The fills spare the diagonal, and the presets go on last to override them. Row 6 is filled
    // with 7, then its preset turns column 0 into 5 while column 9 keeps the 7. Column 19 is not
    // filled.
    for (const Preset& f : row_fills)
        for (int column = 0; column <= 18; ++column)
            if (column != f.row) caste_relation[f.row][column] = static_cast<uint8_t>(f.value);
    for (const Preset& p : kCastePresets) caste_relation[p.row][p.column] = static_cast<uint8_t>(p.value);
}

void engage_table_build() {
    for (auto& row : engage_table)
        for (uint8_t& cell : row) cell = 0;
    for (const EngageRow& row : kEngageRows)
        for (int a : row.attackers)
            for (int t : row.targets) engage_table[a][t] = 1;
}

void alliance_init() {
    // Names come first because race_alliance_build may write them to the log.
    seam_load_race_names();
    race_alliance_build();
    caste_relation_build();
    engage_table_build();
}

uint8_t category_can_engage(int a, int b) {
    if (!in_range(a, kCategoryCount) || !in_range(b, kCategoryCount)) return 0;
    return engage_table[a][b];
}

int race_pick(int code) {
    if (code == 0 || code == 18) return 1 + game::rand() % 12;
    if (code >= 15 && code <= 17) {
        int races[12];
        const int n = races_related_to_first(code, races);
        // The caller then gets 15-17 back, which is no valid race index; codes_hostile answers
        // false for it.
        if (n == 0) return code;  // nobody stands in that relation any more
        return races[game::rand() % n];
    }
    return code;
}

int caste_pick(int code) {
    if (code == 20) return kHarmlessCastes[game::rand() % 11];
    if (code == 21) return kAggressiveCastes[game::rand() % 8];
    if (code == 22) return game::rand() % 20;
    return code;
}

bool race_code_matches(int code, int race) {
    if (code == 0 || code == 18) return true;
    if (code >= 15 && code <= 17) {
        int races[12];
        return races_related_to_first(code, races) > 0;
    }
    return code == race;
}

bool caste_code_matches(int code, int caste) {
    if (code == 20) return caste_in(caste, kHarmlessCastes, 11);
    if (code == 21) return caste_in(caste, kAggressiveCastes, 8);
    return code == 22 || code == caste;
}

bool codes_hostile(int a, int b, int c, int d) {
    if (!in_range(a, kRaceCount) || !in_range(c, kRaceCount) || !in_range(b, kCasteCount) || !in_range(d, kCasteCount))
        return false;
    return relation_hostile(caste_relation[b][d], a, c);
}

bool codes_hostile_to(int own_race, int own_caste, int r, int k) {
    // Caste 7 and caste 0 of race 1 are enemies whatever the tables say. This comes before the
    // range checks and is mirrored in codes_friendly_to.
    if ((own_caste == 7 && k == 0 && r == 1) || (own_caste == 0 && own_race == 1 && k == 7)) return true;
    if (!in_range(own_race, kRaceCount) || !in_range(r, kRaceCount) || !in_range(own_caste, kCasteCount) ||
        !in_range(k, kCasteCount))
        return false;
    // Our own view decides if it is 1 or hostile; otherwise the other side's view of us does.
    // Caste 1 has 0 towards caste 6, but 6 has 6 towards 1, so the answer is hostile.
    const int x = caste_relation[own_caste][k];
    if (x == 1 || (x >= 5 && x <= 10)) return relation_hostile(x, own_race, r);
    return relation_hostile(caste_relation[k][own_caste], own_race, r);
}

bool codes_friendly_to(int own_race, int own_caste, int r, int k) {
    if ((own_caste == 7 && k == 0 && r == 1) || (own_caste == 0 && own_race == 1 && k == 7)) return false;
    if (!in_range(own_race, kRaceCount) || !in_range(r, kRaceCount) || !in_range(own_caste, kCasteCount) ||
        !in_range(k, kCasteCount))
        return false;
    const int x = caste_relation[own_caste][k];
    // 132 lies between the spreads of a fresh build: neutral 100 reaches at most 124, while 166
    // falls no lower than 142. A race preset as an ally therefore still counts as friendly here
    // after an unlucky draw.
    if (x == 1) return race_alliance[own_race][r] > 132;
    return x >= 2 && x <= 4;
}
