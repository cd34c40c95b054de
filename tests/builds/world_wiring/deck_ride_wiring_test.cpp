// A craft or a person resting on a carrier's sloping deck in space settles on
// the deck in the same seconds at every frame length: the programs' own
// world step (the installed region pass, the per-frame update, the craft's
// or the person's physics) rides the deck at a fast machine's short frames
// and a slow one's long ones. The carrier is rolled 20 degrees; the rider
// starts upright on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shell/run_mode.h"
#include "shell/seams.h"
#include "tests/builds/world_wiring/deck_rider.h"
#include "tests/support/installed_wiring.h"
#include "world/class_db.h"
#include "world/dynamic.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/vec_math.h"

namespace {

constexpr int kSampleEveryMs = 200, kRideMs = 1400;
constexpr double kDeckRollDegrees = 20.0;

double degrees_between(const vec3d& a, const vec3d& b) {
    const double along = vec3d_dot(a, b) / (vec3d_length(a) * vec3d_length(b));
    return std::acos(std::clamp(along, -1.0, 1.0)) * 180.0 / M_PI;
}

struct ride {
    bool stayed = true;            // landed on the carrier at every sample
    std::vector<double> off_deck;  // degrees between the rider's up and the deck's, every 200 ms
    std::string trace;
};

ride ride_at(int frame_ms, bool person) {
    test_support::installed_wiring wiring;
    shell_seams.sin_table_init();  // as the programs' start builds it
    local_player = true;
    install_flat_deck(20.0f);

    dynamic_class carrier_class;
    carrier_class.category = 1;
    carrier_class.flags = 0x28;
    dynamic_class rider_class;
    rider_class.category = person ? 5 : 22;
    rider_class.flags = person ? 0x20 : 0x28;
    rider_class.base_height = 0.0f;
    region space{};
    loaded_regions = &space;

    ride r;
    dynamic rider, carrier;
    add_rider_and_deck_carrier(space, rider, rider_class, carrier, carrier_class);
    matrix3_rotate_x(&carrier.placement, static_cast<uint32_t>(kDeckRollDegrees / 360.0 * 4294967296.0));
    // On the deck, 20 m over the carrier's middle along its up axis.
    const vec3d deck_up = carrier.placement.axes.column(2);
    rider.position = rider.placement.origin = vec3d_add(carrier.position, vec3d_scale(deck_up, 20.0));
    rider.old_position = rider.new_position = rider.position;
    collision_normal = kvVector(0.0f, 1.0f, 0.0f);
    if (!rider.dyn_objects_touch(&carrier, false)) {
        r.stayed = false;
        return r;
    }
    for (int t = 0; t <= kRideMs; t += frame_ms) {
        if (t % kSampleEveryMs == 0) {
            r.stayed = r.stayed && rider.carrier == &carrier && rider.landed;
            r.off_deck.push_back(degrees_between(rider.placement.axes.column(2), carrier.placement.axes.column(2)));
            r.trace += " " + std::to_string(t) + ":" + std::to_string(r.off_deck.back()).substr(0, 5);
        }
        shell_seams.world_regions_step(frame_ms);
    }
    carrier.clear_contacts();
    loaded_regions = nullptr;
    return r;
}

struct rider_case {
    const char* name;
    bool person;
};

class DeckRideWiring : public testing::TestWithParam<rider_case> {};

// Each frame length's course against the 50 ms one, sample by sample; at
// frames over about 105 ms a pull taken per step turned the rider past the
// deck, and it rocked instead of settling.
TEST_P(DeckRideWiring, ARiderSettlesOnASlopingDeckInTheSameSecondsAtEveryFrameLength) {
    const bool person = GetParam().person;
    const ride base = ride_at(50, person);
    ASSERT_TRUE(base.stayed) << "the rider left the deck:" << base.trace;
    ASSERT_NEAR(base.off_deck.front(), kDeckRollDegrees, 0.5) << base.trace;
    ASSERT_LT(base.off_deck[2], 1.0) << "settled on the deck within 400 ms:" << base.trace;
    for (int ms : {20, 100, 200}) {
        const ride r = ride_at(ms, person);
        ASSERT_TRUE(r.stayed) << ms << " ms frames: the rider left the deck:" << r.trace;
        ASSERT_EQ(r.off_deck.size(), base.off_deck.size());
        for (size_t i = 0; i < r.off_deck.size(); ++i)
            EXPECT_NEAR(r.off_deck[i], base.off_deck[i], 0.25 + base.off_deck[i] * 0.1)
                << ms << " ms frames, " << i * kSampleEveryMs << " ms on the deck:" << r.trace << "\nagainst 50 ms:"
                << base.trace;
    }
}

INSTANTIATE_TEST_SUITE_P(Riders, DeckRideWiring,
                         testing::Values(rider_case{"Craft", false}, rider_case{"Person", true}),
                         [](const testing::TestParamInfo<rider_case>& i) { return std::string(i.param.name); });

}  // namespace
