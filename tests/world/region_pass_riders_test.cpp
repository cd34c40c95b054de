// The region pass carries every rider along with its carrier after the
// carrier's update, and turns a rider's own movement into movement on it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_pass.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

bool near(const vec3d& a, const vec3d& b, double tol = 1e-4) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// The carrier goes to carrier_to and turns a quarter left; the rider steps
// one unit along world x.
struct carried_pass : ::testing::Test {
    static inline dynamic* carrier_p;
    static inline vec3d carrier_to;
    region space{};
    dynamic_class craft_class;
    dynamic carrier, rider;
    contact_node record;

    carried_pass() {
        for (dynamic* d : std::initializer_list<dynamic*>{&carrier, &rider}) {
            d->flags = kDynFull | kDynHeadSet;
            d->status = kStatusActive;
            d->region = &space;
            d->class_record = &craft_class;
        }
        space.objects = &carrier;
        carrier.next = &rider;
        carrier.position = vec3d(50, 0, 0);
        rider.position = vec3d(60, 0, 2);
        refer(&carrier, record.object, &rider);
        record.point = vec3d(10, 0, 2);
        carrier.contacts = &record;
        rider.carrier = &carrier;
        carrier_p = &carrier;
        carrier_to = vec3d(100, 0, 0);
        seam_object_update = [](dynamic* d, int32_t, bool) {
            if (d == carrier_p) {
                d->position = carrier_to;
                matrix3_set_column(&d->placement.axes, 0, 0, 1, 0);
                matrix3_set_column(&d->placement.axes, 1, -1, 0, 0);
            } else {
                d->position.x += 1.0;
            }
        };
    }
    ~carried_pass() override {
        carrier.contacts = nullptr;
        seams_reset();
    }
};

TEST_F(carried_pass, RidersMoveAndTurnWithTheirCarrier) {
    region_update_dynamics(100, &space, true);
    // Carried to (100, 10, 2), then its own step of one unit.
    EXPECT_TRUE(near(rider.position, vec3d(101, 10, 2))) << rider.position.x << " " << rider.position.y;
    EXPECT_TRUE(near(rider.placement.axes.column(0), vec3d(0, 1, 0)));
    EXPECT_TRUE(near(rider.placement.axes.column(1), vec3d(-1, 0, 0)));
    EXPECT_TRUE(rider.placement.changed);
    // The step along world x is a step to the carrier's right.
    EXPECT_TRUE(near(record.point, vec3d(10, -1, 2)));
}

TEST_F(carried_pass, ACarrierThatIsNoNumberCarriesNothing) {
    carrier_to = vec3d(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    region_update_dynamics(100, &space, true);
    EXPECT_TRUE(near(rider.position, vec3d(61, 0, 2)));
    EXPECT_TRUE(near(record.point, vec3d(10, 0, 2))) << "the offset keeps its last sound value";
}

}  // namespace
