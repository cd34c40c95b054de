// The object messages between a real client session and the server's own
// service, with the programs' installation.
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/mp_object_state.h"
#include "mp_object_fixture.h"

namespace mp_test {
namespace {

// Puts object messages through a real client session and the server's service. Each test logs a
// client on, sends raw messages or calls a server lookup, then pumps both sides with run_until
// until the result shows in mp_object_table or in the client's inbox. logged_on has to run first:
// the tests build object ids from the slot's range, and that range is not there until the server
// has taken the logon answer.
class ObjectWiring : public ServerFixture {
protected:
    void SetUp() override {
        // Installed before the base set-up and removed after the base tear-down, so the wiring is
        // in place for as long as the server fixture exists.
        wiring_.emplace();
        ServerFixture::SetUp();
        mp_quota_reset();
        world_ = std::make_unique<small_world>();
    }
    void TearDown() override {
        world_.reset();
        ServerFixture::TearDown();
        wiring_.reset();
    }
    // A client past its logon (no password on this server); its slot on the server.
    client_slot& logged_on(RawClient& c) {
        EXPECT_TRUE(run_until([&] { return c.last_logon() != nullptr; }));
        client_slot& slot = client_table[c.last_logon()->w.player_number];
        c.send(mpm_logon_ok(4, 1, "Ann", "Lark", "face.tga", 0, 0, 0, 0, 0));
        // A non-empty id range is the sign that the server has processed the answer above.
        EXPECT_TRUE(run_until([&] { return slot.range_end > slot.range_start; }));
        return slot;
    }
    static mpm_create_object create(int id, int cls) {
        mpm_create_object_wire w{};
        w.type = kMpmCreateObject;
        w.mp_id = static_cast<int16_t>(id);
        w.class_index = static_cast<int16_t>(cls);
        // Two perpendicular unit vectors, (1,0,0) and (0,1,0); the other fields keep the zeros
        // from w{}.
        w.axis1[0] = w.axis2[1] = 1.0;
        return mpm_create_object(reinterpret_cast<const uint8_t*>(&w), sizeof w);
    }
    std::optional<test_support::installed_wiring> wiring_;
    std::unique_ptr<small_world> world_;
};

TEST_F(ObjectWiring, ABadCreateIsDroppedAndTheServerServesOn) {
    RawClient& c = add_client();
    client_slot& slot = logged_on(c);
    const int id = slot.range_start + 1;
    // Both creates use the same id, so the class checked below tells which of them made the
    // object.
    c.send(create(id, 9999));
    c.send(create(id, 1));
    ASSERT_TRUE(run_until([&] { return mp_object_table[id] != nullptr; }));
    EXPECT_EQ(mp_object_table[id]->class_index, 1);
    EXPECT_TRUE(mp_object_table[id]->flags & kDynRemote);
}

TEST_F(ObjectWiring, TwentyKindsOfCargoGoAsSixteenAndFour) {
    RawClient& c = add_client();
    logged_on(c);
    dynamic* hold = new dynamic;
    hold->init(&world_->regions[0], 1, nullptr, 0, 1);
    region_add_dynamic(&world_->regions[0], hold, nullptr);
    // Kinds 10, 13 up to 67 with counts 1 to 20. No count is zero, so counting the non-zero
    // entries below counts kinds.
    for (int i = 0; i < 20; ++i) mp_cargo_set(*hold, 10 + i * 3, i + 1);
    mpm_object_id_wire ask{kMpmReqContents, hold->mp_id};
    c.send(mpm_req_contents(reinterpret_cast<const uint8_t*>(&ask), sizeof ask));
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmSendContents) == 2; }));
    std::vector<int> entries;
    for (const auto& [channel, bytes] : c.inbox) {
        if (bytes.size() != sizeof(mpm_send_contents_wire) || bytes[0] != kMpmSendContents) continue;
        const mpm_send_contents m(bytes.data(), static_cast<int>(bytes.size()));
        int n = 0;
        for (int16_t count : m.w.counts) n += count != 0;
        entries.push_back(n);
        EXPECT_EQ(m.w.mp_id, hold->mp_id);
    }
    EXPECT_EQ(entries, (std::vector<int>{16, 4}));
}

TEST_F(ObjectWiring, AnUnknownIdIsAskedOfItsOwner) {
    RawClient& c = add_client();
    client_slot& slot = logged_on(c);
    // The lookup does not wait for the owner: it returns null at once and the request goes out to
    // the client whose range holds the id.
    EXPECT_EQ(mp_object_by_id(slot, slot.range_start + 7), nullptr);
    ASSERT_TRUE(run_until([&] { return c.count_of(kMpmSendCreate) == 1; }));
}

}  // namespace
}  // namespace mp_test
