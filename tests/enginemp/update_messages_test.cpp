// Position, status, tow, docking and delegation reports, and the server's
// relay of each to the clients that can see the object.
#include <limits>

#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_object_state.h"
#include "world/vec_math.h"
#include "mp_object_fixture.h"
#include "world/regions/hyperspace_node.h"

namespace mp_test {
namespace {

// Hands the struct's raw bytes to the message's constructor for received data, so a test can set
// any field, even to values a proper sender would not produce.
template <class M, class W>
M from_wire(const W& w) {
    return M(reinterpret_cast<const uint8_t*>(&w), sizeof w);
}

// A report that is valid as it stands: elements 0, 4 and 8 are the diagonal of the axes, which
// makes them the identity, and all fields not set are zero. Tests spoil or add single fields from
// here.
mpm_pos_update_wire position(int id, int region, double x) {
    mpm_pos_update_wire w{};
    w.type = kMpmPosUpdate;
    w.mp_id = static_cast<int16_t>(id);
    w.region = static_cast<int16_t>(region);
    w.position[0] = x;
    w.axes[0] = w.axes[4] = w.axes[8] = 1.0f;
    w.player = -1;
    return w;
}

class UpdateMessages : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // Client 3's craft is known here, and two more clients watch.
        mpm_create_object_wire w{};
        w.type = kMpmCreateObject;
        // The id must lie in client 3's own range, since reports are accepted or refused by who
        // owns the object.
        w.mp_id = static_cast<int16_t>(client_table[3].range_start + 1);
        w.region = kAlpha;
        w.class_index = 1;
        // Two unit axes at right angles, along x and y, give the object a proper orientation.
        w.axis1[0] = 1.0;
        w.axis2[1] = 1.0;
        deliver(from_wire<mpm_create_object>(w), client_table[3]);
        craft = mp_object_table[w.mp_id];
        ASSERT_NE(craft, nullptr);
        // One watcher shares the craft's region and one does not, so the counts of slots 4 and 5
        // tell a relay to the region from a relay to everyone.
        join(4, kAlpha);
        join(5, kBeta);
    }
    // Counts from the start of the test, not since the last call. A test that sends several
    // reports has to allow for the earlier ones or take the difference.
    int sent(int slot) const { return client_table[slot].messages_sent; }

    dynamic* craft = nullptr;
};

TEST_F(UpdateMessages, APositionMovesTheCopyAndReachesTheWatchersOnly) {
    const int id = craft->mp_id;
    deliver(from_wire<mpm_pos_update>(position(id, kAlpha, 55.0)), client_table[3]);
    EXPECT_DOUBLE_EQ(craft->position.x, 55.0);
    EXPECT_EQ(sent(4), 1);
    EXPECT_EQ(sent(5), 0);
    // The sender gets no copy of its own report back.
    EXPECT_EQ(sent(3), 0);
}

TEST_F(UpdateMessages, APositionInAnotherRegionMovesTheCopyThereAndReachesEveryone) {
    // The client's region follows the craft only through this link, so it must be set before the
    // report for the two region checks below to hold.
    client_table[3].controlled = craft;
    const int id = craft->mp_id;
    deliver(from_wire<mpm_pos_update>(position(id, kBeta, 5.0)), client_table[3]);
    EXPECT_EQ(craft->region, &regions_[kBeta]);
    EXPECT_EQ(regions_[kAlpha].object_count, 0);
    EXPECT_EQ(client_table[3].current_region, kBeta);
    EXPECT_EQ(client_table[3].populate_region, kBeta);
    // At least one rather than exactly one: the test does not fix how many messages a change of
    // region costs.
    EXPECT_GE(sent(4), 1);
    EXPECT_GE(sent(5), 1);
    ASSERT_FALSE(chat_lines().empty());
    EXPECT_NE(chat_lines()[0].text.find(" moved from ALPHA to BETA"), std::string::npos);
}

// A copy that moves region goes through the transit's region move: placed
// facing along its axes, and only at a point inside the region's bounds.
TEST_F(UpdateMessages, AMoveToAPointOutsideTheRegionsBoundsIsRefused) {
    const int id = craft->mp_id;
    // 6e10 lies outside the bounds and 5e10 below lies inside. The refused report must leave no
    // trace: the region and position stay, and client 5, who watches the target region, hears
    // nothing.
    deliver(from_wire<mpm_pos_update>(position(id, kBeta, 6e10)), client_table[3]);
    EXPECT_EQ(craft->region, &regions_[kAlpha]);
    EXPECT_NE(craft->position.x, 6e10);
    EXPECT_EQ(sent(5), 0);
    deliver(from_wire<mpm_pos_update>(position(id, kBeta, 5e10)), client_table[3]);
    EXPECT_EQ(craft->region, &regions_[kBeta]);
    EXPECT_EQ(craft->region_changed, 1);
    EXPECT_DOUBLE_EQ(craft->position.x, 5e10);
}

TEST_F(UpdateMessages, ReportsOnOthersObjectsOrWithBadNumbersChangeNothing) {
    dynamic* server_craft = server_object(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Four reports from client 3, each wrong in one way: an object of the server, an id from
    // client 4's range, axes that are not a number, and a region index of 9. All carry x = 77, so
    // any that got through would show in a position.
    mpm_pos_update_wire spoof = position(server_craft->mp_id, kAlpha, 77.0);
    mpm_pos_update_wire other = position(client_table[4].range_start + 1, kAlpha, 77.0);
    mpm_pos_update_wire bad_axes = position(craft->mp_id, kAlpha, 77.0);
    bad_axes.axes[3] = nan;
    mpm_pos_update_wire bad_region = position(craft->mp_id, 9, 77.0);
    for (const auto& w : {spoof, other, bad_axes, bad_region}) deliver(from_wire<mpm_pos_update>(w), client_table[3]);
    EXPECT_NE(server_craft->position.x, 77.0);
    EXPECT_NE(craft->position.x, 77.0);
    EXPECT_EQ(craft->region, &regions_[kAlpha]);
    EXPECT_EQ(sent(4), 0);
}

// The copy's display follows the reports: each becomes its latest snapshot,
// stamped with the sender's clock; one whose numbers are not finite never does.
TEST_F(UpdateMessages, APositionReportBecomesTheCopysLatestSnapshot) {
    const int id = craft->mp_id;
    mpm_pos_update_wire w = position(id, kAlpha, 40.0);
    w.clock = 100200;
    w.velocity[1] = 12.5f;
    deliver(from_wire<mpm_pos_update>(w), client_table[3]);
    // A reference, not a copy: the checks after the bad reports read the same slot again and would
    // see an overwrite.
    const network_snapshot& latest = craft->snapshots[1];
    EXPECT_EQ(latest.time, 100200);
    EXPECT_DOUBLE_EQ(latest.position.x, 40.0);
    EXPECT_DOUBLE_EQ(latest.velocity.y, 12.5);
    EXPECT_EQ(latest.valid, 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    mpm_pos_update_wire bad_position = position(id, kAlpha, nan);
    mpm_pos_update_wire bad_velocity = position(id, kAlpha, 60.0);
    bad_velocity.velocity[2] = inf;
    for (mpm_pos_update_wire bad : {bad_position, bad_velocity}) {
        // A later clock than the good report's 100200, so that these cannot be turned down merely
        // for being old. Only the numbers that are not finite are left as the reason.
        bad.clock = 100400;
        deliver(from_wire<mpm_pos_update>(bad), client_table[3]);
    }
    EXPECT_EQ(latest.time, 100200);
    EXPECT_DOUBLE_EQ(latest.position.x, 40.0);
    EXPECT_DOUBLE_EQ(craft->position.x, 40.0);

    // The copy's display eases from where it was shown toward the report.
    vec3d shown;
    // The time asked for is 50 before the snapshot's 100200, so the craft may be shown short of x
    // = 40 but never past it.
    craft->display_position(shown, 100150);
    EXPECT_TRUE(vec3d_finite(shown));
    EXPECT_GT(shown.x, 0.0);
    EXPECT_LE(shown.x, 40.0);
}

TEST_F(UpdateMessages, AStatusOfAnObjectDrivenHereChangesNothingButIsRelayed) {
    dynamic* mine = server_object(1);
    // A full hull of 200 makes a wrongly applied report visible: 10 percent would leave 20.
    mine->hull_max = mine->hull = 200;
    // Sent as if from the server's own entry, which may report on anything.
    client_table[0].session_id = 0;
    mpm_status_update_wire w{};
    w.type = kMpmStatusUpdate;
    w.mp_id = mine->mp_id;
    w.player = -1;
    w.hull_percent = 10;
    mp_dedicated_server();
    deliver(from_wire<mpm_status_update>(w), client_table[3]);  // not client 3's: refused
    EXPECT_EQ(sent(4), 0);
    EXPECT_EQ(mine->hull, 200);

    // The same report again with only the id changed, now to client 3's own craft. 10 percent of a
    // maximum of 300 gives a hull of 30, and this time it is relayed.
    w.mp_id = craft->mp_id;
    craft->hull_max = 300;
    deliver(from_wire<mpm_status_update>(w), client_table[3]);
    EXPECT_EQ(craft->hull, 30);
    EXPECT_EQ(sent(4), 1);
}

TEST_F(UpdateMessages, TheStatusChangeTestSeesEachField) {
    mpm_status_update base(*craft);
    EXPECT_FALSE(base.differs(mpm_status_update(*craft)));
    // Each entry flips the lowest bit of one field, which changes it whatever it held. A field
    // that joins the comparison needs an entry here as well.
    const std::function<void(mpm_status_update_wire&)> changes[] = {
        [](auto& w) { w.status_word ^= 1; },      [](auto& w) { w.hull_percent ^= 1; },
        [](auto& w) { w.shield_percent ^= 1; },   [](auto& w) { w.status_bytes[3] ^= 1; },
        [](auto& w) { w.bound_for ^= 1; },        [](auto& w) { w.state_bits ^= 1; },
        [](auto& w) { w.contents_mark ^= 1; },
    };
    for (const auto& change : changes) {
        // A fresh copy for each change, so that exactly one field differs from base.
        mpm_status_update other(*craft);
        change(other.w);
        EXPECT_TRUE(base.differs(other));
    }
    mpm_status_update same_but_player(*craft);
    // The player number is not part of the state compared: a report that differs only there counts
    // as unchanged.
    same_but_player.w.player = 9;
    EXPECT_FALSE(base.differs(same_but_player));
}

TEST_F(UpdateMessages, TheActingSlotIsTheSendersWhateverNumberItNames) {
    // The message names slot 5 but comes from client 3. The station, 77, must be entered for slot
    // 3, while slot 5 keeps its -1.
    mpm_dock_station_wire w{kMpmDockStation, 5, craft->mp_id, 77, 0};
    deliver(from_wire<mpm_dock_station>(w), client_table[3]);
    EXPECT_EQ(client_table[3].docked_station, 77);
    EXPECT_EQ(client_table[5].docked_station, -1);
    // Relayed reliably to every client, the sender's included.
    EXPECT_EQ(sent(3), 1);
    EXPECT_EQ(sent(5), 1);
}

// A client's tug takes its own objects and the server's towable ones, never
// another player's craft nor an object in another tug's tow.
TEST_F(UpdateMessages, ATowReportLinksOnlyWhatTheSenderMayTow) {
    constexpr uint32_t kTowableClass = 0x200000;  // the class flag of what a beam may take
    // Class 2 becomes towable for this test while class 1 stays as it is. The table is shared, so
    // the flag is taken off again at the end.
    objdefs[2].flags |= kTowableClass;
    // Creates an object through the network path, as if the given client had announced it. The id
    // offset keeps it apart from the client's other objects; the craft already uses offset 1 in
    // slot 3.
    const auto client_object = [&](int slot, int id_offset, int cls) {
        mpm_create_object_wire w{};
        w.type = kMpmCreateObject;
        w.mp_id = static_cast<int16_t>(client_table[slot].range_start + id_offset);
        w.region = kAlpha;
        w.class_index = static_cast<int16_t>(cls);
        w.axis1[0] = w.axis2[1] = 1.0;
        deliver(from_wire<mpm_create_object>(w), client_table[slot]);
        return mp_object_table[w.mp_id];
    };
    // Of the towable class, so its refusal can only be due to its owner. The held crate is
    // likewise towable and the server's, and is refused only for being in tow.
    dynamic* others_craft = client_object(4, 1, 2);
    dynamic* own_cargo = client_object(3, 2, 2);
    dynamic* free_crate = server_object(2);
    dynamic* fixed_hull = server_object(1);
    dynamic* held_crate = server_object(2);
    dynamic* server_tug = server_object(1);
    // Both ends of the link are set, since a tow is recorded on the towed object and on the tug.
    refer(held_crate, held_crate->held_by, server_tug);
    refer(server_tug, server_tug->tow_partner, held_crate);
    ASSERT_TRUE(others_craft && own_cargo);
    struct Case {
        const char* what;
        dynamic* towed;
        bool linked;
    } cases[] = {
        {"another player's craft", others_craft, false}, {"in another tug's tow", held_crate, false},
        {"a class no beam takes", fixed_hull, false},    {"the sender's own object", own_cargo, true},
        {"the server's free crate", free_crate, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with the craft towing nothing, so that a link found afterwards comes
        // from this report.
        refer(craft, craft->tow_partner, nullptr);
        const int before = sent(4);
        mpm_tractor_wire w{kMpmTractor, craft->mp_id, c.towed->mp_id, 3};
        deliver(from_wire<mpm_tractor>(w), client_table[3]);
        // Compares whether the link exists with whether it should, so one line serves both
        // outcomes. The next line does the same for the towed object's side.
        EXPECT_EQ(craft->tow_partner == c.towed, c.linked);
        EXPECT_EQ(c.towed->held_by == craft, c.linked);
        EXPECT_EQ(sent(4) - before, c.linked ? 1 : 0) << "relayed only when linked";
        // Frees the towed end; the craft's end is cleared at the top of the next round.
        if (c.linked) refer(c.towed, c.towed->held_by, nullptr);
    }
    // The refused report must not have taken the crate from the tug that held it.
    EXPECT_EQ(held_crate->held_by, server_tug);
    objdefs[2].flags &= ~kTowableClass;
}

TEST_F(UpdateMessages, ASecondDelegationRequestOnlyRepeatsTheAcknowledgement) {
    mpm_delegate_request_wire w{};
    w.type = kMpmDelegateRequest;
    w.region = kBeta;
    // The pair of keys identifies the placed object in its region. The second request carries the
    // same pair, so it must find the existing entry and not create another object.
    w.keys[0] = 41;
    w.keys[1] = 42;
    w.class_index = 2;
    w.axis1[0] = 1.0;
    w.axis2[1] = 1.0;
    deliver(from_wire<mpm_delegate_request>(w), client_table[3]);
    deliver(from_wire<mpm_delegate_request>(w), client_table[3]);
    EXPECT_EQ(regions_[kBeta].object_count, 1);
    placed_object* entry = region_find_mp_entry(&regions_[kBeta], 41, 42);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->object, nullptr);
    // The new object has an id from the server's range and is not marked remote: the server now
    // drives it, not the client that asked.
    EXPECT_GT(entry->object->mp_id, 0);
    EXPECT_LT(entry->object->mp_id, kServerIdEnd);
    EXPECT_FALSE(entry->object->flags & kDynRemote);
    EXPECT_EQ(sent(3), 2);  // two acknowledgements
}

TEST_F(UpdateMessages, AHyperspaceReportStartsOneTransit) {
    mpm_reposition_hyperspace_wire w{};
    w.type = kMpmRepositionHyperspace;
    w.mp_id = craft->mp_id;
    w.duration = 5000;
    w.end[0] = 1000.0;
    w.player = -1;
    // Given a speed first, so that the zero expected below shows the report stopped the craft.
    craft->velocity = vec3d(3, 0, 0);
    deliver(from_wire<mpm_reposition_hyperspace>(w), client_table[3]);
    ASSERT_NE(craft->hyperspace, nullptr);
    EXPECT_EQ(craft->hyperspace->state, 1);
    EXPECT_EQ(craft->hyperspace->duration, 5000);
    EXPECT_EQ(craft->velocity.x, 0.0);
    hyperspace_node* first = craft->hyperspace;
    // Put into a later state by hand, so the second report meets a transit already under way. It
    // must keep this node and only update its progress: 12 in the message becomes 1200 in the
    // node.
    first->state = 3;
    w.progress = 12;
    deliver(from_wire<mpm_reposition_hyperspace>(w), client_table[3]);
    EXPECT_EQ(craft->hyperspace, first);
    EXPECT_EQ(first->progress, 1200);
    // The region's list and the craft both point at the node, so both are cleared before it is
    // deleted; otherwise the fixture's clean-up could reach freed memory.
    regions_[kAlpha].hyperspace_nodes = nullptr;
    craft->hyperspace = nullptr;
    delete first;
}

}  // namespace
}  // namespace mp_test
