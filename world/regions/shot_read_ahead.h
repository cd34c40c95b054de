// A walk over a region's shots follows their links one record at a time, and
// a crowded region's shots do not stay in cache from one walk to the next.
// Each walk notes the order in which it found the shots; the next walk of
// the same region's shots names, at each shot, the one that stood a few
// places further on in that order, so that the walk can ask for its lines
// ahead (new shots join the list in the middle, behind the first of their
// class, so the walk follows the old order by the shots it meets rather
// than by count). Hints only: a stale order names shots out of place, or
// freed records (a prefetch reads nothing), and no result depends on them.
#pragma once
#include <cstddef>
#include <vector>

struct projectile;
struct region;

class shot_read_ahead {
public:
    explicit shot_read_ahead(const region* r);
    ~shot_read_ahead();
    shot_read_ahead(const shot_read_ahead&) = delete;
    shot_read_ahead& operator=(const shot_read_ahead&) = delete;

    // The walk has come to s: the shot some places ahead of it in the last
    // walk's order (null: none known). The walk keeps its place in that
    // order by the shots it meets: one found a little further on means those
    // between left the list, one not found joined it.
    const projectile* at(const projectile* s) {
        if (!kept_) return nullptr;
        found_->push_back(s);
        const std::vector<const projectile*>& last = *ahead_;
        for (std::size_t k = place_; k < last.size() && k < place_ + kSkip; ++k)
            if (last[k] == s) {
                place_ = k + 1;
                break;
            }
        return place_ + kAhead < last.size() ? last[place_ + kAhead] : nullptr;
    }
    // The shot the walk came to last left the list: the next walk will not meet it.
    void left(const projectile* s) {
        if (kept_ && !found_->empty() && found_->back() == s) found_->pop_back();
    }

private:
    static constexpr std::size_t kAhead = 16;
    static constexpr std::size_t kSkip = 8;  // shots gone in a row that the walk steps over
    std::size_t place_ = 0;  // in the last walk's order
    struct kept_order;
    kept_order* kept_ = nullptr;  // null: another walk of these shots is under way
    std::vector<const projectile*>* ahead_ = nullptr;
    std::vector<const projectile*>* found_ = nullptr;
};
