// Shots, impacts, damage and turret fire from other machines.
#include <cmath>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "motion/seams.h"
#include "motion/surface_query.h"
#include "mp_object_fixture.h"
#include "world/combat/combat_seams.h"
#include "world/combat/weapon_fire.h"
#include "world/seams.h"

namespace mp_test {
namespace {

// Builds the message from raw bytes through its pointer-and-length constructor, the way received
// data is read. W must be a plain struct laid out as on the wire, since its size is taken as the
// message's length.
template <class M, class W>
M from_wire(const W& w) {
    return M(reinterpret_cast<const uint8_t*>(&w), sizeof w);
}

// A shot that is accepted as it stands, so each test spoils just the one field it is about. The
// braces zero the rest: it starts at the region's origin and flies along x, with two unit axes at
// right angles.
mpm_create_laser_wire laser(int32_t start, int region = 0, int launcher = 0) {
    mpm_create_laser_wire w{};
    w.type = kMpmCreateLaser;
    w.start_time = start;
    w.launcher = static_cast<int16_t>(launcher);
    w.region = static_cast<int16_t>(region);
    w.class_index = 3;
    w.axis1[0] = 1.0;
    w.axis2[1] = 1.0;
    w.velocity[0] = 300.0f;
    return w;
}

// Walks the region's linked list of projectiles, so it counts what was really made there and not
// what was received.
int shots_in(const region& r) {
    int n = 0;
    for (object_head* s = r.projectiles; s; s = s->next) ++n;
    return n;
}

using CombatMessages = ObjectWorld;

// The time the message spent on its way is taken off the class's lifetime: 2000 ms less 300 leaves
// 1700, so the copy ends about when the sender's shot does.
TEST_F(CombatMessages, ALateShotLivesThatMuchLess) {
    deliver(from_wire<mpm_create_laser>(laser(sim_clock - 300)), client_table[3]);
    ASSERT_EQ(shots_in(regions_[kAlpha]), 1);
    const projectile* shot = regions_[kAlpha].projectiles;
    EXPECT_EQ(shot->lifetime, 2000 - 300);
    EXPECT_TRUE(shot->flags & kDynRemote);
    EXPECT_FLOAT_EQ(static_cast<float>(shot->velocity.x), 300.0f);
}

// The sender's clock may run ahead of this one by as much as a client's
// clock is let stray from the server's before it is set again: a shot
// stamped that far ahead was fired a moment ago: it flies its whole life
// here and goes on to the other players.
TEST_F(CombatMessages, AShotFromAClockRunningAheadLivesItsWholeLife) {
    // A second player makes the relay countable: each accepted shot must raise this entry's sent
    // count by one.
    join(4);
    int made = 0;
    // The last stamp lies exactly on the limit, which still counts as within it.
    for (int32_t start : {sim_clock, sim_clock + 250, sim_clock + kClockJumpMs}) {
        deliver(from_wire<mpm_create_laser>(laser(start)), client_table[3]);
        EXPECT_EQ(shots_in(regions_[kAlpha]), ++made) << "stamped " << start - sim_clock << " ms ahead";
        EXPECT_EQ(client_table[4].messages_sent, made);
    }
    for (const object_head* s = regions_[kAlpha].projectiles; s; s = s->next)
        EXPECT_EQ(static_cast<const projectile*>(s)->lifetime, 2000);
}

// The first stamp is one millisecond past the limit accepted above. The one 2000 ms old has 2000 -
// 2000 = 0 ms left to live, so there is nothing to make.
TEST_F(CombatMessages, ShotsFromBeyondTheClocksStrayOrPastTheirLifeAreNotMade) {
    for (int32_t start : {sim_clock + kClockJumpMs + 1, sim_clock + 5000, sim_clock - 2000, sim_clock - 5000})
        deliver(from_wire<mpm_create_laser>(laser(start)), client_table[3]);
    // Another's launcher, an unknown region or class.
    deliver(from_wire<mpm_create_laser>(laser(sim_clock - 10, kAlpha, 5)), client_table[3]);
    // The stamp alone would be accepted, so it is the region number that gets this shot refused.
    deliver(from_wire<mpm_create_laser>(laser(sim_clock - 10, 9)), client_table[3]);
    EXPECT_EQ(shots_in(regions_[kAlpha]), 0);
}

// The clock stands still during the loop, so all 400 shots fall in the same instant. The bounds
// ask only that some get through and that the rest are cut, not for an exact number.
TEST_F(CombatMessages, AFloodOfShotsIsCut) {
    for (int i = 0; i < 400; ++i) deliver(from_wire<mpm_create_laser>(laser(sim_clock - 10)), client_table[3]);
    EXPECT_GT(shots_in(regions_[kAlpha]), 0);
    EXPECT_LE(shots_in(regions_[kAlpha]), 130);
}

// A craft's hull as a ball of 40 units round its place: a segment that
// passes within it meets it.
bool hull_ball(kvModel*, float& t_best, const kvVector& s, const kvVector& e, bool, float) {
    constexpr double kBall = 40.0;
    const double dx = e.x - s.x, dy = e.y - s.y, dz = e.z - s.z;
    const double dd = dx * dx + dy * dy + dz * dz;
    // A segment without length has no direction, and dividing by its squared length below would be
    // a division by zero.
    if (dd <= 0.0) return false;
    // The point of the segment nearest the ball's centre, as a fraction of its length, clamped so
    // that it stays between the two ends. From x = -300 to 500 it is 300 * 800 / 640000 = 0.375,
    // which is the centre itself.
    const double t = std::fmin(std::fmax(-(s.x * dx + s.y * dy + s.z * dz) / dd, 0.0), 1.0);
    const double px = s.x + dx * t, py = s.y + dy * t, pz = s.z + dz * t;
    if (px * px + py * py + pz * pz > kBall * kBall) return false;
    t_best = static_cast<float>(t);
    // The result goes out by two ways: the fraction through t_best and the face through this
    // global.
    collision_face = 0;
    return true;
}

// A bolt fired here goes to the other machines from its muzzle, though it
// has flown the step it was fired in by the time it is sent (a slow frame's
// step carries it 800 units): its copy there strikes a craft that the step
// passed.
TEST_F(CombatMessages, ABoltsCopyFliesItsWholePathFromTheMuzzle) {
    constexpr int kFighter = 0, kBolt = 1, kCraft = 2;
    dynamic* fighter = server_object(kFighter, kBeta);
    // The position is held twice, so both are set together and the muzzle comes out at x = 1000.
    fighter->position = fighter->placement.origin = {1000, 0, 0};
    hardpoint gun{{0, 0, 0}, {1, 0, 0}};
    objdefs[kFighter].gun_count = 1;
    objdefs[kFighter].guns = &gun;
    objdefs[kFighter].weapon_range = 5000;
    objdefs[kBolt].top_speed = 8000;
    objdefs[kBolt].damage = 300;
    objdefs[kBolt].lifetime = 3000;
    gun_mount mount;
    mount.shot_class = kBolt;
    fighter->gun_slots = &mount;
    auto* bolt = static_cast<projectile*>(
        dyn_fire_mount(&regions_[kBeta], kFireGun, 0, nullptr, fighter, 0, nullptr, 1.0f, -1));
    // The mount is a local of this test, so the fighter must let go of it before the check below
    // can leave the function early.
    fighter->gun_slots = nullptr;
    ASSERT_NE(bolt, nullptr);
    EXPECT_NEAR(mpm_create_laser(*bolt).w.position[0], 1000.0, 1.0) << "sent before its first step";
    // 8000 units a second for 100 ms is 800 units, which takes the bolt from 1000 to 1800.
    step_ms = 100;
    seam_shots_step(&regions_[kBeta], step_ms);
    ASSERT_NEAR(bolt->position.x, 1800.0, 1.0);
    // Built again from the bolt after its step, the message must still give 1000 and not the 1800
    // where the bolt now is.
    mpm_create_laser_wire sent = mpm_create_laser(*bolt).w;
    EXPECT_NEAR(sent.position[0], 1000.0, 1.0) << "sent after it";

    // The other machine: the copy comes as a shot of client 3's in a region
    // where a craft stands 300 units ahead of the muzzle.
    dynamic* craft = server_object(kCraft, kAlpha);
    // Old and new positions are set as well, so the craft counts as standing still through the
    // step.
    craft->position = craft->placement.origin = craft->old_position = craft->new_position = {1300, 0, 0};
    craft->radius = 40.0f;
    // Shields and hull are added up, so the check holds whichever of them takes the hit.
    const int32_t whole = craft->shields + craft->hull;
    seam_crash_segment_mesh = hull_ball;
    sent.region = kAlpha;
    // The fighter's id is one of the server's, and a shot from client 3 naming another's launcher
    // would be refused.
    sent.launcher = 0;
    sim_clock += 50;
    deliver(from_wire<mpm_create_laser>(sent), client_table[3]);
    ASSERT_EQ(shots_in(regions_[kAlpha]), 1);
    // The step moves the copy and the crash update then tests the path it flew, so the order
    // matters. Starting from 1000 the copy passes the craft at 1300; starting from 1800 it would
    // already be beyond it.
    seam_shots_step(&regions_[kAlpha], step_ms);
    seam_crash_update(&regions_[kAlpha]);
    EXPECT_LT(craft->shields + craft->hull, whole) << "the copy flew past the craft";
}

TEST_F(CombatMessages, DamageFromANewFoeMakesItHostileBeforeTheHit) {
    objdefs[2].category = 1;  // a craft with systems: a light hit leaves it in the fight
    dynamic* target = server_object(2);
    target->hull = target->hull_max = 1000;
    target->integrity = target->lowest_integrity() = 100;
    for (uint8_t& system : target->system_condition) system = 100;
    mpm_create_object_wire c{};
    // The attacker is made by client 3 under an id of its own range, so that the same client may
    // later name it as the source of the damage.
    c.type = kMpmCreateObject;
    c.mp_id = static_cast<int16_t>(client_table[3].range_start + 1);
    c.class_index = 1;
    c.axis1[0] = c.axis2[1] = 1.0;
    deliver(from_wire<mpm_create_object>(c), client_table[3]);
    dynamic* attacker = mp_object_table[c.mp_id];
    attacker->status = kStatusActive;
    // Without this check, the hostility found after the message could have been there from the
    // start.
    ASSERT_FALSE(target->is_hostile_to(attacker, false));
    // After the type come the target's id, the attacker's id and the amount.
    mpm_damage_object_wire w{kMpmDamageObject, target->mp_id, c.mp_id, 10, 1};
    deliver(from_wire<mpm_damage_object>(w), client_table[3]);
    EXPECT_TRUE(target->is_hostile_to(attacker, false));
    EXPECT_LT(target->hull, 1000);
}

TEST_F(CombatMessages, DamageIsAppliedOnlyByTheMachineThatDrivesTheTarget) {
    std::vector<int32_t> forwarded;
    // The seam's lambda cannot capture, so it finds the local list through this static pointer.
    static std::vector<int32_t>* sink = nullptr;
    sink = &forwarded;
    auto saved = seam_mp_send_damage;
    seam_mp_send_damage = [](dynamic*, int32_t damage, dynamic*, bool, bool) { sink->push_back(damage); };
    mpm_create_object_wire c{};
    c.type = kMpmCreateObject;
    c.mp_id = static_cast<int16_t>(client_table[3].range_start + 1);
    c.class_index = 1;
    c.axis1[0] = c.axis2[1] = 1.0;
    deliver(from_wire<mpm_create_object>(c), client_table[3]);
    dynamic* remote = mp_object_table[c.mp_id];
    remote->hull = remote->hull_max = 500;
    remote->status = kStatusActive;
    join(4);
    mpm_damage_object_wire w{kMpmDamageObject, c.mp_id, 0, 40, 0};
    // Client 4 reports a hit on client 3's craft. The server does not drive that craft, so it
    // leaves the hull alone and passes the message to client 3, which accounts for the one message
    // counted below.
    deliver(from_wire<mpm_damage_object>(w), client_table[4]);
    EXPECT_EQ(remote->hull, 500);
    EXPECT_TRUE(forwarded.empty());  // the relay carries it, not a second report
    EXPECT_EQ(client_table[3].messages_sent, 1);

    dynamic* mine = server_object(1);
    mine->hull = mine->hull_max = 500;
    mpm_damage_object_wire heal{kMpmDamageObject, mine->mp_id, 0, -400, 0};
    // The target is the server's own, but the attacker's id lies in client 4's range while the
    // message comes from client 3, so the claim is refused.
    mpm_damage_object_wire claimed{kMpmDamageObject, mine->mp_id, static_cast<int16_t>(client_table[4].range_start + 1),
                                   40, 0};
    deliver(from_wire<mpm_damage_object>(heal), client_table[3]);
    deliver(from_wire<mpm_damage_object>(claimed), client_table[3]);
    EXPECT_EQ(mine->hull, 500);
    // The seam is global: left in place, it would write through a pointer to a list that is gone
    // once this test returns.
    seam_mp_send_damage = saved;
}

TEST_F(CombatMessages, TurretFireBetweenRegionsIsDroppedUnrelayed) {
    // One listener in each region shows where a relayed message goes, as well as whether it goes
    // at all.
    join(4, kAlpha);
    join(5, kBeta);
    mpm_create_object_wire c{};
    c.type = kMpmCreateObject;
    c.mp_id = static_cast<int16_t>(client_table[3].range_start + 1);
    c.class_index = 1;
    c.axis1[0] = c.axis2[1] = 1.0;
    deliver(from_wire<mpm_create_object>(c), client_table[3]);
    dynamic* far_target = server_object(1, kBeta);
    // The turret's craft was made in region 0, which is kAlpha, while this target stands in kBeta.
    mpm_create_turret_fire_wire w{kMpmCreateTurretFire, c.mp_id, far_target->mp_id, 0, 3};
    deliver(from_wire<mpm_create_turret_fire>(w), client_table[3]);
    EXPECT_EQ(client_table[4].messages_sent, 0);
    EXPECT_EQ(client_table[5].messages_sent, 0);

    dynamic* near_target = server_object(1, kAlpha);
    // Only the target changes, so the earlier drop came from the regions and not from something
    // else in the message. The relay then reaches the player in kAlpha and not the one in kBeta.
    w.target = near_target->mp_id;
    deliver(from_wire<mpm_create_turret_fire>(w), client_table[3]);
    EXPECT_EQ(client_table[4].messages_sent, 1);
    EXPECT_EQ(client_table[5].messages_sent, 0);
}

TEST_F(CombatMessages, ImpactListsKeepTheNewestOnes) {
    dynamic* hit = server_object(1);
    client_table[0].session_id = 0;
    for (int i = 0; i < 40; ++i) {
        mpm_create_armor_anim_wire w{};
        w.type = kMpmCreateArmorAnim;
        w.mp_id = hit->mp_id;
        // Each impact carries its number, 0 to 39, so the last entry shows which end of the full
        // list was dropped: 39 at the back means the newest was kept.
        w.values[0] = i;
        w.player = -1;
        deliver(from_wire<mpm_create_armor_anim>(w), client_table[3]);
    }
    const auto& list = mp_armour_impacts(hit->mp_id);
    ASSERT_EQ(list.size(), static_cast<size_t>(kArmourImpactsMax));
    EXPECT_EQ(list.back().values[0], 39);
    EXPECT_EQ(list.back().kind, 8);
    // The list is kept under the object's id, so a later object given the same id could otherwise
    // start with these impacts.
    mp_armour_impacts_clear(hit->mp_id);
}

}  // namespace
}  // namespace mp_test
