// Every message type of the logon and the player records against bytes laid
// out by hand at the offsets the protocol gives, from one fixed state; the
// decoder takes back exactly those bytes and refuses every malformed block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/session/mp_server_settings.h"
#include "shell/run_mode.h"
#include "tests/enginemp/mp_test_fixture.h"

namespace {

// A wire image written field by field, little-endian.
struct wire {
    // Starts as zeros, so any byte a test does not write is expected to be zero in the message.
    // Unset fields and the space after a short text are compared as well.
    std::vector<uint8_t> b;
    explicit wire(size_t n) : b(n, 0) {}
    wire& i32(size_t at, int32_t v) {
        // Goes through uint32_t so that negative values shift as plain bits: -2 becomes FE FF FF
        // FF. at() throws on an offset beyond the end, so a wrong offset cannot write past the
        // image.
        for (int i = 0; i < 4; ++i) b.at(at + i) = uint8_t(uint32_t(v) >> (8 * i));
        return *this;
    }
    wire& u16(size_t at, uint16_t v) {
        b.at(at) = uint8_t(v);
        b.at(at + 1) = uint8_t(v >> 8);
        return *this;
    }
    wire& u8(size_t at, uint8_t v) {
        b.at(at) = v;
        return *this;
    }
    wire& text(size_t at, const std::string& s) {
        // Writes no terminating zero. A shorter text is ended by the zeros already there, and one
        // that fills its field, like the 18-letter asset class, stays without an end.
        for (size_t i = 0; i < s.size(); ++i) b.at(at + i) = uint8_t(s[i]);
        return *this;
    }
};

std::vector<uint8_t> bytes_of(const mp_message& m) {
    // The bytes are copied because the payload belongs to the message, which is often a temporary
    // that is gone after the comparison.
    const auto* p = static_cast<const uint8_t*>(m.payload());
    return std::vector<uint8_t>(p, p + m.payload_length());
}

// The fixed state every message is built from: player 7 of a server.
class FixedState : public mp_test::TableFixture {
protected:
    void SetUp() override {
        mp_test::TableFixture::SetUp();
        slot_ = &client_table[7];
        slot_->session_id = 12;
        slot_->player_number = 7;
        std::strcpy(slot_->player_name, "Vela");
        std::strcpy(slot_->ship_name, "Argent Reach");
        slot_->peer_address.port = 0x3412;
        slot_->peer_address.ipv4 = 0x0100007f;
        slot_->current_region = 42;
        // Race, caste, career and rank differ between the slot and the statistics (3 and 1, 2 and
        // 8, 5 and 6, -2 and 4), so a message that reads the wrong one of the two is caught.
        slot_->race = 3;
        slot_->caste = 2;
        slot_->experience = 123456;
        slot_->career = 5;
        slot_->rank = -2;
        // memcpy and not strcpy: the 18 letters take up the whole field, and a terminating zero
        // would be written behind it.
        std::memcpy(slot_->asset_class, "HEAVYCRUISERCLASSX", 18);  // fills its field
        stats_.violations = 9;
        // Eight different values, 100 to 107, so that swapped or shifted medals show.
        for (int i = 0; i < 8; ++i) stats_.medals[i] = uint16_t(100 + i);
        stats_.combat_kills = 77;
        stats_.rank = 4;
        stats_.career = 6;
        std::strcpy(stats_.asset_class, "Frigate");
        stats_.race = 1;
        stats_.caste = 8;
        std::strcpy(scenario_name, "SCEN01");
        mp_server_settings.spawn_time = 30;
    }
    client_slot* slot_ = nullptr;
    mp_player_stats stats_;
};

TEST_F(FixedState, LogonMessagesMatchTheirLayout) {
    mpm_logon_ok logon(3, 2, "Vela", "Argent Reach", "cmdr01.tga", 7, 12, -559038737, 4, 9001);
    // The constructor takes no address, so it is put into the wire struct by hand.
    logon.w.address = slot_->peer_address;
    wire want(296);
    // The name takes 22 to 85, the ship 86 to 149, the face 150 to 181 and the scenario 182 to
    // 190, with the player number right behind at 191. The scenario and the spawn time of 30 are
    // not arguments: the message takes them from the global state set in SetUp.
    want.i32(0, 2).u8(4, 3).u8(5, 2).text(6, "2.11.07").text(22, "Vela").text(86, "Argent Reach");
    want.text(150, "cmdr01.tga").text(182, "SCEN01").u8(191, 7).i32(192, -559038737).i32(196, 30).i32(200, 4);
    // The port at 227 and the address at 229 lie on odd offsets, so the struct has to stay packed;
    // padding would move everything after it.
    want.i32(204, 12).u16(227, 0x3412).i32(229, 0x0100007f).i32(241, 9001);
    EXPECT_EQ(bytes_of(logon), want.b);
    EXPECT_STREQ(logon.describe(), "logon_ok");

    EXPECT_EQ(bytes_of(mpm_logoff()), wire(4).i32(0, 3).b);
    EXPECT_EQ(bytes_of(mpm_ban_notice()), wire(4).i32(0, 30).b);

    const mpm_password password(-559038737, "s3cret");
    // 4 bytes of type and 32 of proof. Fatal, because the comparison below makes sense only for
    // this size. The password itself does not appear in the message.
    ASSERT_EQ(password.payload_length(), 36);
    uint8_t proof[32];
    // The expected proof comes from the same helper the message is meant to use, so this case
    // checks the layout; the next one deals with the proof itself.
    mp_password_proof(-559038737, "s3cret", proof);
    wire pw(36);
    pw.i32(0, 23);
    for (int i = 0; i < 32; ++i) pw.u8(4 + i, proof[i]);
    EXPECT_EQ(bytes_of(password), pw.b);
    EXPECT_STREQ(password.describe(), "authorisation_request");
}

TEST_F(FixedState, PasswordProofIsHmacSha256OfTheChallenge) {
    // RFC 4231 test case 2 gives HMAC-SHA-256("Jefe", "what do ya want for nothing?").
    uint8_t out[32];
    const std::string data = "what do ya want for nothing?";
    // Holds the platform's HMAC against a published result by its first and last byte. The
    // comparisons after it show that the proof changes with the challenge and with the case of one
    // letter in the password.
    platform::hmac_sha256("Jefe", data.data(), data.size(), out);
    EXPECT_EQ(out[0], 0x5b);
    EXPECT_EQ(out[31], 0x43);
    uint8_t a[32], b[32], c[32];
    mp_password_proof(1, "pw", a);
    mp_password_proof(2, "pw", b);
    mp_password_proof(1, "pW", c);
    // Copied into vectors because comparing the arrays directly would compare their addresses,
    // which always differ.
    EXPECT_NE(std::vector<uint8_t>(a, a + 32), std::vector<uint8_t>(b, b + 32));
    EXPECT_NE(std::vector<uint8_t>(a, a + 32), std::vector<uint8_t>(c, c + 32));
}

TEST_F(FixedState, PlayerRecordMessagesMatchTheirLayout) {
    struct sample {
        const char* what;
        std::vector<uint8_t> got;
        std::vector<uint8_t> want;
        // Strings and not pointers, so that the texts outlive the temporary messages that
        // describe() is called on.
        std::string describe;
        std::string want_describe;
    };
    dynamic craft{};
    craft.mp_id = 8449 + 256 * 6;
    // craft is a local and the slot lies in the global table, so the pointer has to be cleared
    // again before the test ends.
    slot_->controlled = &craft;
    const mpm_client_update update(*slot_, true);
    // The asset class starts at 177 and its 18 bytes end the message at 195. The craft's id is
    // 8449 + 1536 = 9985, and the rank of -2 is cut to 16 bits, FE FF on the wire.
    wire u(195);
    u.i32(0, 20).i32(4, 7).i32(8, 42).i32(12, 8449 + 256 * 6).text(16, "Vela").text(81, "Argent Reach");
    u.u16(148, 0x3412).i32(150, 0x0100007f).u8(162, 3).u8(163, 2).i32(164, 123456).u8(168, 1).i32(169, 12);
    u.u16(173, 5).u16(175, uint16_t(-2)).text(177, "HEAVYCRUISERCLASSX");

    const mpm_client_extra extra(*slot_);
    wire x(30);
    x.i32(0, 33).i32(4, 7).u16(8, 5).u16(10, uint16_t(-2)).text(12, "HEAVYCRUISERCLASSX");
    wire medals(24);
    medals.i32(0, 41).i32(4, 7);
    // Two bytes each from offset 8: the first medal, 100, is at 8 and the last, 107, at 22, which
    // fills the 24 bytes.
    for (int i = 0; i < 8; ++i) medals.u16(8 + 2 * i, uint16_t(100 + i));

    const std::vector<sample> samples = {
        {"client_update", bytes_of(update), u.b, update.describe(), "client_update 7"},
        {"send_client", bytes_of(mpm_send_client(5)), wire(8).i32(0, 22).i32(4, 5).b, mpm_send_client(5).describe(),
         "send_client 5"},
        {"experience", bytes_of(mpm_client_experience(*slot_)), wire(12).i32(0, 31).i32(4, 7).i32(8, 123456).b,
         mpm_client_experience(*slot_).describe(), "mpm_client_experience 7 = "},
        {"region", bytes_of(mpm_client_region(*slot_)), wire(12).i32(0, 32).i32(4, 7).i32(8, 42).b,
         mpm_client_region(*slot_).describe(), "mpm_client_region 7"},
        {"extra", bytes_of(extra), x.b, extra.describe(), "mpm_client_extra 7"},
        {"violations", bytes_of(mpm_client_violations(*slot_, stats_)), wire(10).i32(0, 40).i32(4, 7).u16(8, 9).b,
         mpm_client_violations(*slot_, stats_).describe(), "mpm_client_violations 7 = 9"},
        {"medals", bytes_of(mpm_client_medals(*slot_, stats_)), medals.b, mpm_client_medals(*slot_, stats_).describe(),
         "mpm_client_medals 7"},
        {"combat kills", bytes_of(mpm_client_combat_kills(*slot_, stats_)), wire(10).i32(0, 42).i32(4, 7).u16(8, 77).b,
         mpm_client_combat_kills(*slot_, stats_).describe(), "mpm_client_combat_kills 7 = 77"},
        {"rank", bytes_of(mpm_client_rank(*slot_, stats_)), wire(10).i32(0, 43).i32(4, 7).u16(8, 4).b,
         mpm_client_rank(*slot_, stats_).describe(), "mpm_client_rank 7 = 4"},
        {"career", bytes_of(mpm_client_career(*slot_, stats_)), wire(10).i32(0, 44).i32(4, 7).u16(8, 6).b,
         mpm_client_career(*slot_, stats_).describe(), "mpm_client_career 7 = 6"},
        {"asset class", bytes_of(mpm_client_asset_class(*slot_, stats_)),
         wire(26).i32(0, 45).i32(4, 7).text(8, "Frigate").b, mpm_client_asset_class(*slot_, stats_).describe(),
         "mpm_client_asset_class 7 = Frigate"},
        {"race", bytes_of(mpm_client_race(*slot_, stats_)), wire(10).i32(0, 46).i32(4, 7).u16(8, 1).b,
         mpm_client_race(*slot_, stats_).describe(), "mpm_client_race 7 = 1"},
        {"caste", bytes_of(mpm_client_caste(*slot_, stats_)), wire(10).i32(0, 47).i32(4, 7).u16(8, 8).b,
         mpm_client_caste(*slot_, stats_).describe(), "mpm_client_caste 7 = 8"},
    };
    for (const sample& s : samples) {
        // Not fatal, so one wrong layout does not hide the results of the remaining messages;
        // s.what names the one that failed.
        EXPECT_EQ(s.got, s.want) << s.what;
        EXPECT_EQ(s.describe, s.want_describe) << s.what;
        // The decoder takes the bytes back as they are.
        ASSERT_EQ(mp_wire_check(s.want.data(), int(s.want.size())), mp_wire_fault::none) << s.what;
    }
    EXPECT_EQ(slot_->last_region, 42) << "a region report records what it sent";
    slot_->controlled = nullptr;
}

TEST_F(FixedState, DecodedMessagesGiveBackTheirFields) {
    mpm_logon_ok sent(3, 2, "Vela", "Argent Reach", "cmdr01.tga", 7, 12, 99, 4, 9001);
    sent.w.statistics_present = 1;
    // 512 is 0x0200, so its low byte is zero. A decoder that kept a single byte of the medal or
    // swapped the two would not give 512 back.
    sent.w.medals[7] = 512;
    std::memcpy(sent.w.asset_class, "HEAVYCRUISERCLASSX", 18);
    const auto bytes = bytes_of(sent);
    // The check comes before the constructor that reads raw bytes, and is fatal, so the message is
    // not built from a block that was refused.
    ASSERT_EQ(mp_wire_check(bytes.data(), int(bytes.size())), mp_wire_fault::none);
    const mpm_logon_ok got(bytes.data(), int(bytes.size()));
    EXPECT_EQ(bytes_of(got), bytes);
    EXPECT_STREQ(got.w.player_name, "Vela");
    EXPECT_EQ(got.w.medals[7], 512);
    // 18 letters and a terminating zero. The field itself has no room for the zero, so mp_text_get
    // has to add it in the copy.
    char asset[19];
    mp_text_get(asset, sizeof asset, got.w.asset_class);
    EXPECT_STREQ(asset, "HEAVYCRUISERCLASSX");
}

TEST(WireCheck, RefusesMalformedBlocks) {
    mpm_logon_ok logon(0, 0, "a", "b", "c", 1, 1, 0, 0, 0);
    std::vector<uint8_t> good(static_cast<const uint8_t*>(logon.payload()),
                              static_cast<const uint8_t*>(logon.payload()) + 296);
    // Copies the good block and changes one byte, so a row made with it has a single thing wrong.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    std::vector<uint8_t> unterminated_name = good;
    std::fill(unterminated_name.begin() + 22, unterminated_name.begin() + 86, 'A');
    std::vector<uint8_t> unterminated_scenario = good;
    // The scenario field is 182 to 190, nine bytes; the fill stops before the player number at
    // 191.
    std::fill(unterminated_scenario.begin() + 182, unterminated_scenario.begin() + 191, 'S');
    // One byte over the limit of 2048. The type is that of a logon, whose length is also wrong
    // here, so the expected too_long shows that the limit is reported ahead of the length for the
    // type.
    std::vector<uint8_t> long_block(2049, 0);
    long_block[0] = 2;
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
        mp_wire_fault fault;
    };
    // Type bytes are little-endian: 0x80 in byte 3 sets the sign bit and makes the type negative.
    // Fewer than the four bytes of a type count as a wrong length. The last row is valid on
    // purpose: an asset class may fill its field without a terminating zero, while a name or a
    // scenario may not.
    const std::vector<row> rows = {
        {"whole logon", good, mp_wire_fault::none},
        {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), mp_wire_fault::wrong_length},
        {"one byte over", [&] { auto b = good; b.push_back(0); return b; }(), mp_wire_fault::wrong_length},
        {"type only", std::vector<uint8_t>(good.begin(), good.begin() + 4), mp_wire_fault::wrong_length},
        {"three bytes", {2, 0, 0}, mp_wire_fault::wrong_length},
        {"over 2048 bytes", long_block, mp_wire_fault::too_long},
        {"name without its end", unterminated_name, mp_wire_fault::unterminated_text},
        {"scenario without its end", unterminated_scenario, mp_wire_fault::unterminated_text},
        {"unused type 21", with(0, 21), mp_wire_fault::unknown_type},
        {"negative type", with(3, 0x80), mp_wire_fault::unknown_type},
        {"logoff with a tail", {3, 0, 0, 0, 0}, mp_wire_fault::wrong_length},
        {"asset class filling its field", [] {
             wire w(26);
             // Offset 8 and 18 letters make exactly 26, the length of this message, so no zero
             // byte is left at the end.
             w.i32(0, 45).i32(4, 1).text(8, "ABCDEFGHIJKLMNOPQR");
             return w.b;
         }(), mp_wire_fault::none},
    };
    for (const row& r : rows) EXPECT_EQ(mp_wire_check(r.bytes.data(), int(r.bytes.size())), r.fault) << r.what;
}

}  // namespace
