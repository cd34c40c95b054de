// The carrier's power: the reactors' output from the integrity of their
// systems, the allocation of each channel within its consumer's limits with
// the officers' reports, and the cuts that keep the allocations within the
// output.
#include <algorithm>

#include "player/person.h"
#include "player/player_state.h"
#include "player/systems/ship_systems.h"
#include "player/texts/announcements.h"
#include "world/tables/asset_classes.h"

namespace {

// Usable channels are 0-18, so `power` needs at least 20 entries.
constexpr int kChannels = 19;  // entry 19 of `power` takes the unlisted consumers
constexpr int kNoReport = -1;
constexpr int kKeptFirstInCondition4 = 14;

// Rows spoken when a channel reaches its consumer's minimum or falls below it.
struct power_report {
    int kind;
    int officer;
    int comes_on;
    int goes_off;
};
// Listed by kind of consumer, not by channel, because the channel of a kind depends on the asset
// class. `kNoReport` keeps that direction silent.
constexpr power_report kPowerReports[] = {
    {6, kNavigationsOfficer, kNoReport, 178}, {7, kTacticalOfficer, 248, 231},
    {13, kTacticalOfficer, kNoReport, 238},   {10, kTacticalOfficer, kNoReport, 257},
    {11, kTacticalOfficer, kNoReport, 258},   {12, kTacticalOfficer, kNoReport, 259},
    {9, kTacticalOfficer, 260, kNoReport},    {4, kTacticalOfficer, kNoReport, 264},
    {8, kTacticalOfficer, kNoReport, 271},    {16, kCombatOfficer, kNoReport, 281},
    {15, kCombatOfficer, kNoReport, 282},
};

enum : int { kPowerSufficient = 422, kCutToMinimum = 412, kSwitchedOff = 413, kStillShort = 414 };

const std::vector<asset_power>* power_list(player_state& ps) {
    const AssetClass* a = ps.asset_class();
    return a ? &a->power : nullptr;
}

// A ship without an asset class has 0 channels, so the sums and cuts below do nothing. A longer
// list is cut off at 19.
int channel_count(player_state& ps) {
    const std::vector<asset_power>* list = power_list(ps);
    return list ? std::min(static_cast<int>(list->size()), kChannels) : 0;
}

// The consumer of a channel in use; limits 0 for any other channel.
asset_power consumer(player_state& ps, int channel) {
    const std::vector<asset_power>* list = power_list(ps);
    if (!list || channel < 0 || channel >= channel_count(ps)) return {};
    return (*list)[size_t(channel)];
}

int integrity(const player_state& ps, int system) { return ps.systems[system].integrity; }

void cut_to_minimum(player_state& ps, int channel) {
    const int16_t minimum = static_cast<int16_t>(consumer(ps, channel).minimum);
    // Only ever lowers: with a minimum of 5, an allocation of 8 becomes 5, and a channel switched
    // off at 0 stays off.
    ps.power[channel] = std::min(ps.power[channel], minimum);
}

}  // namespace

void announce_on_station(const player_state& ps, int officer, int row) {
    if (row != kNoReport && ps.crew_duty(officer) == kDutyOnStation) announce_once(officer, row);
}

int player_state::power_channel_of(int kind) {
    const ::AssetClass* a = asset_class();
    if (!a) return kChannels;
    const int channel = a->PowerIndex(kind);
    // Indexes of 19 and above share entry 19, which the allocation sums leave out and
    // `adjust_power` refuses.
    return channel < kChannels ? channel : kChannels;
}

int16_t player_state::system_level(int kind) { return power[power_channel_of(kind)]; }

int16_t player_state::reactor_output() const {
    // The weakest of the three systems limits the whole reactor: a rating of 200 with integrities
    // 90, 60 and 80 gives 120.
    const int least = std::min({integrity(*this, kSysReactorCooling), integrity(*this, kSysReactor),
                                integrity(*this, kSysReactorCore)});
    return static_cast<int16_t>(reactor_rating * least / 100);
}

int16_t player_state::aux_output() const {
    return static_cast<int16_t>(aux_rating * integrity(*this, kSysAuxReactor) / 100);
}

int16_t player_state::total_output() const { return static_cast<int16_t>(reactor_output() + aux_output()); }

int16_t player_state::power_allocated() {
    int sum = 0;
    for (int i = 0, n = channel_count(*this); i < n; ++i) sum += power[i];
    return static_cast<int16_t>(sum);
}

// Negative when more is allocated than produced, which is what the cuts in `balance_power` look
// for.
int16_t player_state::free_power() { return static_cast<int16_t>(total_output() - power_allocated()); }

int16_t player_state::power_min_total() {
    int sum = 0;
    for (int i = 0, n = channel_count(*this); i < n; ++i) sum += consumer(*this, i).minimum;
    return static_cast<int16_t>(sum);
}

int16_t player_state::power_max_total() {
    int sum = 0;
    for (int i = 0, n = channel_count(*this); i < n; ++i) sum += consumer(*this, i).maximum;
    return static_cast<int16_t>(sum);
}

// Changes one channel, lets `balance_power` cut back any excess, and only then lets the officer
// report. With limits 5 and 12, 6 less 2 switches off to 0, 0 plus 1 jumps to 5, and 11 plus 3
// stops at 12.
void player_state::adjust_power(int channel, int delta) {
    const power_report* report = nullptr;
    for (const power_report& r : kPowerReports)
        if (power_channel_of(r.kind) == channel) report = &r;
    if (channel < 0 || channel >= kChannels) return;

    // A channel not in use has limits of 0, so raising it still gives 0.
    const asset_power c = consumer(*this, channel);
    const int old = power[channel];
    int v = old + delta;
    if (delta < 0) {
        if (v < c.minimum) v = 0;  // below its minimum a consumer is switched off
    } else {
        v = std::min(std::max(v, c.minimum), c.maximum);
    }
    power[channel] = static_cast<int16_t>(v);
    balance_power();

    if (!report) return;
    const power_report& r = *report;
    // Read again because balancing may have cut this very channel. The reports compare the final
    // value with the one before the call, so power granted and at once taken back is not announced
    // as coming on.
    v = power[channel];
    const int officer = r.officer;
    if (v > old && old < c.minimum && v >= c.minimum)
        announce_on_station(*this, officer, r.comes_on);
    else if (v <= old && v < c.minimum && old >= c.minimum)
        announce_on_station(*this, officer, r.goes_off);
}

void player_state::balance_power() {
    const int channels = channel_count(*this);
    // In condition 4 the consumer of kind 14 comes first: if it is below its minimum, the others
    // are cut to theirs to make room for it.
    if (ship_condition == 4) {
        const int kept = power_channel_of(kKeptFirstInCondition4);
        if (kept < channels) {
            const int16_t minimum = static_cast<int16_t>(consumer(*this, kept).minimum);
            if (power[kept] < minimum) {
                // Cuts from the last channel upwards and stops once the free power covers the
                // minimum.
                for (int i = channels - 1; i >= 0 && free_power() < minimum; --i)
                    if (i != kept) cut_to_minimum(*this, i);
                // If the cuts did not free enough, the channel keeps what it had.
                if (free_power() >= minimum) power[kept] = minimum;
            }
        }
    }

    if (free_power() > 0) {
        announce_on_station(*this, kChiefEngineer, kPowerSufficient);
        return;
    }
    announce_clear(kPowerSufficient);
    // The channel order is the priority, the last being cut first, and cutting stops as soon as
    // the output suffices. With output 20, allocations 10, 8, 8 and minimums of 3, the last two
    // drop to 3 and the first keeps its 10.
    for (int i = channels - 1; i >= 0 && free_power() < 0; --i) cut_to_minimum(*this, i);
    if (free_power() >= 0) {
        announce_on_station(*this, kChiefEngineer, kCutToMinimum);
        return;
    }
    // Minimums were not enough, so consumers are now switched off entirely in the same order, with
    // no exception for the one favoured in condition 4.
    for (int i = channels - 1; i >= 0 && free_power() < 0; --i) power[i] = 0;
    announce_on_station(*this, kChiefEngineer, free_power() >= 0 ? kSwitchedOff : kStillShort);
}
