// A person beams three metres short of the point along its facing; the
// persons that follow it are sent after it two seconds apart; the player's
// own beam makes him wait five minutes unless the debug log is open.
#include <gtest/gtest.h>

#include "shell/debug_log.h"
#include "tests/behaviours/travel/travel_fixture.h"
#include "behaviours/travel/transporter.h"

using namespace travel_test;

namespace {

TEST(Transporter, AnActiveFollowerBeamsAfterItsLeaderTwoSecondsApart) {
    scene s;
    dynamic* leader = s.add(&s.person, {0, 0, 0}, &s.surface);
    dynamic* portal = s.add(&s.station, {500, 200, 0}, &s.surface);
    dynamic* first = s.add(&s.person, {5, 0, 0}, &s.surface);
    dynamic* disabled = s.add(&s.person, {6, 0, 0}, &s.surface);
    dynamic* hidden = s.add(&s.person, {7, 0, 0}, &s.surface);
    dynamic* stranger = s.add(&s.person, {8, 0, 0}, &s.surface);
    dynamic* second = s.add(&s.person, {9, 0, 0}, &s.surface);
    dynamic* third = s.add(&s.person, {10, 0, 0}, &s.surface);
    for (dynamic* f : std::initializer_list<dynamic*>{first, disabled, hidden, second, third}) refer(f, f->leader, leader);
    disabled->disabled = 1;
    hidden->status = kStatusHidden;
    leader->beam_timer = 1200;  // a beam of its own still pending

    dynamic_beam_to(leader, portal, vec3d(100, 40, 0));
    // Facing along x: three metres short of the point.
    EXPECT_DOUBLE_EQ(leader->position.x, 97.0);
    EXPECT_DOUBLE_EQ(leader->position.y, 40.0);
    EXPECT_DOUBLE_EQ(leader->new_position.x, 97.0);
    EXPECT_DOUBLE_EQ(scratch_position.x, 97.0);
    EXPECT_EQ(leader->beam_timer, 0);
    EXPECT_EQ(first->beam_timer, 2000);
    EXPECT_EQ(second->beam_timer, 4000);
    EXPECT_EQ(third->beam_timer, 6000);
    for (dynamic* f : std::initializer_list<dynamic*>{first, second, third}) {
        EXPECT_DOUBLE_EQ(f->break_point.x, 500.0);
        EXPECT_DOUBLE_EQ(f->break_point.y, 200.0);
    }
    for (dynamic* f : std::initializer_list<dynamic*>{disabled, hidden, stranger}) EXPECT_EQ(f->beam_timer, 0);
}

TEST(Transporter, ThePlayersOwnBeamWaitsFiveMinutesButNotUnderTheDebugLog) {
    scene s;
    player_ship* self = s.player_craft_at(kSlotOnFoot, &s.person, {}, &s.surface);
    dynamic* follower = s.add(&s.person, {}, &s.surface);
    refer(follower, follower->leader, self);
    player_craft = self;
    dynamic_beam_to(self, nullptr, vec3d(10, 0, 0));
    EXPECT_EQ(self->beam_timer, 300000);
    EXPECT_DOUBLE_EQ(self->position.x, 7.0);
    EXPECT_EQ(follower->beam_timer, 0) << "without a destination object nobody follows";

    log_capture log;
    dynamic_beam_to(self, nullptr, vec3d(10, 0, 0));
    EXPECT_EQ(self->beam_timer, 0);
    player_craft = nullptr;
}

}  // namespace
