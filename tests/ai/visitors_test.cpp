// The visitor lists: adds that replace an older visitor with the same id,
// guests refused by name, no free place, and removes by id or crew index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/seams.h"
#include "ai/waypoints/visitors.h"

namespace {

std::vector<std::string> released;
// All three add seams draw from this one counter, so crew indices run on across the kinds of
// visitor and show the order of the adds.
int next_index = 120;

class Visitors : public testing::Test {
protected:
    void SetUp() override {
        // The lists are global and outlive a test, so they are emptied before as well as after it.
        visitor_free_all();
        released.clear();
        next_index = 120;
        seam_add_guest = [](const char*, int16_t) { return next_index++; };
        seam_add_prisoner = [](int16_t) { return next_index++; };
        seam_add_intruder = [](int16_t) { return next_index++; };
        // The three release seams write different prefixes, so a test can tell which of them was
        // called as well as for whom.
        seam_release_guest = [](int i) { released.push_back("guest " + std::to_string(i)); };
        seam_clear_person_a = [](int i) { released.push_back("prisoner " + std::to_string(i)); };
        seam_clear_person_b = [](int i) { released.push_back("intruder " + std::to_string(i)); };
        // Only index 130 has a name. The counter starts at 120 and no test gets that far, so this
        // is somebody aboard who is not in the lists.
        seam_guest_name = [](int i) { return i == 130 ? "Doctor Vell" : ""; };
    }
    void TearDown() override {
        visitor_free_all();
        ai_seams_reset();
    }
    // Reads a list from its head as pairs of script id and crew index, so the newest added visitor
    // comes first.
    static std::vector<std::pair<int, int>> list(int kind) {
        std::vector<std::pair<int, int>> out;
        for (const visitor_node* n = visitor_lists[kind]; n; n = n->next) out.emplace_back(n->script_id, n->crew_index);
        return out;
    }
};

TEST_F(Visitors, NewVisitorsGoToTheFrontAndASameIdReplacesTheOld) {
    EXPECT_EQ(visitor_add(1, 7, 12, nullptr), 1);
    EXPECT_EQ(visitor_add(1, 8, 12, nullptr), 1);
    EXPECT_EQ(list(1), (std::vector<std::pair<int, int>>{{8, 121}, {7, 120}}));
    // Id 7 is listed with index 120. That person is released, and the new one, 122, goes to the
    // front instead of taking the old place.
    EXPECT_EQ(visitor_add(1, 7, 3, nullptr), 1);
    EXPECT_EQ(released, (std::vector<std::string>{"prisoner 120"}));
    EXPECT_EQ(list(1), (std::vector<std::pair<int, int>>{{7, 122}, {8, 121}}));
    EXPECT_TRUE(list(0).empty());
    // Only kinds 0 to 2 exist; a kind on either side of that range is refused with 0.
    EXPECT_EQ(visitor_add(3, 1, 1, nullptr), 0);
    EXPECT_EQ(visitor_add(-1, 1, 1, nullptr), 0);
}

TEST_F(Visitors, AGuestWhoseNameIsAboardOrWithoutPlaceIsRefused) {
    EXPECT_EQ(visitor_add(0, 4, 1, "DOCTOR vell"), 0) << "names compare without case";
    EXPECT_TRUE(list(0).empty());
    EXPECT_EQ(visitor_add(0, 4, 1, ""), 1) << "an empty name is no name";
    // An index of 255 from the seam means that there is no free place, so nothing may be listed.
    seam_add_intruder = [](int16_t) { return 255; };
    EXPECT_EQ(visitor_add(2, 5, 1, nullptr), 0);
    EXPECT_TRUE(list(2).empty());
}

TEST_F(Visitors, RemovesByIdOrCrewIndexReleaseThePerson) {
    visitor_add(2, 1, 0, nullptr);  // 120
    visitor_add(2, 2, 0, nullptr);  // 121
    visitor_add(0, 3, 0, "Ambassador");  // 122
    // No visitor has script id -5, so the match comes from crew index 120. The next call does the
    // reverse, with -1 as the index.
    EXPECT_EQ(visitor_remove(2, -5, 120), 1);
    EXPECT_EQ(visitor_remove(2, 2, -1), 1);
    EXPECT_EQ(visitor_remove(2, 2, -1), 0) << "no longer listed";
    EXPECT_EQ(visitor_remove(0, 3, -1), 1);
    EXPECT_EQ(released, (std::vector<std::string>{"intruder 120", "intruder 121", "guest 122"}));
    EXPECT_EQ(visitor_remove(5, 3, -1), 0);
}

TEST_F(Visitors, ASetListKeepsItsOrderAndFreeingEmptiesAll) {
    // Script id and crew index alternate, and the count passed below is in pairs: 3 covers all six
    // numbers.
    const int16_t pairs[] = {10, 117, 11, 118, 12, 119};
    visitor_list_set(0, pairs, 3);
    EXPECT_EQ(list(0), (std::vector<std::pair<int, int>>{{10, 117}, {11, 118}, {12, 119}}));
    // Setting a list again replaces what it held; the two later pairs are gone.
    visitor_list_set(0, pairs, 1);
    EXPECT_EQ(list(0), (std::vector<std::pair<int, int>>{{10, 117}}));
    visitor_add(1, 1, 0, nullptr);
    visitor_free_all();
    EXPECT_TRUE(list(0).empty());
    EXPECT_TRUE(list(1).empty());
    EXPECT_TRUE(released.empty()) << "freeing the lists lets no person go";
}

}  // namespace
