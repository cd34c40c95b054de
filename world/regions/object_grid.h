// The objects of the region whose objects are stepping, filed by place (and
// by their targets), so that a nearest-object search looks at the cells
// around its centre (or at the objects that target someone) instead of the
// whole list. The grid is built on its first use in a step and kept
// true while the step runs: the object loop refiles every object after its
// own update (and what it carries or tows), and joining or leaving the list
// files or drops it. Outside the step there is no grid and searches walk the
// list. Each object keeps its place in the list order, so a search can break
// ties exactly as a walk of the list would.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/math/vec3d.h"

struct dynamic;
struct region;

class object_grid {
public:
    // Cells past this one on an axis are clamped to it.
    static constexpr int64_t kEdgeCell = (int64_t{1} << 20) - 1;

    void build(region* r);
    void refile(dynamic* d);
    void added(region* r, dynamic* d);
    void removed(dynamic* d);
    // d may have a new target.
    void retarget(dynamic* d);
    bool built() const { return built_; }
    void drop() { built_ = false; }

    // Calls visit(object, place in the list order) for every object whose
    // position may lie within `reach` of `centre` (and for some farther), ring
    // by ring outwards; visit returns the distance still worth searching.
    template <typename Visit>
    void search(const vec3d& centre, double reach, Visit&& visit) const {
        int64_t c[3];
        if (lo_[0] > hi_[0] || !cell_of(centre, c)) return;
        // Rings short of the occupied cells hold nothing.
        int64_t k = 0;
        for (int a = 0; a < 3; ++a) k = std::max({k, lo_[a] - c[a], c[a] - hi_[a]});
        for (;; ++k) {
            // The nearest point of ring k lies at least k - 1 cells away.
            if (k > 0 && (static_cast<double>(k) - 1.0) * cell_size_ * (1.0 - 1e-9) > reach) return;
            bool beyond = true;
            for (int a = 0; a < 3; ++a) beyond = beyond && c[a] - k <= lo_[a] && c[a] + k >= hi_[a];
            // A cell whose box lies beyond the reach holds nothing worth
            // visiting (an edge cell also holds what lies beyond its box).
            const auto gap2 = [&](int64_t cell, int a) {
                if (cell <= -kEdgeCell || cell >= kEdgeCell) return 0.0;
                const double low = static_cast<double>(cell) * cell_size_, p = a == 0 ? centre.x : a == 1 ? centre.y : centre.z;
                const double g = std::max({0.0, low - p, p - (low + cell_size_)}) - cell_size_ * 1e-9;
                return g > 0.0 ? g * g : 0.0;
            };
            double column2 = 0.0;
            const auto in = [&](int64_t x, int64_t y, int64_t z) {
                if (z < lo_[2] || z > hi_[2]) return;
                if (column2 + gap2(z, 2) > reach * reach) return;
                const uint64_t key = pack(x, y, z);
                for (int s = head_[bucket(key)]; s >= 0; s = next_[static_cast<size_t>(s)])
                    if (cell_[static_cast<size_t>(s)] == key) reach = visit(objects_[static_cast<size_t>(s)], s);
            };
            // The objects of a row's cells within reach are asked for before
            // the first is visited, so that their fetches overlap (a hint:
            // the visits below are as they were).
            const auto ask = [&](int64_t x, int64_t y, int64_t z) {
                if (z >= lo_[2] && z <= hi_[2] && column2 + gap2(z, 2) <= reach * reach) prefetch_cell(pack(x, y, z));
            };
            for (int64_t x = std::max(c[0] - k, lo_[0]); x <= std::min(c[0] + k, hi_[0]); ++x)
                for (int64_t y = std::max(c[1] - k, lo_[1]); y <= std::min(c[1] + k, hi_[1]); ++y) {
                    column2 = gap2(x, 0) + gap2(y, 1);
                    if (column2 > reach * reach) continue;
                    if (x == c[0] - k || x == c[0] + k || y == c[1] - k || y == c[1] + k) {
                        const int64_t z0 = std::max(c[2] - k, lo_[2]), z1 = std::min(c[2] + k, hi_[2]);
                        for (int64_t z = z0; z <= z1; ++z) ask(x, y, z);
                        for (int64_t z = z0; z <= z1; ++z) in(x, y, z);
                    } else {
                        ask(x, y, c[2] - k);
                        ask(x, y, c[2] + k);
                        in(x, y, c[2] - k);
                        in(x, y, c[2] + k);
                    }
                }
            if (beyond) return;
        }
    }

    // Calls visit(object, place in the list order) for every object that
    // has had `target` as its target during the step (some more than once).
    template <typename Visit>
    void each_targeting(const dynamic* target, Visit&& visit) const {
        auto it = std::lower_bound(by_target_.begin(), by_target_.end(), target,
                                   [](const filed& f, const dynamic* t) { return f.target < t; });
        for (; it != by_target_.end() && it->target == target; ++it)
            if (objects_[static_cast<size_t>(it->slot)]) visit(objects_[static_cast<size_t>(it->slot)], it->slot);
        for (const filed& f : retargeted_)
            if (f.target == target && objects_[static_cast<size_t>(f.slot)])
                visit(objects_[static_cast<size_t>(f.slot)], f.slot);
    }

    // The objects the cells leave out, with their places in the list order:
    // those whose position or radius is not a number (a search by gap meets
    // them anywhere).
    void odd_objects(std::vector<std::pair<dynamic*, int>>& out) const;
    // The largest radius of a filed object that is a number.
    double max_radius() const { return max_radius_; }
    // False when no listed object is of class category c (a search for that
    // category alone can stop before it starts); true for a category past
    // the counted ones.
    bool may_hold_category(int c) const {
        return c < 0 || static_cast<size_t>(c) >= category_count_.size() || category_count_[static_cast<size_t>(c)] > 0;
    }

private:
    struct filed {
        const dynamic* target;
        int slot;
    };
    static constexpr uint64_t kNoCell = ~uint64_t{0};
    static uint64_t pack(int64_t x, int64_t y, int64_t z);
    size_t bucket(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    // False for a position that is not a number: such an object is never
    // the nearest and stays out of the cells.
    bool cell_of(const vec3d& p, int64_t c[3]) const;
    // Asks for the lines that place the objects filed in the cell.
    void prefetch_cell(uint64_t key) const;
    void file(int slot);
    void unfile(int slot);

    region* region_ = nullptr;
    bool built_ = false;
    double cell_size_ = 1.0;
    int shift_ = 63;
    int64_t lo_[3] = {0, 0, 0}, hi_[3] = {-1, -1, -1};  // occupied cells
    std::vector<dynamic*> objects_;  // by place in the list order
    std::vector<uint64_t> cell_;
    std::vector<int> next_, prev_, head_;
    std::vector<const dynamic*> filed_target_;
    std::vector<filed> by_target_;   // as built, sorted by target
    std::vector<filed> retargeted_;  // new targets since
    std::vector<int> odd_;           // slots once out of the cells or of odd radius
    std::vector<uint8_t> in_odd_;
    double max_radius_ = 0.0;
    std::vector<int16_t> slot_category_;  // as counted, -1 for none
    std::vector<int> category_count_;
    void note_odd(int slot);
    void count_category(int slot);
    void uncount_category(int slot);
};

// The grid of the stepping region r, built on first use; null outside the
// step of r or with the grid switched off.
object_grid* object_grid_for(region* r);
// The region's object step: begin arms the grid for r, end disarms it.
void object_grid_begin(region* r);
void object_grid_end();
// An object that may have moved, or changed its target, during the step.
void object_grid_moved(dynamic* d);
void object_grid_retargeted(dynamic* d);
// List changes of the region's object list.
void object_grid_linked(region* r, dynamic* d);
void object_grid_unlinked(dynamic* d);
// Off: every search walks the list (the counterpart of the benchmarks and
// the equality tests).
extern bool object_grid_enabled;
