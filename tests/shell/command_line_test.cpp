/*
 * Parses whole command lines and checks the globals they set, such as the run and window modes,
 * the connection, the limits and the debug level. Options are read from left to right, so order
 * matters: some count only after another, and a repeated value can be dropped. Ports and passwords
 * are checked after a second step, connect_address_finish, which follows the parse.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/command_line.h"
#include "shell/debug_log.h"
#include "shell/files/file_signature.h"
#include "shell/run_mode.h"
#include "tests/support/scratch_dir.h"

using test_support::ScratchDir;

namespace {

struct mode_case {
    const char* line;
    bool server, local, client, console;
    int window;
};

void parse_and_finish(const std::string& line) {
    command_line_parse(line.c_str());
    connect_address_finish();
}

}  // namespace

TEST(CommandLine, RunModes) {
    // An empty line gives a server with a local player. -c and +connect make a client, -s a server
    // without a local player, and the later of -s and -c wins. Either - or / starts an option, in
    // any letter case, but the name must match whole, so --w and -ww do nothing.
    const mode_case cases[] = {
        {"", true, true, false, false, 0},
        {"-c", false, true, true, false, 0},
        {"+connect host", false, true, true, false, 0},
        {"-s", true, false, false, false, 0},
        {"/S -w", true, false, false, false, 2},
        {"-CONSOLE", true, false, false, true, 2},
        {"-s -c", false, true, true, false, 0},
        {"-c -s", true, false, false, false, 0},
        {"/w", true, true, false, false, 2},
        {"-W", true, true, false, false, 2},
        {"-unknown --w w -ww", true, true, false, false, 0},
    };
    // The cases share one process, so their order also shows that a parse clears old modes: after
    // -CONSOLE, the line -s -c must leave console_device false and window_mode 0.
    for (const mode_case& c : cases) {
        SCOPED_TRACE(c.line);
        command_line_parse(c.line);
        EXPECT_EQ(server_mode, c.server);
        EXPECT_EQ(local_player, c.local);
        EXPECT_EQ(mp_client, c.client);
        EXPECT_EQ(console_device, c.console);
        EXPECT_EQ(window_mode, c.window);
        EXPECT_EQ(full_screen, c.window == 0);
        EXPECT_TRUE(skip_intro);
    }
}

TEST(CommandLine, ConnectAddressPortAndQuotedPassword) {
    parse_and_finish("-c +connect host:2400 +password \"secret word\"");
    EXPECT_TRUE(mp_client);
    EXPECT_TRUE(connect_given);
    EXPECT_FALSE(connect_front_end);
    EXPECT_STREQ(connect_address, "host");
    EXPECT_EQ(connect_port, 2400);
    EXPECT_STREQ(connect_password, "secret word");

    struct port_case {
        const char* line;
        const char* host;
        int port;
    };
    // A missing, zero or non-numeric port falls back to 2302. The first colon ends the host and
    // the number stops at the next one, so a:1:2 gives host a and port 1. An empty host still
    // counts as given.
    const port_case ports[] = {
        {"+connect host", "host", 2302},
        {"+connect host:0", "host", 2302},
        {"+connect host:", "host", 2302},
        {"+connect host:abc", "host", 2302},
        {"+connect :7", "", 7},
        {"+connect a:1:2", "a", 1},
    };
    for (const port_case& p : ports) {
        SCOPED_TRACE(p.line);
        parse_and_finish(p.line);
        EXPECT_TRUE(connect_given);
        EXPECT_STREQ(connect_address, p.host);
        EXPECT_EQ(connect_port, p.port);
    }
}

TEST(CommandLine, PasswordRules) {
    struct password_case {
        const char* line;
        const char* password;
    };
    const password_case cases[] = {
        {"+password pw +connect host", ""},                 // before an address: an unknown token
        {"+connect host +password pw", "pw"},
        {"+connect host +password \"a b", "a b"},            // no closing quote: the rest of the line
        {"+connect host +password \"a\"b\"", "a"},           // the token ends on the second quote
        {"+connect host +password 'a b'", "'a b'"},          // only a double quote is stripped
        {"+connect host +password `x y` -w", "`x y`"},
    };
    for (const password_case& c : cases) {
        SCOPED_TRACE(c.line);
        parse_and_finish(c.line);
        EXPECT_STREQ(connect_password, c.password);
    }
    parse_and_finish("+connect host +password `x y` -w");
    EXPECT_EQ(window_mode, 2);
}

TEST(CommandLine, ValueLimitsAndRepeats) {
    // A name of nine characters is dropped whole, not cut to the eight that fit.
    command_line_parse("+scenario ABCDEFGHI");
    EXPECT_STREQ(scenario_name, "");
    command_line_parse("+scenario ABCDEFGH");
    EXPECT_STREQ(scenario_name, "ABCDEFGH");
    command_line_parse("+scenario A +scenario B");
    EXPECT_STREQ(scenario_name, "A");

    // Two -b on one line cancel each other; one alone turns the beeps on.
    command_line_parse("-b -b");
    EXPECT_FALSE(traffic_beeps);
    command_line_parse("/B");
    EXPECT_TRUE(traffic_beeps);

    command_line_parse("+up 64000 +down 128000 +up 1");
    EXPECT_TRUE(upload_limit_given);
    EXPECT_EQ(upload_limit, 64000);
    EXPECT_EQ(download_limit, 128000);

    // The first address stays, unless another -c comes before the second and opens the choice
    // again.
    command_line_parse("+connect first +connect second");
    EXPECT_STREQ(connect_address, "first");
    command_line_parse("-c +connect first -c +connect second");
    EXPECT_STREQ(connect_address, "second");

    command_line_parse("/nms -AD_ENABLE -use_sw_audio /no_intro /logchat");
    EXPECT_TRUE(no_lobby_advertising);
    EXPECT_FALSE(extra_pump);
    EXPECT_TRUE(software_audio);
    EXPECT_TRUE(command_line_chat_logging());
}

TEST(CommandLine, OverLongAndMalformedInputIsIgnored) {
    const std::string long_host(2000, 'h');
    parse_and_finish("+connect " + long_host + " -w");
    EXPECT_FALSE(connect_given);
    EXPECT_STREQ(connect_address, "");
    EXPECT_EQ(window_mode, 2);  // the value was consumed, the next option still counts

    // An address of 256 to 1023 characters is longer than a token: ignored, never cut.
    parse_and_finish("+connect " + std::string(300, 'a') + ":2400");
    EXPECT_FALSE(connect_given);

    // 127 characters is the longest password kept; with one more the whole value is dropped.
    parse_and_finish("+connect host +password " + std::string(128, 'p'));
    EXPECT_STREQ(connect_password, "");
    parse_and_finish("+connect host +password " + std::string(127, 'p'));
    EXPECT_EQ(std::string(connect_password), std::string(127, 'p'));

    // A quoted unknown token does not swallow the options behind it.
    command_line_parse("\"some thing\" -w -b");
    EXPECT_EQ(window_mode, 2);
    EXPECT_TRUE(traffic_beeps);

    // Nothing is expected of these lines but that the parser returns from each, as from the long
    // run of quotes and the null line below.
    for (const char* junk : {"+connect", "+password", "\"", "'''", "+up", "+up x", "-l", "- / + \" ` '", "    "}) {
        SCOPED_TRACE(junk);
        parse_and_finish(junk);
    }
    parse_and_finish(std::string(100000, '"').c_str());
    command_line_parse(nullptr);
}

TEST(CommandLine, DebugLevelOnlyAfterServerOption) {
    ScratchDir dir;
    debug_log_reset_for_tests();
    command_line_parse("-l3");
    EXPECT_EQ(debug_log, nullptr);
    EXPECT_EQ(debug_level, 0);

    // -l acts only when -s or -console stands before it, so the same two options give no log in
    // this order.
    command_line_parse("-l3 -s");
    EXPECT_EQ(debug_log, nullptr);

    command_line_parse("-s -l3");
    ASSERT_NE(debug_log, nullptr);
    EXPECT_EQ(debug_level, 3);
    EXPECT_TRUE(dir.exists("server_debug.log"));
    debug_log_reset_for_tests();

    // The minus sign is dropped, so -2 gives level 2; level 0 below opens no log.
    command_line_parse("-console /L-2");
    EXPECT_EQ(debug_level, 2);
    debug_log_reset_for_tests();

    command_line_parse("-s -l0");
    EXPECT_EQ(debug_log, nullptr);
    EXPECT_EQ(debug_level, 0);
    debug_log_reset_for_tests();
}

TEST(CommandLine, HiddenOptionComparesTheTokenDigest) {
    const std::string token = "-letmein";
    uint8_t digest[16];
    md5_context ctx;
    md5_init(&ctx);
    md5_update(&ctx, token.data(), token.size());
    md5_final(digest, &ctx);
    char hex[33];
    md5_hex(digest, 16, hex);
    std::string lower = hex;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(ch));

    // -letmein sets nothing during the parse, but the line's tokens are kept so that a later call
    // can compare their digests. Only a match sets combat_override.
    command_line_parse("-w -letmein");
    EXPECT_FALSE(command_line_hidden_option(""));
    EXPECT_FALSE(combat_override);
    EXPECT_FALSE(command_line_hidden_option("00000000000000000000000000000000"));
    EXPECT_TRUE(command_line_hidden_option(lower.c_str()));
    EXPECT_TRUE(combat_override);

    // A new parse replaces the kept tokens, so the digest that matched before no longer does.
    command_line_parse("-w");
    EXPECT_FALSE(command_line_hidden_option(hex));
}

TEST(CommandLine, JoinKeepsArgumentsWithBlanksTogether) {
    // The program name is left out, the empty argument adds nothing, and only the argument with a
    // blank gets quotes, which the parser strips again.
    const char* argv[] = {"brellis", "-c", "+connect", "host:2400", "+password", "two words", ""};
    const std::string line = command_line_join(7, argv);
    EXPECT_EQ(line, "-c +connect host:2400 +password \"two words\"");
    parse_and_finish(line);
    EXPECT_STREQ(connect_password, "two words");
}
