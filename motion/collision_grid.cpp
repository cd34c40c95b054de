/*
 * Finds the objects near enough to one another to need the exact collision test, by filing grown
 * swept boxes under hashed uniform cells. A build reads the records, picks a cell size, files the
 * boxes, gathers each cell's entries into a run and, for pairs, stores every object's partners.
 * Queries start from those stored partners or search the cells, and share one result vector,
 * found_, with stamps keeping an object from entering it twice. A moved object is filed again
 * while its old entries stay, so queries may offer extra candidates. A build must come before any
 * query, and its object list must stay alive.
 */
#include "motion/collision_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "motion/collision.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/record_prefetch.h"

namespace {

// The pair test meets two objects at twice their radii; a weapon against a
// target under 50 m at six times; two craft sharing a target at eight times.
constexpr double kReachPerRadius = 2.0;
constexpr double kWeaponReachPerRadius = 6.0;
constexpr double kSmallTarget = 50.0;
constexpr double kSharedTargetReachPerRadius = 8.0;
constexpr double kMineReach = 8.0 * 250.0;
// Added to each object's reach, so a pair whose true distance lies right at the limit is not lost
// to rounding.
constexpr double kSlack = 1.0;  // rounding of the test's own arithmetic
// Cell numbers run from -(2^20 - 1) to 2^20 - 1, which lets key() give each axis 21 bits.
constexpr int64_t kCellLimit = (int64_t{1} << 20) - 1;
// A box of 8 by 8 by 8 cells is still filed; 9 by 8 by 8 makes 576 and is not.
constexpr int64_t kMostCells = 512;  // a box over more cells than this is a partner of everyone
constexpr int kMineCategory = 10;
constexpr double kCellsPerSpan = 2.0;  // cell size over the mean span it is taken from
constexpr size_t kSmallGroup = 24;     // a group this small is paired member by member

// Floors rather than truncates, so -1 with cells of 10 falls in cell -1 and not in cell 0. Far
// positions gather in the outermost cell, which keeps the order of cells and so cannot separate
// boxes that overlap.
int64_t cell_of(double v, double size) {
    const double c = std::floor(v / size);
    // Written as a negated comparison so that a value that is not a number also lands here, before
    // the cast to an integer.
    if (!(c > -static_cast<double>(kCellLimit))) return -kCellLimit;
    if (c > static_cast<double>(kCellLimit)) return kCellLimit;
    return static_cast<int64_t>(c);
}

// Packs a cell's three numbers into 63 bits. The top bit stays clear, so no key equals kNoCell,
// the mark of an empty slot.
uint64_t key(int64_t x, int64_t y, int64_t z) {
    // The shift makes the number positive: cell 0 becomes 1048576, the lowest cell 1 and the
    // highest 2^21 - 1.
    const auto part = [](int64_t v) { return static_cast<uint64_t>(v + kCellLimit + 1) & 0x1fffff; };
    return part(x) << 42 | part(y) << 21 | part(z);
}

constexpr double kShotReachPerRadius = 1.1;

// Compares bits, not values: a coordinate that is not a number equals itself here, where == would
// report the object as moved at every check.
bool same_bits(const vec3d& a, const vec3d& b) { return std::memcmp(&a, &b, sizeof a) == 0; }


bool is_mine(const dynamic& d) { return d.class_record && d.class_record->category == kMineCategory; }

// Two attackers of one target each bring their own eight radii, so their boxes overlap whenever
// the gap on each axis is within the sum of both reaches.
double shared_target_reach(const dynamic& d) {
    return kSharedTargetReachPerRadius * std::fabs(d.radius) + kSlack + (is_mine(d) ? kMineReach : 0.0);
}

}  // namespace

// Each object is grown by its own share only, and the two shares add up when boxes are compared:
// craft of radius 10 and 20 reach 21 and 41, together 62, against the 60 that twice their radii
// asks for. A weapon of radius 1 reaches 6 + 4 * 50 + 1 = 207, because its target brings only two
// of the six radii. The absolute value keeps a negative radius from shrinking the box.
double collision_grid::reach_of(const dynamic& d) const {
    if (kind_ == reach::shots) return kShotReachPerRadius * std::fabs(d.radius) + kSlack;
    // A weapon's own reach covers the small target's share beyond two radii.
    double reach = crash_strikes_as_weapon(&d) ? kWeaponReachPerRadius * std::fabs(d.radius) +
                                                     (kWeaponReachPerRadius - kReachPerRadius) * kSmallTarget
                                               : kReachPerRadius * std::fabs(d.radius);
    reach += kSlack;
    if (is_mine(d)) reach += kMineReach;
    return reach;
}

// A weapon joins no group even when it has a target, and neither does anything in a grid built for
// shots. Null therefore means that only the ordinary reach applies.
const dynamic* collision_grid::group_of(int i) const {
    const dynamic& d = *(*objects_)[i];
    return kind_ == reach::pairs && !crash_strikes_as_weapon(&d) ? d.target.get() : nullptr;
}

// Null never matches null here, so objects without a target do not form a group of their own. The
// groups compared are those recorded by the last build; regroup() brings them up to date.
bool collision_grid::group_meet(int i, int j) const {
    const dynamic* g = group_[static_cast<size_t>(i)];
    if (!g || g != group_[static_cast<size_t>(j)]) return false;
    const extent &a = group_extents_[static_cast<size_t>(i)], &b = group_extents_[static_cast<size_t>(j)];
    return a.whole || b.whole || overlap(a, b);
}

collision_grid::sweep collision_grid::sweep_of(const dynamic& d) const {
    return {d.old_position, d.new_position, reach_of(d), shared_target_reach(d)};
}

// Reads the record as it is now, which may differ from the extent stored when the object was last
// entered.
collision_grid::extent collision_grid::extent_of(int i) const { return extent_of(sweep_of(*(*objects_)[i])); }

// The box grown by the shared target's reach alone (whole when not a
// number), for the groups' own cells.
collision_grid::extent collision_grid::box_of(const sweep& s) {
    const double a[3] = {s.from.x, s.from.y, s.from.z};
    const double b[3] = {s.to.x, s.to.y, s.to.z};
    const double reach = s.shared_reach;
    extent e{};
    for (int k = 0; k < 3; ++k) {
        e.low[k] = std::min(a[k], b[k]) - reach;
        e.high[k] = std::max(a[k], b[k]) + reach;
        // Only the flag and the bounds are set; the cell numbers stay zero, since
        // large_group_pairs() works out cells of its own size.
        if (!std::isfinite(e.low[k]) || !std::isfinite(e.high[k])) e.whole = true;
    }
    return e;
}

// Needs cell_size_ to be settled first. An early return leaves the remaining axes at zero, so a
// whole extent's bounds and cells must not be relied on.
collision_grid::extent collision_grid::extent_of(const sweep& s) const {
    const double a[3] = {s.from.x, s.from.y, s.from.z};
    const double b[3] = {s.to.x, s.to.y, s.to.z};
    const double reach = s.reach;
    extent e{};
    int64_t cells = 1;
    for (int k = 0; k < 3; ++k) {
        const double lo = std::min(a[k], b[k]) - reach, hi = std::max(a[k], b[k]) + reach;
        if (!std::isfinite(lo) || !std::isfinite(hi)) {
            e.whole = true;
            return e;
        }
        e.low[k] = lo;
        e.high[k] = hi;
        e.lo[k] = cell_of(lo, cell_size_);
        e.hi[k] = cell_of(hi, cell_size_);
        // Checked after each axis, so the product is at most 512 before the next factor and cannot
        // overflow.
        cells *= e.hi[k] - e.lo[k] + 1;
        if (cells > kMostCells) {
            e.whole = true;
            return e;
        }
    }
    return e;
}

// Boxes that merely touch count as overlapping. The flag for a whole extent is not looked at, so
// callers have to deal with whole objects separately.
bool collision_grid::overlap(const extent& a, const extent& b) {
    for (int k = 0; k < 3; ++k)
        if (!(a.low[k] <= b.high[k] && b.low[k] <= a.high[k])) return false;
    return true;
}

void collision_grid::build(const std::vector<dynamic*>& objects, reach kind) {
    // Only the address is kept: the indices used everywhere else are positions in this list, so
    // its order and length must not change until the next build.
    objects_ = &objects;
    kind_ = kind;
    const int n = static_cast<int>(objects.size());
    cells_.clear();
    late_.clear();
    whole_.clear();
    ends_.assign(2 * static_cast<size_t>(n), vec3d());
    stamp_.assign(static_cast<size_t>(n), 0);
    extents_.assign(static_cast<size_t>(n), extent{});
    entered_late_.assign(static_cast<size_t>(n), 0);
    late_objects_.clear();
    group_.assign(static_cast<size_t>(n), nullptr);
    group_extents_.assign(static_cast<size_t>(n), extent{});
    // One walk over the records reads what places each object; the rest of
    // the build reads that.
    sweeps_.resize(static_cast<size_t>(n));
    constexpr int kAhead = 8;  // objects whose lines the walk asks for ahead
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetch_sweep_lines(objects[static_cast<size_t>(i + kAhead)]);
        // The group is recorded before the objects are entered, because enter() fills the group's
        // box only for an object that has one.
        group_[static_cast<size_t>(i)] = group_of(i);
        sweeps_[static_cast<size_t>(i)] = sweep_of(*objects[static_cast<size_t>(i)]);
    }
    // Stamps were just zeroed, and a query raises the round before using it, so no object starts
    // out as already found.
    round_ = 0;
    // Pairs: cells of about twice the mean reach, from the radii alone, so
    // that a long sweep does not widen every cell. Shots: cells of about
    // twice the usual grown box, most boxes covering a few cells.
    double sum = 0.0;
    int counted = 0;
    for (const sweep& w : sweeps_) {
        const double span = kind == reach::pairs ? 2.0 * w.reach
                                                 : std::max({std::fabs(w.to.x - w.from.x), std::fabs(w.to.y - w.from.y),
                                                             std::fabs(w.to.z - w.from.z)}) +
                                                       2.0 * w.reach;
        // One object with an endless span would otherwise spoil the mean for all the others.
        if (std::isfinite(span)) {
            sum += span;
            ++counted;
        }
    }
    // For pairs, reaches of 21 and 41 give spans of 42 and 82, a mean of 62 and cells of 124. The
    // lower bound keeps cell_of() from dividing by zero or by a tiny size.
    cell_size_ = counted ? std::clamp(kCellsPerSpan * sum / counted, 1.0, 1e9) : 1.0;
    // While this is false, enter() files into cells_ and records nothing as late. Indexing must
    // follow the last entry, and the pair search needs the index.
    built_ = false;
    for (int i = 0; i < n; ++i) enter(i, sweeps_[static_cast<size_t>(i)]);
    index_cells();
    built_ = true;
    if (kind == reach::pairs) find_pairs();
}

// Each overlapping pair once: from its lower object, in the cell that holds
// the lowest corner both boxes' cells share.
void collision_grid::find_pairs() {
    const int n = static_cast<int>(objects_->size());
    pair_list_.clear();
    for (int i = 0; i < n; ++i) {
        const extent& e = extents_[static_cast<size_t>(i)];
        // Whole objects are in no cell, so the stored lists can lack them; listed_partners() adds
        // them at query time.
        if (e.whole) continue;
        for (int64_t x = e.lo[0]; x <= e.hi[0]; ++x)
            for (int64_t y = e.lo[1]; y <= e.hi[1]; ++y)
                for (int64_t z = e.lo[2]; z <= e.hi[2]; ++z) {
                    const uint64_t k = key(x, y, z);
                    const auto [first, end] = run_of(k);
                    // A run is in ascending index, so the search skips the object itself and the
                    // lower ones, which have already met it from their side.
                    auto it = std::lower_bound(cells_.begin() + first, cells_.begin() + end, i + 1,
                                               [](const entry& a, int index) { return a.index < index; });
                    for (; it != cells_.begin() + end; ++it) {
                        const extent& f = extents_[static_cast<size_t>(it->index)];
                        // Boxes covering x cells 2 to 5 and 4 to 7 share cells 4 and 5, but only
                        // 4, the larger of the two lows, passes. Sharing a cell is not enough
                        // either: the exact boxes must overlap.
                        if (x != std::max(e.lo[0], f.lo[0]) || y != std::max(e.lo[1], f.lo[1]) ||
                            z != std::max(e.lo[2], f.lo[2]) || !overlap(e, f))
                            continue;
                        pair_list_.emplace_back(i, it->index);
                    }
                }
    }
    find_group_pairs();
    // Each pair once, lower object first, in order: every object's partners
    // then come in ascending order, the lower ones before the higher.
    std::sort(pair_list_.begin(), pair_list_.end());
    // A pair can come both from the cells and from its target's group, and the sort has put such
    // doubles side by side.
    pair_list_.erase(std::unique(pair_list_.begin(), pair_list_.end()), pair_list_.end());
    // Counts are stored one place up so that the running sum turns them into starts. With three
    // objects and the pairs (0,1) and (0,2) the counts 0, 2, 1, 1 become 0, 2, 3, 4: object 0 owns
    // places 0 and 1, object 1 place 2, object 2 place 3.
    pair_start_.assign(static_cast<size_t>(n) + 1, 0);
    for (const auto& [i, j] : pair_list_) {
        ++pair_start_[static_cast<size_t>(i) + 1];
        ++pair_start_[static_cast<size_t>(j) + 1];
    }
    for (int i = 0; i < n; ++i) pair_start_[static_cast<size_t>(i) + 1] += pair_start_[static_cast<size_t>(i)];
    pairs_.resize(static_cast<size_t>(pair_start_[static_cast<size_t>(n)]));
    std::vector<int>& fill = found_;  // scratch until the first query
    // Each object's next free place, advanced as its partners are written; pair_start_ itself must
    // stay intact for the queries.
    fill.assign(pair_start_.begin(), pair_start_.end() - 1);
    for (const auto& [i, j] : pair_list_) {
        pairs_[static_cast<size_t>(fill[static_cast<size_t>(i)]++)] = j;
        pairs_[static_cast<size_t>(fill[static_cast<size_t>(j)]++)] = i;
    }
}

// The pairs of craft sharing a target whose boxes grown by eight radii
// overlap, within each target's group: a small group by each pair, a large
// one through cells of its own, about twice its members' mean box.
void collision_grid::find_group_pairs() {
    const int n = static_cast<int>(objects_->size());
    members_.clear();
    for (int i = 0; i < n; ++i)
        if (group_[static_cast<size_t>(i)]) members_.push_back(i);
    if (members_.empty()) return;
    const auto g_of = [this](int k) { return reinterpret_cast<uintptr_t>(group_[static_cast<size_t>(k)]); };
    // Sorting by the target's address brings each group together. The order of the groups has no
    // meaning, as find_pairs() sorts the pairs afterwards, but the ascending index within a group
    // keeps each pair's lower object first.
    std::sort(members_.begin(), members_.end(), [&](int a, int b) { return g_of(a) < g_of(b) || (g_of(a) == g_of(b) && a < b); });
    for (size_t begin = 0, end = 0; begin < members_.size(); begin = end) {
        end = begin + 1;
        while (end < members_.size() && g_of(members_[end]) == g_of(members_[begin])) ++end;
        // 24 members make at most 276 pairs, tested directly without setting up cells.
        if (end - begin <= kSmallGroup) {
            for (size_t a = begin; a < end; ++a)
                for (size_t b = a + 1; b < end; ++b)
                    if (group_meet(members_[a], members_[b])) pair_list_.emplace_back(members_[a], members_[b]);
        } else {
            large_group_pairs(begin, end);
        }
    }
}

// Works on members_[begin, end), a single group, with cells filed by place in the group rather
// than by object index. It may add a pair twice; find_pairs() removes doubles.
void collision_grid::large_group_pairs(size_t begin, size_t end) {
    double sum = 0.0;
    int counted = 0;
    for (size_t m = begin; m < end; ++m) {
        const extent& e = group_extents_[static_cast<size_t>(members_[m])];
        if (e.whole) continue;
        sum += std::max({e.high[0] - e.low[0], e.high[1] - e.low[1], e.high[2] - e.low[2]});
        ++counted;
    }
    // Measured from the eight-radii boxes, which can be far larger than the ordinary ones that set
    // cell_size_.
    const double size = counted ? std::clamp(kCellsPerSpan * sum / counted, 1.0, 1e9) : 1.0;
    struct box_cells {
        int64_t lo[3], hi[3];
        bool whole;
    };
    std::vector<box_cells> boxes(end - begin);
    std::vector<entry> filed;
    for (size_t m = begin; m < end; ++m) {
        const extent& e = group_extents_[static_cast<size_t>(members_[m])];
        box_cells& c = boxes[m - begin];
        c.whole = e.whole;
        int64_t cells = 1;
        for (int k = 0; k < 3 && !c.whole; ++k) {
            c.lo[k] = cell_of(e.low[k], size);
            c.hi[k] = cell_of(e.high[k], size);
            cells *= c.hi[k] - c.lo[k] + 1;
            c.whole = cells > kMostCells;
        }
        if (c.whole) continue;
        for (int64_t x = c.lo[0]; x <= c.hi[0]; ++x)
            for (int64_t y = c.lo[1]; y <= c.hi[1]; ++y)
                for (int64_t z = c.lo[2]; z <= c.hi[2]; ++z) filed.push_back({key(x, y, z), static_cast<int>(m - begin)});
    }
    const auto by_cell = [](const entry& a, const entry& b) {
        return a.cell < b.cell || (a.cell == b.cell && a.index < b.index);
    };
    std::sort(filed.begin(), filed.end(), by_cell);
    for (size_t m = begin; m < end; ++m) {
        const int i = members_[m];
        const box_cells& c = boxes[m - begin];
        if (c.whole) {
            // Too large to file: a partner of its whole group.
            for (size_t o = begin; o < end; ++o)
                if (o != m) pair_list_.emplace_back(std::min(i, members_[o]), std::max(i, members_[o]));
            continue;
        }
        for (int64_t x = c.lo[0]; x <= c.hi[0]; ++x)
            for (int64_t y = c.lo[1]; y <= c.hi[1]; ++y)
                for (int64_t z = c.lo[2]; z <= c.hi[2]; ++z) {
                    // Starting one place above the member itself leaves out itself and the lower
                    // members, whose own turn covers the pair.
                    const entry probe{key(x, y, z), static_cast<int>(m - begin) + 1};
                    for (auto it = std::lower_bound(filed.begin(), filed.end(), probe, by_cell);
                         it != filed.end() && it->cell == probe.cell; ++it) {
                        const box_cells& f = boxes[static_cast<size_t>(it->index)];
                        const int j = members_[begin + static_cast<size_t>(it->index)];
                        if (x != std::max(c.lo[0], f.lo[0]) || y != std::max(c.lo[1], f.lo[1]) ||
                            z != std::max(c.lo[2], f.lo[2]) || !group_meet(i, j))
                            continue;
                        pair_list_.emplace_back(i, j);
                    }
                }
    }
}

// The live counterpart of the stored group pairs, for an object looked up again after a move. It
// relies on members_ still being sorted by the groups of the last build.
void collision_grid::take_group(int i, int after) {
    const dynamic* g = group_[static_cast<size_t>(i)];
    if (!g) return;
    const auto g_of = [this](int k) { return reinterpret_cast<uintptr_t>(group_[static_cast<size_t>(k)]); };
    const uintptr_t want = reinterpret_cast<uintptr_t>(g);
    auto it = std::lower_bound(members_.begin(), members_.end(), want, [&](int k, uintptr_t v) { return g_of(k) < v; });
    for (; it != members_.end() && g_of(*it) == want; ++it)
        if (*it != i && group_meet(i, *it)) take(*it, after);
}

// Gathers the entries of each cell into one run, in ascending index (the
// entries come in ascending index and a counting sort keeps their order),
// and files each run's bounds by the cell's key. The runs' own order does
// not matter: a search finds a cell by its key.
void collision_grid::index_cells() {
    // At least twice as many slots as entries, so an empty slot always remains to end a probe, and
    // a power of two, so the mask can wrap the index. 100 entries give 256 slots.
    size_t slots = 16;
    while (slots < 2 * cells_.size()) slots *= 2;
    slot_mask_ = slots - 1;
    slots_.assign(slots, cell_run{kNoCell, 0, 0});
    entry_slot_.resize(cells_.size());
    for (size_t e = 0; e < cells_.size(); ++e) {
        // Steps on past slots held by other cells until it meets this cell or an empty slot;
        // run_of() must walk the same way to find it.
        size_t at = slot_of(cells_[e].cell);
        while (slots_[at].cell != kNoCell && slots_[at].cell != cells_[e].cell) at = (at + 1) & slot_mask_;
        slots_[at].cell = cells_[e].cell;
        ++slots_[at].end;  // a count until the runs are laid out
        entry_slot_[e] = static_cast<int>(at);
    }
    int start = 0;
    for (cell_run& run : slots_) {
        const int count = run.end;
        // Both ends start at the run's first place, and the copy below moves the second one along.
        // Counts of 3 and 2 give starts 0 and 3, and ends that finish at 3 and 5.
        run.first = run.end = start;
        start += count;
    }
    gathered_.resize(cells_.size());
    for (size_t e = 0; e < cells_.size(); ++e)
        gathered_[static_cast<size_t>(slots_[static_cast<size_t>(entry_slot_[e])].end++)] = cells_[e];
    cells_.swap(gathered_);
}

// An empty slot ends the search, since index_cells() would have used it for this cell. Entries
// filed after the build are not covered; take_cells() looks through those itself.
std::pair<std::ptrdiff_t, std::ptrdiff_t> collision_grid::run_of(uint64_t cell) const {
    for (size_t at = slot_of(cell);; at = (at + 1) & slot_mask_) {
        if (slots_[at].cell == cell) return {slots_[at].first, slots_[at].end};
        if (slots_[at].cell == kNoCell) return {0, 0};
    }
}

bool collision_grid::regroup() {
    if (kind_ != reach::pairs || !objects_) return false;
    const int n = static_cast<int>(objects_->size());
    for (int i = 0; i < n; ++i)
        if (group_of(i) != group_[static_cast<size_t>(i)]) {
            // Rebuilding empties the late entries and reuses found_ as scratch, so a caller
            // walking found_ must query again when this answers true. Indices keep their meaning
            // because the list is the same.
            build(*objects_, kind_);
            return true;
        }
    return false;
}

void collision_grid::listed_partners(int i) {
    const size_t at = static_cast<size_t>(i);
    // The stored list holds only for the place the object had at the build, so one entered again,
    // or one too large to file, is looked up afresh.
    if (kind_ != reach::pairs || entered_late_[at] || extents_[at].whole) {
        partners(i, -1);
        return;
    }
    found_.assign(pairs_.begin() + pair_start_[at], pairs_.begin() + pair_start_[at + 1]);
    // Nothing has been added to the picture since the build, and the stored list is already
    // ascending.
    if (whole_.empty() && late_objects_.empty()) return;
    // Objects entered again since the build, at their new places.
    if (++round_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        round_ = 1;
    }
    // Marking the object and its stored partners first keeps take() from adding the object to its
    // own list or a partner twice.
    stamp_[at] = round_;
    for (int j : found_) stamp_[static_cast<size_t>(j)] = round_;
    for (int j : whole_) take(j, -1);
    for (int j : late_objects_)
        if (overlap(extents_[at], extents_[static_cast<size_t>(j)]) || group_meet(i, j)) take(j, -1);
    std::sort(found_.begin(), found_.end());
}

void collision_grid::enter(int i) { enter(i, sweep_of(*(*objects_)[i])); }

void collision_grid::enter(int i, const sweep& s) {
    ends_[2 * static_cast<size_t>(i)] = s.from;
    ends_[2 * static_cast<size_t>(i) + 1] = s.to;
    const extent e = extent_of(s);
    extents_[static_cast<size_t>(i)] = e;
    // The ordinary and the group box must be renewed together, or group_meet() would judge a moved
    // craft by its old place.
    if (group_[static_cast<size_t>(i)]) group_extents_[static_cast<size_t>(i)] = box_of(s);
    if (built_ && !entered_late_[static_cast<size_t>(i)]) {
        entered_late_[static_cast<size_t>(i)] = 1;
        late_objects_.push_back(i);
    }
    // Never taken out again before the next build, so an object listed here stays a candidate for
    // everyone even if its later box would be small enough to file.
    if (e.whole) {
        whole_.push_back(i);
        return;
    }
    // cells_ cannot grow after indexing without breaking its runs, so later entries go to a plain
    // list that is searched one by one.
    std::vector<entry>& into = built_ ? late_ : cells_;
    for (int64_t x = e.lo[0]; x <= e.hi[0]; ++x)
        for (int64_t y = e.lo[1]; y <= e.hi[1]; ++y)
            for (int64_t z = e.lo[2]; z <= e.hi[2]; ++z) into.push_back({key(x, y, z), i});
}

bool collision_grid::moved(int i) const {
    const dynamic& d = *(*objects_)[i];
    return !same_bits(d.old_position, ends_[2 * static_cast<size_t>(i)]) ||
           !same_bits(d.new_position, ends_[2 * static_cast<size_t>(i) + 1]);
}

// Passing the partner just visited as the limit lets a visit resume after a move: with a limit of
// 5, objects 0 to 5 are not offered again. A limit of -1 admits all. The result replaces whatever
// found_ held.
void collision_grid::partners(int i, int after) {
    found_.clear();
    if (++round_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        round_ = 1;
    }
    stamp_[static_cast<size_t>(i)] = round_;
    const extent e = extent_of(i);
    if (e.whole) {
        // Already in ascending order, so this path needs no sort.
        for (int j = 0; j < static_cast<int>(objects_->size()); ++j) take(j, after);
        return;
    }
    take_cells(e, after);
    if (kind_ != reach::pairs || !group_[static_cast<size_t>(i)]) return;
    const size_t before = found_.size();
    take_group(i, after);
    // The cells' finds were sorted on their own, so group members added behind them call for a
    // second sort.
    if (found_.size() != before) std::sort(found_.begin(), found_.end());
}

void collision_grid::take(int j, int after) {
    if (j <= after || stamp_[static_cast<size_t>(j)] == round_) return;
    stamp_[static_cast<size_t>(j)] = round_;
    found_.push_back(j);
}

// Returns what shares a cell without comparing the exact boxes, so the result can hold near
// misses. Callers must open a new round first.
void collision_grid::take_cells(const extent& e, int after) {
    for (int j : whole_) take(j, after);
    for (int64_t x = e.lo[0]; x <= e.hi[0]; ++x)
        for (int64_t y = e.lo[1]; y <= e.hi[1]; ++y)
            for (int64_t z = e.lo[2]; z <= e.hi[2]; ++z) {
                const uint64_t k = key(x, y, z);
                const auto [first, end] = run_of(k);
                for (auto it = cells_.begin() + first; it != cells_.begin() + end; ++it) take(it->index, after);
                for (const entry& l : late_)
                    if (l.cell == k) take(l.index, after);
            }
    std::sort(found_.begin(), found_.end());
}

// The box given is not grown, since the filed objects already carry their reach. On false, found_
// is left empty and says nothing about what is near.
bool collision_grid::box_partners(const vec3d& lo, const vec3d& hi) {
    found_.clear();
    if (++round_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        round_ = 1;
    }
    const double a[3] = {lo.x, lo.y, lo.z}, b[3] = {hi.x, hi.y, hi.z};
    extent e{};
    int64_t cells = 1;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(a[k]) || !std::isfinite(b[k])) return false;
        e.lo[k] = cell_of(a[k], cell_size_);
        e.hi[k] = cell_of(b[k], cell_size_);
        cells *= e.hi[k] - e.lo[k] + 1;
        if (cells > kMostCells) return false;
    }
    take_cells(e, -1);
    return true;
}
