// A commander's officers answer in words: a new commander on the carrier's
// bridge gives orders with the keys, and each officer's answer shows as a
// line of white text at the top of the screen. A line the tree has no text
// for shows its voice file's eight-letter code instead. The cloak, ordered
// from the bridge, engages and holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/new_commander.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;
using test_support::top_line_ink_columns;
using test_support::top_line_inked;

// The first and last columns of the top line's text: the run of inked
// columns through the line's centre (a gap wider than a word space ends the
// run, so a star beside the line is not taken for its end); {-1, -1}
// without text.
std::pair<int, int> top_line_run(const screen_image& s, const screen_rect& window) {
    constexpr int kWordGap = 12;
    const int centre = window.x + window.width / 2;
    int first = -1, last = -1;
    for (int x = centre - kWordGap; x <= centre + kWordGap && first < 0; ++x)
        if (top_line_inked(s, window, x)) first = last = x;
    if (first < 0) return {-1, -1};
    for (int gap = 0; first - 1 > window.x && gap <= kWordGap;)
        gap = top_line_inked(s, window, --first) ? 0 : gap + 1;
    for (int gap = 0; last + 1 < window.x + window.width && gap <= kWordGap;)
        gap = top_line_inked(s, window, ++last) ? 0 : gap + 1;
    return {first + kWordGap + 1, last - kWordGap - 1};
}

// How wide the top line's text stands, in pixels; 0 without text.
int top_line_width(const screen_image& s, const screen_rect& window) {
    const auto [first, last] = top_line_run(s, window);
    return first < 0 ? 0 : last - first + 1;
}

// The shades of the top line's text at its two ends: the brightest light
// ink in the first and in the last quarter of its run. A line drawn in one
// go shows one shade from end to end.
std::pair<int, int> top_line_end_shades(const screen_image& s, const screen_rect& window) {
    const auto shade = [&](int x) {
        int brightest = 0;
        for (int y = window.y; y < window.y + 22; ++y) {
            const uint32_t c = s.at(x, y);
            const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
            if (std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) <= 6)
                brightest = std::max(brightest, r);
        }
        return brightest;
    };
    const auto [first, last] = top_line_run(s, window);
    if (first < 0) return {0, 0};
    const int quarter = (last - first) / 4;
    int left = 0, right = 0;
    for (int x = first; x <= first + quarter; ++x) left = std::max(left, shade(x));
    for (int x = last - quarter; x <= last; ++x) right = std::max(right, shade(x));
    return {left, right};
}

// The records of the career's player.log (each ended by a NUL), which
// COMMLINK's log shows: an entry is its time and title, then its text.
std::vector<std::string> player_log_records(const std::filesystem::path& tree) {
    std::ifstream in(tree / "save" / "player.log", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> records;
    std::string record;
    for (char c : bytes) {
        if (c) record += c;
        else records.push_back(std::exchange(record, {}));
    }
    return records;
}

TEST(CrewLines, TheCarriersOfficersAnswerTheCommandersOrdersInWords) {
    test_support::new_commander_window run;
    ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
    const screen_rect area = run.area;
    // An eight-letter code inks about 65 columns and the headquarters'
    // orders that open the career (29 letters) about 155; each answer asked
    // for is a sentence of 38 to 45 letters, 200 columns or more.
    constexpr int kAnswerWidth = 180;
    int widest = 0;
    const auto answered = [&](const screen_image& s) {
        widest = std::max(widest, top_line_ink_columns(s, area));
        return widest > kAnswerWidth;
    };
    struct order {
        std::vector<std::string> keys;
        const char* what;
    };
    // Each answer holds for seconds, so the next order waits for the top
    // line to clear. The helm answers a stop of a moving carrier and a start
    // of a stopped one.
    for (const order& o : {order{{"shift+9"}, "a jump with no destination set"},
                           order{{"0", "5"}, "the throttle stopped and opened"}}) {
        SCOPED_TRACE(o.what);
        run.display.grab_until([&](const screen_image& s) { return top_line_ink_columns(s, area) == 0; }, 30000);
        widest = 0;
        // An officer answers from his station: early in a career he may
        // still be on his way there, so the order is given again.
        const screen_image s = run.display.act_until(
            [&] {
                for (const std::string& key : o.keys) run.display.press(key, 100);
            },
            answered, 6000, 20);
        test_support::keep_screen(s, ("crew_line_" + o.keys.back() + ".png").c_str());
        EXPECT_GT(widest, kAnswerWidth) << "the top line inked at most " << widest << " columns\n" << run.output();
        // The answer's first words as light as its last.
        const auto [left, right] = top_line_end_shades(s, area);
        EXPECT_NEAR(left, right, 12) << "the answer's two ends show in different shades";
    }
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();

    // The officers' own reports in COMMLINK's log, each under its speaker's
    // title: a report whose row the tree gives no words shows a blank line.
    const std::vector<std::string> records = player_log_records(run.dir.path());
    const std::regex titled(R"(\s*\d\d:\d\d - (\S.*))");
    int reports = 0;
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(records[i], m, titled)) continue;
        ++reports;
        EXPECT_NE(records[i + 1].find_first_not_of(' '), std::string::npos)
            << "the report of " << m[1] << " at record " << i << " has no words";
    }
    EXPECT_GT(reports, 0) << "no officer's report in player.log";
}

// The commander cloaks the carrier from the bridge (Ctrl+C): the tactical
// officer answers "Cloak engaged." (or, once it is up, "Cloak disengaged."),
// about 100 to 130 pixels wide, not the chief engineer's refusal for want of
// power ("Not enough power to cloak.", about 190); and the cloak holds: no
// "Not enough power: the system is shut down." (over 280) shuts a cloak left
// without its channel down while the carrier fades out and stays cloaked.
TEST(CrewLines, TheCarrierCloaksAtTheCommandersOrderAndStaysCloaked) {
    test_support::new_commander_window run;
    ASSERT_TRUE(run.start(TALVOR_PATH)) << run.failure;
    const screen_rect area = run.area;
    constexpr int kAnswerWidest = 160, kShutDownNarrowest = 250;
    run.display.grab_until([&](const screen_image& s) { return top_line_width(s, area) == 0; }, 30000);
    const auto a_line = [&](const screen_image& s) { return top_line_width(s, area) > 40; };
    // The officer answers from his station: early in a career he may still
    // be on his way there, so the order is given again.
    screen_image s = run.display.act_until([&] { run.display.press("ctrl+c", 100); }, a_line, 6000, 20);
    test_support::keep_screen(s, "cloak_answer.png");
    ASSERT_TRUE(a_line(s)) << "no answer to the cloak's order\n" << run.output();
    EXPECT_LT(top_line_width(s, area), kAnswerWidest) << "the cloak was refused\n" << run.output();
    // The cloak's fade lasts seconds; a cloak without its power is shut
    // down at its next step.
    int widest = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    while (std::chrono::steady_clock::now() < until) {
        s = run.display.grab();
        if (top_line_width(s, area) <= widest) continue;
        widest = top_line_width(s, area);
        test_support::keep_screen(s, "cloak_widest_line.png");
    }
    EXPECT_LT(widest, kShutDownNarrowest) << "a line " << widest << " pixels wide: the cloak was shut down\n"
                                          << run.output();
    EXPECT_EQ(run.game->stop(SIGTERM), 0) << run.output();
}

}  // namespace
