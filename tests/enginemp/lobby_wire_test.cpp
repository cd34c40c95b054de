/*
 * Sends lobby datagrams through lobby_encode and lobby_decode, damages encoded bytes to see them
 * refused, and tries the text helpers for session addresses, ports, descriptions and filters. The
 * inputs are built inside the case that uses them, so the cases share no state and can run in any
 * order. The escaper's output is fed back into the address parser, because the two have to agree
 * on where a description ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enginemp/lobby/lobby_address.h"
#include "enginemp/lobby/lobby_master.h"
#include "enginemp/lobby/lobby_wire.h"

namespace {

// EXPECT_TRUE and not ASSERT_TRUE, since a fatal assertion returns void and does not compile in a
// function with a return value. After a failed decode the caller still gets the datagram in
// whatever state the decoder left it.
lobby_datagram round_trip(const lobby_datagram& d) {
    const std::vector<uint8_t> bytes = lobby_encode(d);
    lobby_datagram out;
    EXPECT_TRUE(lobby_decode(bytes.data(), bytes.size(), out));
    return out;
}

TEST(LobbyWire, EveryTypeReadsBackWhatWasWritten) {
    lobby_datagram q;
    q.type = lobby_type::query;
    q.max_results = 100;
    q.filter = "rule.fleet = 1\n";
    EXPECT_EQ(round_trip(q).filter, q.filter);
    EXPECT_EQ(round_trip(q).max_results, 100);

    lobby_datagram s;
    s.type = lobby_type::server;
    s.ip = 0x7f000001;
    s.port = 40000;
    s.url = "SESSION://UDP@127.0.0.1:2302/";
    s.game_port = "2302";
    const lobby_datagram s2 = round_trip(s);
    EXPECT_EQ(s2.ip, s.ip);
    EXPECT_EQ(s2.port, s.port);
    EXPECT_EQ(s2.url, s.url);
    EXPECT_EQ(s2.game_port, s.game_port);

    lobby_datagram v;
    v.type = lobby_type::heartbeat;
    v.url = s.url;
    // The empty value must survive as a pair of its own. Comparing the vectors also checks the
    // order of the pairs.
    v.pairs = {{"hostname", "Alpha"}, {"fleet", "1"}, {"empty", ""}};
    EXPECT_EQ(round_trip(v).pairs, v.pairs);
    v.type = lobby_type::players;
    EXPECT_EQ(round_trip(v).pairs, v.pairs);

    lobby_datagram p;
    p.type = lobby_type::pong;
    p.token = 0xdeadbeef;
    EXPECT_EQ(round_trip(p).token, p.token);
    for (lobby_type t : {lobby_type::query_end, lobby_type::values_request, lobby_type::players_request,
                         lobby_type::unregister}) {
        lobby_datagram e;
        e.type = t;
        // These types have no body, so six bytes are the bare header: the malformed cases below
        // find the magic from byte 0, the version at byte 4 and the type at byte 5.
        EXPECT_EQ(lobby_encode(e).size(), 6u);
        EXPECT_EQ(round_trip(e).type, t);
    }
}

TEST(LobbyWire, OverlongTextsAndListsAreCutToFit) {
    lobby_datagram v;
    v.type = lobby_type::values;
    // 100 pairs of 600 characters make 60000 before any cutting, so the limit on a text and the
    // limit on the datagram both come into play.
    for (int i = 0; i < 100; ++i) v.pairs.emplace_back(std::string(300, 'k'), std::string(300, 'v'));
    const std::vector<uint8_t> bytes = lobby_encode(v);
    EXPECT_LE(bytes.size(), kLobbyDatagramMax);
    lobby_datagram out;
    ASSERT_TRUE(lobby_decode(bytes.data(), bytes.size(), out));
    ASSERT_FALSE(out.pairs.empty());
    // Pairs that do not fit are left out whole: the shortened list still has to decode, which half
    // a pair at the end would prevent.
    EXPECT_LT(out.pairs.size(), 100u);
    EXPECT_EQ(out.pairs[0].first.size(), kLobbyTextMax);
}

TEST(LobbyWire, MalformedDatagramsAreRefused) {
    lobby_datagram s;
    s.type = lobby_type::server;
    s.url = "SESSION://UDP@127.0.0.1:2302/";
    s.game_port = "2302";
    const std::vector<uint8_t> good = lobby_encode(s);
    auto refused = [](std::vector<uint8_t> bytes) {
        lobby_datagram out;
        return !lobby_decode(bytes.data(), bytes.size(), out);
    };
    EXPECT_FALSE(refused(good));
    // Tries each proper prefix, from no bytes to one byte short, so the cut falls once at each
    // place in the header, the numbers and the texts.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
    std::vector<uint8_t> trailing = good;
    // The decoder has to use up the block exactly; one spare byte is enough for a refusal.
    trailing.push_back(0);
    EXPECT_TRUE(refused(trailing));
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    EXPECT_TRUE(refused(magic));
    std::vector<uint8_t> version = good;
    version[4] = 2;
    EXPECT_TRUE(refused(version));
    std::vector<uint8_t> type = good;
    type[5] = 99;
    EXPECT_TRUE(refused(type));
    std::vector<uint8_t> nul = good;
    // 6 of header, 4 of ip, 2 of port and 1 byte ahead of the text make 13, and 3 more land on
    // offset 16, the fourth character of the URL. The length is unchanged, so the zero byte alone
    // causes the refusal.
    nul[6 + 4 + 2 + 1 + 3] = 0;  // inside the URL text
    EXPECT_TRUE(refused(nul));
    std::vector<uint8_t> huge = good;
    huge.resize(kLobbyDatagramMax + 1);
    EXPECT_TRUE(refused(huge));
}

TEST(LobbyAddress, OnlyPlainSessionAddressesAreAccepted) {
    struct Case {
        const char* text;
        const char* url;  // null: refused
    };
    // A closed description in braces is accepted but cut from the result. The port must lie in 1
    // to 65535, the host must be four numbers in range, and the scheme is matched with its case.
    const Case cases[] = {
        {"SESSION://UDP@127.0.0.1:2302/", "SESSION://UDP@127.0.0.1:2302/"},
        {"SESSION://UDP@10.1.2.3:65535/{ZIZUVOV;PLYR=1/32/0;DESC=hi}", "SESSION://UDP@10.1.2.3:65535/"},
        {"SESSION://UDP@127.0.0.1:2302/{unterminated", nullptr},
        {"SESSION://UDP@127.0.0.1:2302/extra", nullptr},
        {"SESSION://UDP@127.0.0.1:2302", nullptr},
        {"SESSION://UDP@256.0.0.1:2302/", nullptr},
        {"SESSION://UDP@127.0.0:2302/", nullptr},
        {"SESSION://UDP@127.0.0.1:0/", nullptr},
        {"SESSION://UDP@127.0.0.1:70000/", nullptr},
        {"SESSION://UDP@evil.example:2302/", nullptr},
        {"SESSION://NATUDP@127.0.0.1:2302/", nullptr},
        {"session://UDP@127.0.0.1:2302/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string url;
        const bool accepted = lobby_session_url(c.text, url);
        EXPECT_EQ(accepted, c.url != nullptr) << c.text;
        // A refused row has a null url, and comparing a std::string with a null pointer is
        // undefined, so the text is compared only after an expected acceptance.
        if (c.url && accepted) {
            EXPECT_EQ(url, c.url);
        }
    }
    uint16_t port = 0;
    EXPECT_TRUE(lobby_port_text("2302", port));
    EXPECT_EQ(port, 2302);
    // 65536 is the first value a uint16_t cannot hold. A sign, a leading space or a trailing
    // letter refuses the whole text instead of being skipped.
    for (const char* bad : {"", "0", "65536", "23a", "-1", " 2302"}) EXPECT_FALSE(lobby_port_text(bad, port)) << bad;
}

TEST(LobbyAddress, DescriptionTextsCannotEndOrForgeFields) {
    EXPECT_EQ(lobby_description_escape("Welcome, pilots!"), "Welcome, pilots!");
    const std::string escaped = lobby_description_escape("hi};DESC=x{\n100%");
    // Braces, semicolon, equals sign, newline and percent become a percent sign and two hex
    // digits, as in } to %7D. The percent sign has to be escaped too, or a literal %7D in the text
    // would look like an escaped brace.
    EXPECT_EQ(escaped, "hi%7D%3BDESC%3Dx%7B%0A100%25");
    std::string url;
    EXPECT_TRUE(lobby_session_url("SESSION://UDP@1.2.3.4:5/{DESC=" + escaped + "}", url));
}

TEST(LobbyMaster, FiltersMatchTheServersValuesAndRules) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"password", "0"}, {"dedicated", "1"}, {"fleet", "0"}};
    EXPECT_TRUE(lobby_filter_matches("", values));
    // All rules have to hold at once. The next filter adds fleet = 1 to these two and fails on
    // that alone; a rule for a name the server does not have fails as well, while a line that is
    // no rule is passed over.
    EXPECT_TRUE(lobby_filter_matches("rule.password = 0\nrule.dedicated = 1\n", values));
    EXPECT_FALSE(lobby_filter_matches("rule.password = 0\nrule.dedicated = 1\nrule.fleet = 1\n", values));
    EXPECT_FALSE(lobby_filter_matches("rule.missing = 1\n", values));
    EXPECT_TRUE(lobby_filter_matches("not a rule line\n", values));
}

}  // namespace
