// What the multiplayer screen makes of the servers' lobby replies: the
// query's filter lines, the shown hostname and details, the list's first row
// after a recount, and the address a join keeps.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "enginemp/screen/mp_server_text.h"

TEST(MpServerText, FilterLinesInTheirFixedOrder) {
    EXPECT_EQ(mp_filter_text(kFilterNoPassword | kFilterDedicated | kFilterFleet),
              "rule.password = 0\nrule.dedicated = 1\nrule.fleet = 1\n");
    EXPECT_EQ(mp_filter_text(kFilterFleet | kFilterNoPassword), "rule.password = 0\nrule.fleet = 1\n");
    EXPECT_EQ(mp_filter_text(0), "");
}

TEST(MpServerText, LongHostnamesAndPingsAreShortened) {
    EXPECT_EQ(mp_hostname_shown(std::string(22, 'h')), std::string(22, 'h'));
    EXPECT_EQ(mp_hostname_shown("ABCDEFGHIJKLMNOPQRSTUVW"), "ABCDEFGHIJKLMNOPQRS...");
    EXPECT_EQ(mp_ping_shown("12.3000"), "12ms");
    EXPECT_EQ(mp_ping_shown("No ping"), "No ping");
}

TEST(MpServerText, DetailsShowLimitsAndClassesWhenTheyReadAsNumbers) {
    struct detail_case {
        std::map<std::string, std::string> values;
        const char* expected;
    };
    const detail_case cases[] = {
        {{{"ipaddress", "127.0.0.1:2302"}, {"version", "2.11.07"}, {"serverbandwidthlimit", "256"},
          {"servermaxconnection", "9"}, {"spawntime", "30"}, {"startdelay", "5"}, {"allowag", "1"}},
         "127.0.0.1:2302   V:2.11.07  BL:256  MC:1.5Mbps\n  ST:30  SD:5  AG:ON"},
        {{{"serverbandwidthlimit", "0"}, {"servermaxconnection", "0"}, {"allowag", "0"}},
         "   V:  BL:NO LIMIT  MC:NO LIMIT\n  ST:  SD:  AG:OFF"},
        // Values that are not numbers are left out; a negative class reads as no limit.
        {{{"serverbandwidthlimit", "lots"}, {"servermaxconnection", "-3"}, {"allowag", ""}},
         "   V:  MC:NO LIMIT\n  ST:  SD:"},
    };
    for (const detail_case& c : cases) {
        const std::string text = mp_details_text([&](const char* key) {
            const auto it = c.values.find(key);
            return it == c.values.end() ? std::string() : it->second;
        });
        EXPECT_EQ(text, c.expected);
    }
}

// The recount keeps the selected row on the page that shows it, where the
// old rule (count minus the first row) jumped to another part of the list.
TEST(MpServerText, ARecountKeepsTheSelectedRowInView) {
    struct top_case {
        int count, top, selected, expected;
    };
    const top_case cases[] = {
        {20, 8, 10, 8},   // the selection is on the page shown: it stays
        {20, 16, 3, 0},   // the selection is above: its page is shown
        {12, 16, -1, 0},  // fewer rows than the first shown: back to the top
        {20, 8, -1, 8},   // nothing selected: the page stays
        {0, 8, -1, 0},
    };
    for (const top_case& c : cases)
        EXPECT_EQ(mp_list_top_after_update(c.count, c.top, c.selected), c.expected)
            << c.count << " rows, top " << c.top << ", selected " << c.selected;
}

TEST(MpServerText, AJoinKeepsOnlyAPlainSessionAddress) {
    struct address_case {
        const char* advertised;
        const char* kept;  // null: refused
    };
    const address_case cases[] = {
        {"SESSION://UDP@127.0.0.1:2302/{ZIZUVOV;PLYR=1/32/0;DESC=hi}", "SESSION://UDP@127.0.0.1:2302/"},
        {"SESSION://UDP@10.0.0.2:2400/", "SESSION://UDP@10.0.0.2:2400/"},
        {"SESSION://UDP@evil.example:2302/", nullptr},
        {"SESSION://UDP@127.0.0.1:2302/\nMPName=x", nullptr},
        {"127.0.0.1:2302", nullptr},
        {"", nullptr},
    };
    for (const address_case& c : cases) {
        std::string url;
        EXPECT_EQ(mp_join_address(c.advertised, url), c.kept != nullptr) << c.advertised;
        if (c.kept) {
            EXPECT_EQ(url, c.kept);
        }
    }
    EXPECT_EQ(mp_config_text("Host\nName\r=1"), "HostName=1");
    EXPECT_EQ(mp_config_text(std::string(100, 'n')).size(), 63u);
}
