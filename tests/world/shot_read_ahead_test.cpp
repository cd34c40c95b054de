#include "world/regions/shot_read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "world/dynamic.h"
#include "world/regions/region.h"

namespace {

std::vector<const projectile*> walk(const region* r, const std::vector<const projectile*>& order,
                                    const std::vector<const projectile*>& leaving = {}) {
    shot_read_ahead hints(r);
    std::vector<const projectile*> named;
    for (const projectile* s : order) {
        named.push_back(hints.at(s));
        for (const projectile* gone : leaving)
            if (gone == s) hints.left(s);
    }
    return named;
}

struct ShotReadAhead : ::testing::Test {
    std::array<projectile, 80> shots;
    region earth, moon;
    std::vector<const projectile*> first_order(size_t n) {
        std::vector<const projectile*> order;
        for (size_t k = 0; k < n; ++k) order.push_back(&shots[k]);
        return order;
    }
};

// The hints keep to the old order whatever joined or left the list since:
// a shot names the one that stood the same distance beyond the last old
// shot met, and new shots, met behind an old one, name what it named.
TEST_F(ShotReadAhead, HintsFollowTheLastOrderThroughShotsThatJoinedOrLeft) {
    const std::vector<const projectile*> old = first_order(60);
    for (const projectile* h : walk(&earth, old)) EXPECT_EQ(h, nullptr);  // nothing known yet
    const std::vector<const projectile*> again = walk(&earth, old);
    ASSERT_NE(again[0], nullptr);
    const long ahead = again[0] - old[0];
    ASSERT_GT(ahead, 0);

    struct change {
        const char* what;
        std::vector<size_t> joined_after;  // old places new shots joined behind
        std::vector<size_t> gone;          // old places that left
    };
    const change changes[] = {
        {"new shots behind the first of their class", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"shots gone here and there", {}, {3, 10, 11, 30}},
        {"a run of shots gone together", {}, {20, 21, 22, 23, 24, 25}},
        {"both", {0, 0, 0, 40}, {5, 41, 42}},
    };
    for (const change& c : changes) {
        walk(&earth, old);  // the last order is the old one again
        std::vector<const projectile*> now;
        std::vector<long> stands_after;  // the old place each shot of the walk follows
        size_t fresh = 60;
        for (size_t k = 0; k < old.size(); ++k) {
            bool gone = false;
            for (size_t g : c.gone) gone = gone || g == k;
            if (!gone) {
                now.push_back(old[k]);
                stands_after.push_back(static_cast<long>(k));
            }
            for (size_t j : c.joined_after)
                if (j == k && !gone) {
                    now.push_back(&shots[fresh++]);
                    stands_after.push_back(static_cast<long>(k));
                }
        }
        const std::vector<const projectile*> named = walk(&earth, now);
        for (size_t k = 0; k < now.size(); ++k) {
            const long want = stands_after[k] + ahead;
            EXPECT_EQ(named[k], want < 60 ? old[static_cast<size_t>(want)] : nullptr) << c.what << ", shot " << k;
        }
    }
}

TEST_F(ShotReadAhead, ShotsThatLeftDuringTheWalkAreNotNamedByTheNext) {
    const std::vector<const projectile*> old = first_order(40);
    walk(&earth, old, {old[1], old[2], old[3]});
    std::vector<const projectile*> kept = old;
    kept.erase(kept.begin() + 1, kept.begin() + 4);
    const std::vector<const projectile*> named = walk(&earth, kept);
    ASSERT_NE(named[0], nullptr);
    const long ahead = std::find(kept.begin(), kept.end(), named[0]) - kept.begin();
    ASSERT_LT(ahead, static_cast<long>(kept.size()));
    for (size_t k = 0; k + static_cast<size_t>(ahead) < kept.size(); ++k)
        EXPECT_EQ(named[k], kept[k + static_cast<size_t>(ahead)]) << k;
}

TEST_F(ShotReadAhead, AnotherRegionsOrderOrAWalkWithinAWalkNamesNothing) {
    const std::vector<const projectile*> old = first_order(40);
    walk(&earth, old);
    for (const projectile* h : walk(&moon, old)) EXPECT_EQ(h, nullptr);
    shot_read_ahead outer(&earth);
    EXPECT_NE(outer.at(old[0]), nullptr);
    for (const projectile* h : walk(&earth, old)) EXPECT_EQ(h, nullptr);
    // Both regions keep their orders side by side.
    EXPECT_NE(walk(&moon, old)[0], nullptr);
}

}  // namespace
