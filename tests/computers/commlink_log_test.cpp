// COMMLINK's log and verdicts: the command letters, the log read in pages
// (its size limit counted with each record's NUL), records wrapped into
// lines and records longer than a piece kept whole, and the court-martial.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "computers/commlink/commlink.h"
#include "player/texts/player_log.h"
#include "tests/support/scratch_dir.h"

namespace {

// Ten units of width a character.
int width_of(const char* text) { return static_cast<int>(std::string(text).size()) * 10; }

// Resetting before and after each test keeps one test's log lines and page out of the next, since
// COMMLINK's state is a global. The scratch directory is a member, so it outlasts both resets.
class CommlinkLog : public testing::Test {
protected:
    void SetUp() override {
        commlink_reset();
        // An output stream creates a file but not its directory, so this must come before the
        // first write_log.
        std::filesystem::create_directories(std::filesystem::path(player_log_path()).parent_path());
    }
    void TearDown() override { commlink_reset(); }
    // The log file of the records, each ended by its NUL.
    void write_log(const std::vector<std::string>& records) {
        std::ofstream out(player_log_path(), std::ios::binary);
        // The extra byte is the NUL that c_str() guarantees. Opening the stream truncates the
        // file, so each call replaces the whole log.
        for (const std::string& r : records) out.write(r.c_str(), static_cast<std::streamsize>(r.size() + 1));
    }
    test_support::ScratchDir dir;
};

TEST_F(CommlinkLog, CommandLettersChooseTheMode) {
    struct row {
        const char* command;
        bool instant;
        // The same letter R gives 16 or 17 by the instant flag alone, and an unknown letter gives
        // -1, apart from the 0 of an empty command.
        int mode;
    } const rows[] = {{"", false, 0},  {"C", false, 1},  {"D", false, 5},  {"K", true, 14}, {"M", false, 6},
                      {"R", true, 16}, {"R", false, 17}, {"S", false, 15}, {"T12", false, 7}, {"X", false, -1}};
    for (const row& r : rows) {
        int32_t weeks = 0;
        EXPECT_EQ(commlink_parse_mode(r.command, r.instant, &weeks), r.mode) << r.command;
        if (r.mode == 7) {
            EXPECT_EQ(weeks, 12);
        }
    }
}

TEST_F(CommlinkLog, TheVerdictWeighsTheWeeksAndTheViolations) {
    EXPECT_TRUE(commlink_verdict_guilty(8, 0, 30.0f)) << "T8 whatever the violations";
    EXPECT_FALSE(commlink_verdict_guilty(0, 0, 0.0f)) << "T0 without violations never";
    // With 3 weeks and 10 violations the last argument decides: 15.9 still convicts, 16.0 acquits.
    EXPECT_TRUE(commlink_verdict_guilty(3, 10, 15.9f));
    EXPECT_FALSE(commlink_verdict_guilty(3, 10, 16.0f));
}

TEST_F(CommlinkLog, TheLogOpensOnItsLastPageAndItsSizeCountsEachNul) {
    std::vector<std::string> records(50, "entry");
    write_log(records);
    EXPECT_EQ(commlink_read_log(), 50 * 6);
    EXPECT_EQ(commlink.log_lines.size(), 50u);
    EXPECT_EQ(commlink.page_start, 48);

    // Exactly 1 MiB is shown without a question; one byte more asks.
    std::vector<std::string> big(4096, std::string(255, 'x'));  // 4096 x 256 bytes
    write_log(big);
    EXPECT_EQ(commlink_read_log(), kCommlinkLogLimit);
    big.back().push_back('y');
    write_log(big);
    EXPECT_EQ(commlink_read_log(), kCommlinkLogLimit + 1);

    std::filesystem::remove(player_log_path());
    // A marker line shows that a failed open leaves the lines already held as they were.
    commlink.log_lines = {"kept"};
    EXPECT_EQ(commlink_read_log(), 1) << "a log that does not open";
    EXPECT_EQ(commlink.log_lines.size(), 1u);
}

TEST_F(CommlinkLog, ARecordLongerThanAPieceKeepsEveryCharacter) {
    std::string record;
    for (int i = 0; i < 600; ++i) record.push_back(static_cast<char>('a' + i % 26));
    write_log({record, " "});
    EXPECT_EQ(commlink_read_log(), 600 + 1 + 2);
    std::string read;
    // Dropping all up to the last blank removes a continuation's indent. This works because the
    // record has no blanks of its own, and the separator line adds nothing.
    for (const std::string& line : commlink.log_lines) read += line.substr(line.rfind(' ') == std::string::npos ? 0 : line.rfind(' ') + 1);
    EXPECT_EQ(read, record);
}

TEST_F(CommlinkLog, ARecordWrapsByWidthWithItsContinuationsIndented) {
    std::vector<std::string> lines;
    // 875 units: 87 characters fit on a line.
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
    // a, two blanks, b and one blank make 83 characters, 830 units, which fits. Adding c would
    // make 1230, so c moves down whole.
    commlink_add_log_line(a + "  " + b + " " + c, lines, width_of);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], a + "  " + b + " ") << "each gap keeps its blanks";
    EXPECT_EQ(lines[1], "    " + c);

    lines.clear();
    // The word measures 1000 units against 875, yet it is not cut: it overruns its line, and only
    // the text after it wraps.
    commlink_add_log_line(std::string(100, 'w') + " end", lines, width_of);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "") << "a word wider than the line starts on a line of its own";
    EXPECT_EQ(lines[1], "    " + std::string(100, 'w') + " ");
    EXPECT_EQ(lines[2], "    end");

    lines.clear();
    commlink_add_log_line(" ", lines, width_of);
    EXPECT_EQ(lines, std::vector<std::string>{""}) << "the one-blank separator";
}

}  // namespace
