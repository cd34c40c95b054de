/*
 * Keeps the objects of one region in a hash of cubic cells while that region steps, so that
 * searches need not walk its list. object_grid_begin arms the grid, the first object_grid_for
 * builds it if the list is long enough, and the moved, retargeted, linked and unlinked calls carry
 * changes into it until object_grid_end. An object's grid_slot is both its place in the list order
 * and its index into the parallel vectors. Dropping the grid only clears built_, and the next
 * request in the step builds it afresh. There is one grid and one stepping region, so steps cannot
 * nest.
 */
#include "world/regions/object_grid.h"

#include <algorithm>
#include <cmath>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/record_prefetch.h"
#include "world/regions/region.h"
#include "world/regions/region_pass.h"

bool object_grid_enabled = true;

namespace {

constexpr int64_t kCellLimit = object_grid::kEdgeCell;
constexpr double kCellsPerSpacing = 1.5;
// Below this many objects a walk of the list costs less than filing them.
constexpr int kFewObjects = 256;
// Class categories counted for the category searches; others always may be present.
constexpr int kCountedCategories = 64;

object_grid the_grid;
region* stepping = nullptr;
bool few_objects = false;  // the stepping region walks its list

// Counting stops at kFewObjects, which bounds the cost on a long list: 255 objects are few, 256
// are not.
bool has_few_objects(const region* r) {
    int n = 0;
    for (const dynamic* d = r->objects; d && n < kFewObjects; d = d->next_dynamic()) ++n;
    return n < kFewObjects;
}

int64_t clamp_cell(double c) {
    // The negated test also sends NaN to the lower limit. Both limits apply before the cast, since
    // converting a double outside the range of int64_t is undefined.
    if (!(c > -static_cast<double>(kCellLimit))) return -kCellLimit;
    if (c > static_cast<double>(kCellLimit)) return kCellLimit;
    return static_cast<int64_t>(c);
}

bool finite(const vec3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

int16_t category_of(const dynamic* d) { return d->class_record ? d->class_record->category : int16_t{-1}; }

}  // namespace

// Moves each axis from -1048575..1048575 to 1..2097151, which fits 21 bits; cell 0 becomes
// 1048576. The key fills 63 bits, so it can never equal kNoCell, which has all 64 set.
uint64_t object_grid::pack(int64_t x, int64_t y, int64_t z) {
    const auto part = [](int64_t v) { return static_cast<uint64_t>(v + kCellLimit + 1) & 0x1fffff; };
    return part(x) << 42 | part(y) << 21 | part(z);
}

bool object_grid::cell_of(const vec3d& p, int64_t c[3]) const {
    if (!finite(p)) return false;
    c[0] = clamp_cell(std::floor(p.x / cell_size_));
    c[1] = clamp_cell(std::floor(p.y / cell_size_));
    c[2] = clamp_cell(std::floor(p.z / cell_size_));
    return true;
}

void object_grid::build(region* r) {
    region_ = r;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    region_objects_in_order(r, objects_);
    constexpr size_t kAhead = 16;  // objects whose place the walk asks for ahead
    for (size_t s = 0; s < objects_.size(); ++s) {
        if (s + kAhead < objects_.size()) {
            prefetch_line(&objects_[s + kAhead]->position);
            prefetch_line(&objects_[s + kAhead]->grid_slot);
        }
        dynamic* d = objects_[s];
        d->grid_slot = static_cast<int32_t>(s);
        if (!finite(d->position)) continue;
        const double p[3] = {d->position.x, d->position.y, d->position.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    // Cells about the spacing of the objects over the dimensions they spread in.
    const double n = static_cast<double>(std::max<size_t>(objects_.size(), 1));
    double widest = 0.0;
    for (int a = 0; a < 3; ++a) widest = std::max(widest, hi[a] - lo[a]);
    double volume = 1.0;
    int spread = 0;
    // An axis with at most 1% of the widest extent is left out. 400 objects over 1000 x 1000 x 5
    // count as flat: spacing is the square root of 1000000 / 400, or 50, and cells are 75 wide.
    // With the thin axis included, spacing would fall to about 23.
    for (int a = 0; a < 3; ++a)
        if (hi[a] - lo[a] > widest * 0.01) {
            volume *= hi[a] - lo[a];
            ++spread;
        }
    const double spacing = spread ? std::pow(volume / n, 1.0 / spread) : 1.0;
    cell_size_ = std::clamp(spacing * kCellsPerSpacing, 1.0, 1e12);
    if (!std::isfinite(cell_size_)) cell_size_ = 1e12;

    // 300 objects give 1024 buckets and a shift of 54, so bucket() keeps the top 10 bits of the
    // hashed key.
    size_t buckets = 16;
    while (buckets < 2 * objects_.size()) buckets *= 2;
    shift_ = 64 - static_cast<int>(std::log2(static_cast<double>(buckets)));
    head_.assign(buckets, -1);
    cell_.assign(objects_.size(), kNoCell);
    odd_.clear();
    in_odd_.assign(objects_.size(), 0);
    max_radius_ = 0.0;
    next_.assign(objects_.size(), -1);
    prev_.assign(objects_.size(), -1);
    // Reversed bounds stand for no occupied cell, on which search returns at once; file() widens
    // them.
    for (int a = 0; a < 3; ++a) {
        lo_[a] = kCellLimit;
        hi_[a] = -kCellLimit;
    }
    for (size_t s = 0; s < objects_.size(); ++s) file(static_cast<int>(s));
    slot_category_.assign(objects_.size(), -1);
    category_count_.assign(kCountedCategories, 0);
    for (size_t s = 0; s < objects_.size(); ++s) count_category(static_cast<int>(s));
    filed_target_.assign(objects_.size(), nullptr);
    by_target_.clear();
    retargeted_.clear();
    for (size_t s = 0; s < objects_.size(); ++s)
        if (const dynamic* t = objects_[s]->target) {
            filed_target_[s] = t;
            by_target_.push_back({t, static_cast<int>(s)});
        }
    std::sort(by_target_.begin(), by_target_.end(), [](const filed& a, const filed& b) {
        return a.target < b.target || (a.target == b.target && a.slot < b.slot);
    });
    built_ = true;
}

void object_grid::retarget(dynamic* d) {
    // grid_slot may be left over from another grid, so it counts only if that place holds this
    // very object.
    const int slot = d->grid_slot;
    if (!built_ || slot < 0 || static_cast<size_t>(slot) >= objects_.size() || objects_[static_cast<size_t>(slot)] != d)
        return;
    // An entry whose object has since turned elsewhere stays: the search
    // checks the target it finds now.
    const dynamic* t = d->target;
    if (!t || t == filed_target_[static_cast<size_t>(slot)]) return;
    filed_target_[static_cast<size_t>(slot)] = t;
    // These stay unsorted and are scanned in full. An object that turns from A to B and back to A
    // is filed under A twice, so a visitor may meet it twice.
    retargeted_.push_back({t, slot});
}

void object_grid::note_odd(int slot) {
    if (in_odd_[static_cast<size_t>(slot)]) return;
    in_odd_[static_cast<size_t>(slot)] = 1;
    odd_.push_back(slot);
}

void object_grid::odd_objects(std::vector<std::pair<dynamic*, int>>& out) const {
    out.clear();
    for (int slot : odd_) {
        const size_t s = static_cast<size_t>(slot);
        dynamic* d = objects_[s];
        // Slots stay in odd_ once noted, so objects since removed or back to finite values are
        // filtered out here.
        if (d && (cell_[s] == kNoCell || !std::isfinite(d->radius))) out.emplace_back(d, slot);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
}

void object_grid::count_category(int slot) {
    const size_t s = static_cast<size_t>(slot);
    const int16_t c = category_of(objects_[s]);
    // Remembered so that uncount_category lowers the same counter that was raised, even after the
    // object's class has changed.
    slot_category_[s] = c;
    if (c >= 0 && c < kCountedCategories) ++category_count_[static_cast<size_t>(c)];
}

void object_grid::uncount_category(int slot) {
    const size_t s = static_cast<size_t>(slot);
    const int16_t c = slot_category_[s];
    if (c >= 0 && c < kCountedCategories) --category_count_[static_cast<size_t>(c)];
    slot_category_[s] = -1;
}

void object_grid::prefetch_cell(uint64_t key) const {
    for (int s = head_[bucket(key)]; s >= 0; s = next_[static_cast<size_t>(s)]) {
        const dynamic* d = objects_[static_cast<size_t>(s)];
        if (cell_[static_cast<size_t>(s)] != key || !d) continue;
        prefetch_line(&d->position);
        prefetch_line(&d->radius);
    }
}

void object_grid::file(int slot) {
    const size_t s = static_cast<size_t>(slot);
    const float radius = objects_[s]->radius;
    if (std::isfinite(radius)) max_radius_ = std::max(max_radius_, static_cast<double>(radius));
    else note_odd(slot);
    int64_t c[3];
    if (!cell_of(objects_[s]->position, c)) {
        note_odd(slot);
        return;
    }
    const uint64_t key = pack(c[0], c[1], c[2]);
    cell_[s] = key;
    int& head = head_[bucket(key)];
    next_[s] = head;
    prev_[s] = -1;
    if (head >= 0) prev_[static_cast<size_t>(head)] = slot;
    head = slot;
    // The bounds only widen until the next build. unfile does not shrink them, so they may span
    // empty cells but never miss an occupied one.
    for (int a = 0; a < 3; ++a) {
        lo_[a] = std::min(lo_[a], c[a]);
        hi_[a] = std::max(hi_[a], c[a]);
    }
}

void object_grid::unfile(int slot) {
    const size_t s = static_cast<size_t>(slot);
    if (cell_[s] == kNoCell) return;
    // A slot without a predecessor is the head of its bucket, found through its old key, so cell_
    // may be cleared only after the unlinking.
    if (prev_[s] >= 0) next_[static_cast<size_t>(prev_[s])] = next_[s];
    else head_[bucket(cell_[s])] = next_[s];
    if (next_[s] >= 0) prev_[static_cast<size_t>(next_[s])] = prev_[s];
    cell_[s] = kNoCell;
}

void object_grid::refile(dynamic* d) {
    const int slot = d->grid_slot;
    if (!built_ || slot < 0 || static_cast<size_t>(slot) >= objects_.size() || objects_[static_cast<size_t>(slot)] != d)
        return;
    int64_t c[3];
    const uint64_t key = cell_of(d->position, c) ? pack(c[0], c[1], c[2]) : kNoCell;
    // Target and category are updated before the key is compared, because an object that stayed in
    // its cell returns there.
    retarget(d);
    // A class changes only when a listed record is made again; count it anew.
    if (category_of(d) != slot_category_[static_cast<size_t>(slot)]) {
        uncount_category(slot);
        count_category(slot);
    }
    if (key == cell_[static_cast<size_t>(slot)]) return;
    unfile(slot);
    file(slot);
}

void object_grid::added(region* r, dynamic* d) {
    if (!built_ || r != region_) return;
    // Only an object joining at the tail keeps every place in the list order.
    if (d->next) {
        built_ = false;
        return;
    }
    // Each vector indexed by slot has to grow before file() runs, as file() and note_odd() write
    // to them. head_ keeps its size, so late arrivals only lengthen the chains.
    d->grid_slot = static_cast<int32_t>(objects_.size());
    objects_.push_back(d);
    cell_.push_back(kNoCell);
    next_.push_back(-1);
    prev_.push_back(-1);
    in_odd_.push_back(0);
    filed_target_.push_back(nullptr);
    slot_category_.push_back(-1);
    file(d->grid_slot);
    count_category(d->grid_slot);
    retarget(d);
}

void object_grid::removed(dynamic* d) {
    const int slot = d->grid_slot;
    if (!built_ || slot < 0 || static_cast<size_t>(slot) >= objects_.size() || objects_[static_cast<size_t>(slot)] != d)
        return;
    unfile(slot);
    uncount_category(slot);
    // The place stays as a null hole, so the other slots keep their numbers and the list order.
    // Code that goes through objects_ by slot has to expect null.
    objects_[static_cast<size_t>(slot)] = nullptr;
    d->grid_slot = -1;
}

object_grid* object_grid_for(region* r) {
    if (!object_grid_enabled || !r || r != stepping || few_objects) return nullptr;
    if (!the_grid.built()) {
        // A short list is remembered until the next object_grid_begin, even if it grows meanwhile.
        // After a drop within the step, a long list is counted again before the rebuild.
        few_objects = has_few_objects(r);
        if (few_objects) return nullptr;
        the_grid.build(r);
    }
    return &the_grid;
}

void object_grid_begin(region* r) {
    stepping = r;
    few_objects = false;
    the_grid.drop();
}

void object_grid_end() {
    stepping = nullptr;
    the_grid.drop();
}

void object_grid_moved(dynamic* d) {
    // refile ignores an object the grid does not hold, so callers need not know which region is
    // stepping.
    if (d && stepping) the_grid.refile(d);
}

void object_grid_retargeted(dynamic* d) {
    if (d && stepping) the_grid.retarget(d);
}

void object_grid_linked(region* r, dynamic* d) {
    if (stepping) the_grid.added(r, d);
}

void object_grid_unlinked(dynamic* d) {
    if (stepping) the_grid.removed(d);
}
