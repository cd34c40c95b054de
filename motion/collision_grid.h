// Candidate pairs of the collision pass. Each collidable object's swept box
// is grown by the farthest reach the pair test can give it against any
// partner (two radii for a craft, six radii and the small target's share for
// a weapon, and the proximity reach of a mine), and kept in a uniform grid of
// cells sized from the reaches. Craft sharing a target meet at eight radii:
// those are grown as far a second time and paired only within their target's
// group. Two objects whose grown boxes do not overlap cannot pass the test's
// box stage, so visiting only the pairs whose boxes overlap, in list order,
// tests the same pairs in the same order as the plain walk over every pair.
// The build finds each overlapping pair once, in the one cell where both
// boxes' lowest shared corner lies, and keeps every object's partners in
// ascending order; an object a push-out moves is looked up again through the
// cells, and a contact that changes a target has the grid built again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/math/vec3d.h"

struct dynamic;

class collision_grid {
public:
    // How far beyond its swept box an object can be touched: by another
    // object in the pair test, or by a shot (its radius and a tenth).
    enum class reach { pairs, shots };
    // objects: the collidable objects of the region in list order (for
    // shots: every object of the list).
    void build(const std::vector<dynamic*>& objects, reach kind = reach::pairs);
    // Calls visit(j) for every candidate partner j of object i, ascending. An
    // object that a visit moves (a push-out) is entered again at its new place.
    // visit answers whether it may have changed a target.
    template <typename Visit>
    void visit_partners(int i, Visit&& visit) {
        listed_partners(i);
        for (std::size_t k = 0; k < found_.size(); ++k) {
            const int j = found_[k];
            if (visit(j) && regroup()) {
                partners(i, j);
                k = static_cast<std::size_t>(-1);
                continue;
            }
            if (moved(j)) enter(j);
            if (moved(i)) {
                enter(i);
                partners(i, j);
                k = static_cast<std::size_t>(-1);
            }
        }
    }

    // Calls visit(j), ascending, for every object whose grown box may meet
    // the box lo-hi; false when the box is too large or not a number to look
    // up (the caller then walks every object).
    template <typename Visit>
    bool visit_box(const vec3d& lo, const vec3d& hi, Visit&& visit) {
        if (!box_partners(lo, hi)) return false;
        for (int j : found_) visit(j);
        return true;
    }
    // Enters object i again when it moved since it was entered.
    void refresh(int i) {
        if (moved(i)) enter(i);
    }
    // The partners the build found for object i: what its visit will
    // most likely read (objects entered again since may add or drop some).
    std::pair<const int*, const int*> built_partners(int i) const {
        const std::size_t at = static_cast<std::size_t>(i);
        if (kind_ != reach::pairs || at + 1 >= pair_start_.size()) return {nullptr, nullptr};
        return {pairs_.data() + pair_start_[at], pairs_.data() + pair_start_[at + 1]};
    }
    // After something that may have changed a target: when a craft's target
    // is no longer the one its group was made from, the grid is built again
    // from where the objects are now (true then).
    bool regroup();

private:
    struct entry {
        uint64_t cell;
        int index;
    };
    struct extent {
        int64_t lo[3], hi[3];
        bool whole;  // too large or not a number: a partner of everyone
        double low[3], high[3];  // the grown box
    };
    // What places an object: its sweep's ends, its reach and its reach as
    // a shared target's attacker, as read from its record.
    struct sweep {
        vec3d from, to;
        double reach, shared_reach;
    };
    sweep sweep_of(const dynamic& d) const;
    extent extent_of(int i) const;
    extent extent_of(const sweep& s) const;
    static extent box_of(const sweep& s);
    static bool overlap(const extent& a, const extent& b);
    // The target whose group object i joins (null: none), and whether two
    // objects may meet as a shared target's attackers.
    const dynamic* group_of(int i) const;
    bool group_meet(int i, int j) const;
    void find_group_pairs();
    void large_group_pairs(std::size_t begin, std::size_t end);
    void take_group(int i, int after);
    // The partners found by the build, with the objects entered since.
    void listed_partners(int i);
    void find_pairs();
    void enter(int i);
    void enter(int i, const sweep& s);
    bool moved(int i) const;
    // The partners of i above `after`, into found_.
    void partners(int i, int after);
    bool box_partners(const vec3d& lo, const vec3d& hi);
    // The filed cells by key: the run of a cell's entries in cells_, empty
    // for a cell with none.
    void index_cells();
    std::pair<std::ptrdiff_t, std::ptrdiff_t> run_of(uint64_t cell) const;
    std::size_t slot_of(uint64_t cell) const { return static_cast<std::size_t>((cell * 0x9E3779B97F4A7C15ull) >> 20) & slot_mask_; }
    static constexpr uint64_t kNoCell = ~uint64_t{0};
    void take(int j, int after);
    void take_cells(const extent& e, int after);
    double reach_of(const dynamic& d) const;

    const std::vector<dynamic*>* objects_ = nullptr;
    double cell_size_ = 1.0;
    std::vector<entry> cells_;     // by cell, each cell's run in ascending index
    std::vector<entry> late_;      // entered after the build, unsorted
    std::vector<int> whole_;       // partners of everyone
    std::vector<vec3d> ends_;      // old and new position of each object as entered
    std::vector<uint32_t> stamp_;  // visit marks
    uint32_t round_ = 0;
    bool built_ = false;  // later entries go to late_
    reach kind_ = reach::pairs;
    std::vector<int> found_;
    std::vector<sweep> sweeps_;          // of the build
    std::vector<extent> extents_;        // as last entered
    std::vector<uint8_t> entered_late_;  // entered again since the build
    std::vector<int> late_objects_;      // those, once each
    std::vector<int> pair_start_;        // each object's partners: pairs_[start[i], start[i + 1])
    std::vector<int> pairs_;
    std::vector<std::pair<int, int>> pair_list_;
    std::vector<const dynamic*> group_;       // each object's group as entered
    std::vector<extent> group_extents_;       // grown by the shared target's reach
    std::vector<int> members_;                // objects with a group, by group then index
    // Open addressing over the filed cells: each one's run in cells_.
    struct cell_run {
        uint64_t cell;
        int first, end;
    };
    std::vector<cell_run> slots_;
    std::vector<int> entry_slot_;             // scratch of the gathering
    std::vector<entry> gathered_;
    std::size_t slot_mask_ = 0;
};
