// The pointer list: cursor walks, removal while walking and ownership.
#include <gtest/gtest.h>

#include <vector>

#include "player/ptr_list.h"

namespace {

// Counts its destructions, so a test sees what a list deleted.
struct tracked {
    int value;
    static inline int destroyed = 0;
    explicit tracked(int v) : value(v) {}
    ~tracked() { ++destroyed; }
};

std::vector<int> walk(ptr_list<tracked>& list) {
    std::vector<int> seen;
    for (ptr_list_rewind(list); !ptr_list_at_end(list); ptr_list_next(list)) seen.push_back(ptr_list_current(list)->value);
    return seen;
}

}  // namespace

TEST(PtrList, CursorStartsBeforeTheFirstAndStopsPastTheEnd) {
    ptr_list<tracked> list(1);
    EXPECT_EQ(ptr_list_next(list), nullptr);
    EXPECT_TRUE(ptr_list_at_end(list));

    tracked a(1), b(2), c(3);
    EXPECT_EQ(ptr_list_push_back(list, &a), 1);
    EXPECT_EQ(ptr_list_current(list), &a);  // an append becomes current
    ptr_list_push_back(list, &b);
    ptr_list_push_front(list, &c);  // the cursor stays on b
    EXPECT_EQ(ptr_list_current(list), &b);
    EXPECT_EQ(walk(list), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(ptr_list_next(list), &c);  // from past the end, back to the first
    EXPECT_EQ(ptr_list_at(list, 2), &b);
    EXPECT_EQ(ptr_list_at(list, 3), nullptr);
    EXPECT_EQ(ptr_list_at(list, -1), nullptr);

    ptr_list<tracked> other(1);
    ptr_list_push_front(other, &a);  // on an empty list: current, like an append
    EXPECT_EQ(ptr_list_current(other), &a);
}

TEST(PtrList, RemovingTheCurrentMovesToTheFollower) {
    ptr_list<tracked> list(1);
    tracked a(1), b(2);
    ptr_list_push_back(list, &a);
    ptr_list_push_back(list, &b);
    ptr_list_rewind(list);
    ptr_list_remove_current(list);
    EXPECT_EQ(ptr_list_current(list), &b);
    ptr_list_remove_current(list);  // the last one: past the end, empty
    EXPECT_TRUE(ptr_list_at_end(list));
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(ptr_list_count(list), 0);
    ptr_list_remove_current(list);  // nothing at the end
}

TEST(PtrList, RemovingByItemDuringAWalkGoesOnWithTheNextItem) {
    ptr_list<tracked> list(1);
    tracked items[] = {tracked(1), tracked(2), tracked(3), tracked(4)};
    for (tracked& t : items) ptr_list_push_back(list, &t);
    std::vector<int> seen;
    for (ptr_list_rewind(list); !ptr_list_at_end(list); ptr_list_next(list)) {
        tracked* t = ptr_list_current(list);
        seen.push_back(t->value);
        if (t->value == 2) ptr_list_remove(list, t);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(walk(list), (std::vector<int>{1, 3, 4}));
    ptr_list_rewind(list);
    ptr_list_remove(list, &items[0]);  // the first and current: the walk restarts at the new first
    EXPECT_EQ(ptr_list_next(list), &items[2]);
    ptr_list_remove(list, &items[1]);  // not held: nothing happens
    EXPECT_EQ(ptr_list_count(list), 2);
}

TEST(PtrList, OnlyAnOwningListDeletesItsItems) {
    tracked::destroyed = 0;
    tracked kept(9);
    {
        ptr_list<tracked> refers(1);
        ptr_list_push_back(refers, &kept);
        ptr_list_remove(refers, &kept);
        ptr_list_push_back(refers, &kept);
        ptr_list_clear(refers);
        ptr_list_push_back(refers, &kept);
    }
    EXPECT_EQ(tracked::destroyed, 0);

    auto* owns = new ptr_list<tracked>;
    ptr_list_push_back(*owns, new tracked(1));
    ptr_list_push_back(*owns, new tracked(2));
    ptr_list_push_back(*owns, new tracked(3));
    ptr_list_rewind(*owns);
    ptr_list_remove_current(*owns);
    ptr_list_remove(*owns, ptr_list_at(*owns, 1));
    EXPECT_EQ(tracked::destroyed, 2);
    ptr_list_delete(owns);
    EXPECT_EQ(tracked::destroyed, 3);
}

TEST(PtrList, AppendsFollowTheLastNodeWhateverWasRemovedOrCleared) {
    ptr_list<tracked> list(1);
    tracked a(1), b(2), c(3), d(4);
    ptr_list_push_front(list, &a);
    ptr_list_push_back(list, &b);
    ptr_list_remove(list, &b);  // the last node goes
    ptr_list_push_back(list, &c);
    EXPECT_EQ(walk(list), (std::vector<int>{1, 3}));
    ptr_list_remove(list, &a);
    ptr_list_remove(list, &c);  // emptied by removals
    ptr_list_push_back(list, &d);
    EXPECT_EQ(walk(list), (std::vector<int>{4}));
    ptr_list_clear(list);
    ptr_list_push_back(list, &a);
    ptr_list_push_back(list, &b);
    EXPECT_EQ(walk(list), (std::vector<int>{1, 2}));
}
