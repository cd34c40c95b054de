// The scripts' visitor lists as the programs install them: visitors come
// aboard as persons of the player object's crew, a guest's name already
// aboard is refused, and removing a visitor lets the person go.
#include <optional>

#include "ai/seams.h"
#include "ai/waypoints/visitors.h"
#include "audio/seams.h"
#include "enginemp/seams.h"
#include "player/player_state.h"
#include "shell/seams.h"
#include "tests/player/crew/visitors_fixture.h"
#include "tests/support/installed_wiring.h"
#include "world/seams.h"

namespace {

class VisitorListsWiring : public VisitorsFixture {
protected:
    void SetUp() override {
        wiring_.emplace();
        VisitorsFixture::SetUp();
        seam_visitors_free();
    }
    void TearDown() override {
        seam_visitors_free();
        VisitorsFixture::TearDown();
        wiring_.reset();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

TEST_F(VisitorListsWiring, VisitorsComeAboardAndLeaveAsCrew) {
    ASSERT_EQ(visitor_add(0, 31, 12, "Envoy Tarn"), 1);
    const int guest = visitor_lists[0]->crew_index;
    EXPECT_EQ(guest, 117);
    EXPECT_TRUE(listed(12, guest));
    EXPECT_EQ(visitor_add(0, 32, 12, "ENVOY TARN"), 0) << "that name is aboard";

    ASSERT_EQ(visitor_add(1, 40, 12, nullptr), 1);
    EXPECT_EQ(visitor_lists[1]->crew_index, 157);
    EXPECT_EQ(visitor_remove(0, 31, -1), 1);
    EXPECT_FALSE(listed(12, guest)) << "the guest has left";
    EXPECT_EQ(visitor_add(0, 33, 12, "Envoy Tarn"), 1) << "the name may come aboard again";
}

}  // namespace
