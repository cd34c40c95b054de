// The chat log: its byte budget, read marks, scrolling, colours and file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "player/texts/chat_log.h"
#include "player/texts/texts_seams.h"
#include "shell/run_mode.h"
#include "world/alliance.h"
#include "world/player_ship.h"

namespace {

// Senders 1-32 are "RAC/CAS" players named "Player<n>"; this machine is slot 3.
class ChatLog : public testing::Test {
protected:
    void SetUp() override {
        chat_log_clear();
        chat_log_hold_view(false);
        // Slot 0 is the server and has no race or caste, so its lines carry only the name.
        seam_mp_sender_race_caste = [](int slot, char* out, size_t size) {
            std::snprintf(out, size, "%s", slot == 0 ? "" : "TER/MIL");
        };
        seam_mp_sender_name = [](int slot, char* out, size_t size) {
            std::snprintf(out, size, "%s", slot == 0 ? "SERVER" : ("Player" + std::to_string(slot)).c_str());
        };
        seam_mp_own_slot = [] { return 3; };
        local_player = true;
        bool back = false, on = false;
        // The row count passed here is kept for later scrolling, so each test begins with a window
        // of 12 rows; the two flags are not looked at.
        chat_log_view_state(&back, &on, nullptr, nullptr, 12);
    }
    void TearDown() override {
        chat_log_clear();
        texts_seams_reset();
        local_player = false;
        // The log file is a global stream that only one test opens. Closing it here also deletes
        // the temporary file.
        if (chat_log) std::fclose(chat_log);
        chat_log = nullptr;
    }
    // Field 7 points at a single colour byte. The cast keeps values above 127 positive where char
    // is signed. Line i must exist, as the pointer is not checked.
    static int colour_of(int i) { return static_cast<uint8_t>(*chat_log_scroll_to(i, 7)); }
};

}  // namespace

TEST_F(ChatLog, TheOldestLineGoesOnceTheBudgetIsExceeded) {
    const std::string sixty(60, 'x');
    chat_log_add(1000, 5, sixty.c_str());
    // Each string is charged with its terminating NUL: 61 for the text, 8 for "TER/MIL" and 8 for
    // "Player5", so 77 on top of the fixed overhead.
    const int cost = kChatLineOverhead + 61 + int(std::strlen("TER/MIL")) + 1 + int(std::strlen("Player5")) + 1;
    EXPECT_EQ(chat_log_bytes(), cost);
    // Lines of equal cost are added until one more would pass the budget. The next line then has
    // to push out exactly one, which leaves the count unchanged.
    int lines = 1;
    while (chat_log_bytes() + cost <= kChatLogBudget) chat_log_add(1000 + lines++, 5, sixty.c_str());
    EXPECT_EQ(chat_log_count(), lines) << "nothing dropped while within the budget";
    const std::string newest(60, 'y');
    chat_log_add(5000, 5, newest.c_str());
    EXPECT_EQ(chat_log_count(), lines) << "one line in, the oldest out";
    EXPECT_LE(chat_log_bytes(), kChatLogBudget);
    chat_log_scroll(0);
    EXPECT_NE(std::string(chat_log_scroll_to(0, 0)).find('\n'), std::string::npos) << "the time text keeps its newline";
    // Command 3 goes to the end of the log, so the last of the 12 rows, index 11, shows the newest
    // line and index 12 is past the end.
    chat_log_scroll(3);
    EXPECT_EQ(chat_log_scroll_to(11, 6), newest);
    EXPECT_EQ(chat_log_scroll_to(12, 6), nullptr);
}

TEST_F(ChatLog, ReadingALineMarksItReadOnce) {
    for (const char* t : {"one", "two", "three"}) chat_log_add(1, 4, t);
    int unread = 0;
    chat_log_view_state(nullptr, nullptr, nullptr, &unread, 12);
    EXPECT_EQ(unread, 3);
    // Asking for a line's fields marks it as read. Three requests for the same line lower the
    // unread count once, from 3 to 2.
    EXPECT_STREQ(chat_log_scroll_to(1, 6), "two");
    EXPECT_STREQ(chat_log_scroll_to(1, 2), "Player4");
    EXPECT_STREQ(chat_log_scroll_to(1, 5), "");
    chat_log_view_state(nullptr, nullptr, nullptr, &unread, 12);
    EXPECT_EQ(unread, 2);
    // Command 6 deletes the oldest line, "one", and its unread mark goes with it, so only "three"
    // remains unread.
    chat_log_scroll(6);
    chat_log_view_state(nullptr, nullptr, nullptr, &unread, 12);
    EXPECT_EQ(unread, 1) << "the deleted oldest line was unread";
}

TEST_F(ChatLog, AShortLogDoesNotScroll) {
    for (int i = 0; i < 5; ++i) chat_log_add(i, 4, "line");
    for (int command : {0, 1, 2, 3, 4, 5}) {
        chat_log_scroll(command);
        // Both flags start as true, so a false afterwards proves that the call wrote them.
        bool back = true, on = true;
        int count = 0;
        chat_log_view_state(&back, &on, &count, nullptr, 12);
        EXPECT_FALSE(back) << command;
        EXPECT_FALSE(on) << command;
        EXPECT_EQ(count, 5);
        EXPECT_STREQ(chat_log_scroll_to(0, 6), "line");
    }
    // With room for only two of the five lines, the end of the log has earlier lines to go back to
    // and none to go on to.
    chat_log_view_state(nullptr, nullptr, nullptr, nullptr, 2);
    chat_log_scroll(3);
    bool back = false, on = true;
    chat_log_view_state(&back, &on, nullptr, nullptr, 2);
    EXPECT_TRUE(back);
    EXPECT_FALSE(on);
}

TEST_F(ChatLog, ColoursAndTheFileFollowTheSender) {
    chat_log = std::tmpfile();
    ASSERT_NE(chat_log, nullptr);
    // Slot 3 is this machine, so its line gets the own colour and a ">" after the name in the
    // file.
    chat_log_add(0, 3, "mine");
    chat_log_add(0, 0, "from the server");
    chat_log_add(0, 9, "theirs");
    chat_log_add(0, 9, "");
    EXPECT_EQ(chat_log_count(), 3) << "an empty line adds nothing";
    EXPECT_EQ(colour_of(0), 95);
    EXPECT_EQ(colour_of(1), 15);
    EXPECT_EQ(colour_of(2), 11) << "without a craft of its own, others are neutral";

    // The stream was last written to, and C requires a reposition before it may be read.
    std::rewind(chat_log);
    char file[512] = {};
    const size_t n = std::fread(file, 1, sizeof file - 1, chat_log);
    const std::string text(file, n);
    EXPECT_NE(text.find(" TER/MIL Player3>mine\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" SERVER from the server\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" TER/MIL Player9 theirs\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);

    // Without a local player the server is the one speaking for itself, so slot 0 now gets the own
    // colour, 95 instead of 15.
    local_player = false;
    chat_log_add(0, 0, "server side");
    EXPECT_EQ(colour_of(3), 95);
}

TEST_F(ChatLog, HostileSendersShowInTheirColour) {
    player_ship craft;
    craft.race = 1;
    craft.caste = 0;
    player_craft = &craft;
    race_alliance_build();
    caste_relation_build();
    // Slot 8 is of the craft's own side; slot 9 of a caste at odds with it.
    seam_mp_sender_codes = [](int slot, int* race, int* caste) {
        *race = slot == 8 ? 1 : 5;
        *caste = slot == 8 ? 0 : 7;
        return true;
    };
    chat_log_add(0, 8, "friend");
    chat_log_add(0, 9, "foe");
    // The colours are read after the craft is gone, so they must have been settled when the lines
    // were added. Clearing the pointer also keeps it from outliving the local craft.
    player_craft = nullptr;
    EXPECT_EQ(colour_of(0), 10);
    EXPECT_EQ(colour_of(1), 79);
}
