/*
 * Turns kills, tow deliveries and station captures into career points, credits and awards. Each
 * scoring entry first gives up without a local player, a player craft or an object to score. It
 * then compares race and caste with the player's, and for kills and tows also asks how the object
 * stands to the carrier, to pick a table entry. Rules are tried in order and the first match
 * decides, so reordering them changes the score. Captures also advance a running count that pays
 * extra at set milestones.
 */
#include "world/combat/kill_scoring.h"

#include <initializer_list>

#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/combat/combat_common.h"
#include "world/combat/combat_seams.h"

using namespace combat;

namespace {

// Points by victim category: A enemies of the player's kind, B hostile to
// the carrier, C friendly to it, D friendly losses in the patrol zones.
struct kill_points {
    int16_t category;
    int32_t a, b, c, d;
};
// A category without a row here scores nothing, including the -1 used for a victim with no class
// record.
constexpr kill_points kKillPoints[] = {
    {3, 125, 125, -1000, -250},    {5, 100, 100, -500, -200},     {7, 50, 50, -500, -100},
    {8, 50, 50, -500, -100},       {9, 75, 75, -500, -150},       {10, 15, 15, -50, -30},
    {11, 500, 500, -2500, -850},   {12, 5, 5, -100, -10},         {13, 100, 100, -1500, -200},
    {14, 150, 150, -500, -300},    {15, 150, 150, -350, -300},    {17, 250, 250, -1000, -500},
    {18, 150, 125, -500, -250},    {19, 50, 50, -150, -100},      {21, 100, 100, -500, -200},
    {22, 50, 50, -75, -100},       {23, 500, 350, -500, -700},    {24, 2000, 1500, -2500, -3000},
    {25, 5500, 3500, -7500, -7000}, {26, 7500, 5500, -8500, -8500}, {28, 25, 25, -100, -50},
    {32, 500, 500, -2500, -500},   {33, 25, 25, -25, -25},        {34, 75, 75, -500, -75},
    {35, 150, 150, -500, -150},    {36, 100, 100, -500, -100},    {37, 50, 50, -500, -50},
};

// These values index the array built in score_column, so their order must match the fields a to d.
enum column { kColumnA, kColumnB, kColumnC, kColumnD };

void score_column(int16_t category, column col) {
    for (const kill_points& row : kKillPoints) {
        if (row.category != category) continue;
        const int32_t values[] = {row.a, row.b, row.c, row.d};
        seam_add_career_points(values[col]);
        return;
    }
}

// Points and credits for towed craft of categories 21-24.
struct tow_reward {
    int32_t points;
    int64_t credits;
};
// Rows follow the rule order in score_tow_delivery, columns are the category minus 21. A hostile
// craft of category 23 takes row 2, column 2: 500 points and 7500 credits.
constexpr tow_reward kTowRewards[4][4] = {
    {{250, 2500}, {150, 1000}, {500, 15000}, {1500, 50000}},
    {{300, 5000}, {250, 500}, {750, 12500}, {2000, 75000}},
    {{200, 2500}, {100, 250}, {500, 7500}, {1000, 25000}},
    {{500, 3500}, {250, 500}, {750, 15000}, {1000, 50000}},
};

bool caste_in(int caste, std::initializer_list<int> castes) {
    for (int c : castes)
        if (caste == c) return true;
    return false;
}

dynamic* carrier() { return &player_ships[kSlotCarrier]; }

// The zones are those on the carrier's list, whichever craft the player is in. A victim without a
// region is in none.
bool in_patrol_zone(const dynamic* victim) {
    return victim->region && pz_list_has_region(victim->region->index, carrier());
}

bool kill_counts_for_player(const dynamic* killer) {
    return is_full(killer) && (killer->craft_slot >= 0 || killer->crew_index >= 0);
}

}  // namespace

bool pz_list_has_region(int region_index, const dynamic* d) {
    for (int i = 0; d->pz_list && i < d->pz_count; ++i)
        if (d->pz_list[i] == region_index) return true;
    return false;
}

void score_kill(dynamic* victim, dynamic* killer) {
    const dynamic* p = player_craft;
    if (!local_player || !p || !victim) return;
    const int16_t category = victim->class_record ? victim->class_record->category : -1;
    // This penalty applies whoever made the kill, as long as it happened in the player's region or
    // a patrol zone. Returning here keeps the rules below from scoring the same victim again.
    if ((victim->region == p->region || in_patrol_zone(victim)) && caste_in(p->caste, {0, 5}) && victim->caste == 9) {
        seam_add_career_points(-5000);
        return;
    }
    if (kill_counts_for_player(killer)) {
        // Race is tested before caste and standing, so a victim of race 10 that is also hostile to
        // the carrier scores column A and not B.
        if (caste_in(p->caste, {0, 4, 7}) && victim->race == 10) return score_column(category, kColumnA);
        if (victim->caste == 7 && p->caste == 0) return score_column(category, kColumnB);
        if (victim->caste == 0 && p->caste == 7) return score_column(category, kColumnB);
        if (victim->is_hostile_to(carrier(), false)) return score_column(category, kColumnB);
        if (victim->is_friendly_to(carrier())) return score_column(category, kColumnC);
    }
    // Reached when the kill isn't the player's or no rule above matched. A friendly loss in the
    // patrol zones then costs column D, while a friend killed by the player has already been
    // charged column C.
    if (p->caste == 0 && in_patrol_zone(victim)) {
        if (victim->caste == 9) seam_add_career_points(-5000);
        else if (victim->is_friendly_to(carrier())) score_column(category, kColumnD);
    }
}

void score_tow_delivery(dynamic* towed) {
    const dynamic* p = player_craft;
    if (!local_player || !p || !towed || !towed->class_record) return;
    const int16_t category = towed->class_record->category;
    // Keeps the column index below within 0 to 3.
    if (category < 21 || category > 24) return;
    int row = -1;
    if (caste_in(p->caste, {0, 4, 7}) && towed->race == 10) row = 0;
    else if ((p->caste == 0 && towed->caste == 7) || (p->caste == 7 && towed->caste == 0)) row = 1;
    else if (towed->is_hostile_to(carrier(), false)) row = 2;
    else if (towed->integrity_max <= 10) row = 3;
    if (row < 0) return;
    const tow_reward& r = kTowRewards[row][category - 21];
    seam_add_career_points(r.points);
    seam_add_credits(r.credits);
}

void score_station_capture(dynamic* station) {
    const dynamic* p = player_craft;
    if (!local_player || !p || !station || !station->class_record || station->class_record->category != 26) return;
    const int sr = station->race, sc = station->caste, pr = p->race, pc = p->caste;
    // Castes 0 and 7 count against each other when the caste 0 side is of race 1. Any other
    // capture counts only if each side's codes are hostile to the other's.
    const bool counts = (sc == 7 && pc == 0 && pr == 1) || (sc == 0 && sr == 1 && pc == 7) ||
                        (codes_hostile(sr, sc, pr, pc) && codes_hostile(pr, pc, sr, sc));
    if (!counts) return;
    // Other castes still earn the points and advance the count; they only go without awards.
    const bool awards = caste_in(pc, {0, 4, 7}) || pc > 18;
    seam_add_career_points(5000);
    if (awards) seam_add_award(6);
    ++stations_captured;
    struct milestone {
        int32_t count, points;
        int award;
    };
    static const milestone kMilestones[] = {{3, 10000, 5}, {6, 20000, 3}, {9, 30000, 1}, {10, 50000, 0}};
    for (const milestone& m : kMilestones) {
        // The count has already gone up, and the exact match pays a milestone only on the capture
        // that reaches it. The third capture brings 5000 plus 10000 points.
        if (stations_captured != m.count) continue;
        seam_add_career_points(m.points);
        // Award 0, at the tenth capture, is given only while the player's career is 0; the other
        // awards don't depend on it.
        if (awards && (m.award != 0 || seam_player_career() == 0)) seam_add_award(m.award);
    }
}
