// The commander's rank and pay from the career points, the pay clock,
// violations of the law, and the region names the record keeps for the
// navigation computer and the HUD.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/announcements.h"

namespace {

constexpr int kRanks = 5;
constexpr int32_t kCommanderThresholds[kRanks - 1] = {25000, 50000, 100000, 200000};
constexpr int32_t kCrewThresholds[kRanks - 1] = {15000, 50000, 75000, 100000};
// By rank: in a campaign, otherwise.
constexpr uint32_t kPay[kRanks][2] = {{90000, 75000}, {150000, 125000}, {250000, 200000}, {375000, 300000}, {600000, 500000}};
constexpr int kPayDayMinutes = 720;
constexpr int kCampaign = 1;
constexpr int kCourtMartialled = 1;
constexpr int16_t kJumpTargetSet = 180;

// Only these castes hold a rank and draw pay.
bool salaried_caste(int caste) { return caste == 0 || caste == 1 || caste == 2 || caste == 6; }

// The names are copied cut to their field; a null name empties it.
template <size_t N>
void set_name(char (&field)[N], const char* name) {
    std::snprintf(field, N, "%s", name ? name : "");
}

// Empties the field when it holds the name already, else stores it.
template <size_t N>
void toggle_name(char (&field)[N], const char* name) {
    char wanted[N];
    set_name(wanted, name);
    if (std::strncmp(field, wanted, N) == 0) field[0] = '\0';
    else std::memcpy(field, wanted, N);
}

}  // namespace

int16_t player_state::update_rank() {
    if (status == kCourtMartialled) return rank;
    int16_t new_rank = 0;
    if (!salaried_caste(caste)) {
        pay = 0;
    } else {
        const int32_t* thresholds = career == 0 ? kCommanderThresholds : kCrewThresholds;
        while (new_rank < kRanks - 1 && career_points >= thresholds[new_rank]) ++new_rank;
        pay = kPay[new_rank][mode == kCampaign ? 0 : 1];
    }
    if (new_rank != rank) rank_changed = 1;
    rank = new_rank;
    return rank;
}

void player_state::pay_update() {
    if (++pay_minutes < kPayDayMinutes) return;
    pay_minutes = static_cast<int16_t>(pay_minutes - kPayDayMinutes);
    if (status == kCourtMartialled || career_points < 0 || !salaried_caste(caste)) return;
    add_credits(int64_t{pay / 2} + int64_t{career_points} * 5 / 2);
}

void player_state::add_credits(int64_t amount) {
    // The balance never wraps: a charge beyond it leaves 0, a sum beyond the
    // largest balance stays there.
    const int64_t balance = std::max<int64_t>(credits, 0);
    if (amount > 0) credits = balance > std::numeric_limits<int64_t>::max() - amount ? std::numeric_limits<int64_t>::max() : balance + amount;
    else credits = balance + amount < 0 ? 0 : balance + amount;
}

void player_state::add_career_points(int32_t points) {
    const int64_t sum = int64_t{career_points} + points;
    career_points = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void player_state::add_award(int award) {
    if (award < 0 || award >= static_cast<int>(std::size(awards))) return;
    ++awards[award];
    awards_changed = 1;
}

void player_state::add_combat_kill() {
    ++combat_kills;
    kills_changed = 1;
}

void player_state::add_violations(int16_t delta) {
    // Only a lawful Terran answers for violations: EARTHCOM or MILITARY.
    if (race != 1 || (caste != 0 && caste != 2)) return;
    violations = static_cast<int16_t>(std::clamp(violations + delta, 0, int{std::numeric_limits<int16_t>::max()}));
    violations_changed = 1;
    if (violations == 0) return;
    const int32_t loss = delta * 100;
    career_points = career_points < loss ? 0 : career_points - loss;
}

void player_state::set_violations(int16_t value) { violations = value; }

void player_state::set_nav_target(const char* region_name) { toggle_name(Setnavpoint, region_name); }

void player_state::clear_nav_target() { Setnavpoint[0] = '\0'; }

void player_state::set_jump_target(const char* region_name) {
    toggle_name(Sethsdnavpoint, region_name);
    if (crew_duty(kNavigationsOfficer) == kDutyOnStation) announce_once(kNavigationsOfficer, kJumpTargetSet);
}

void player_state::set_location_name(const char* region_name) { set_name(Currentloc, region_name); }
