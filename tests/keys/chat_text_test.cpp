// The chat line's pieces, the peers' names in menu texts, and the chat
// log's switch that the entry's Escape flips.
#include <gtest/gtest.h>

#include <string>

#include "display/hud/instruments/hud_state.h"
#include "shell/input/key_queue.h"
#include "keys/key_codes.h"
#include "keys/text_entry.h"

namespace {

// The pieces joined back: drop the joining "..." of every cut.
std::string joined(const std::vector<std::string>& pieces) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string p = pieces[i];
        if (i > 0) p = p.substr(3);
        if (i + 1 < pieces.size()) p = p.substr(0, p.size() - 3);
        out += p;
    }
    return out;
}

TEST(ChatPieces, LongTextsGoOutInPiecesThatLoseAndRepeatNothing) {
    struct Case {
        const char* name;
        std::string text;
        size_t pieces;
    };
    std::string words;
    while (words.size() < 150) words += "word" + std::to_string(words.size() % 7) + " ";
    words.resize(150);
    const Case cases[] = {
        {"short", "hello there", 1},
        {"72 characters", std::string(72, 'a'), 1},
        {"73 characters", std::string(73, 'a'), 2},
        {"150 without blanks", std::string(150, 'x'), 3},
        {"150 with blanks", words, 3},
    };
    for (const Case& c : cases) {
        const auto pieces = chat_pieces(c.text);
        ASSERT_EQ(pieces.size(), c.pieces) << c.name;
        EXPECT_EQ(joined(pieces), c.text) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_LE(pieces[i].size(), 75u) << c.name;
            if (i > 0) {
                EXPECT_EQ(pieces[i].rfind("...", 0), 0u) << c.name << " piece " << i;
            }
            if (i + 1 < pieces.size()) {
                EXPECT_EQ(pieces[i].substr(pieces[i].size() - 3), "...") << c.name;
            }
        }
    }
    // With blanks the cut falls after a blank, never inside a word.
    const auto pieces = chat_pieces(words);
    EXPECT_EQ(pieces[0][pieces[0].size() - 4], ' ');
}

TEST(MenuSafeName, APeersNameCannotAddItemsOrMarksToAMenu) {
    EXPECT_EQ(menu_safe_name("Ace|SEND|Evil~*"), "AceSENDEvil");
    EXPECT_EQ(menu_safe_name("tab\tbed@"), "tabbed");
    EXPECT_EQ(menu_safe_name(nullptr), "");
    EXPECT_EQ(menu_safe_name("Plain Name (2)"), "Plain Name (2)");
}

// ESC starts a chat line; Escape in it flips the log display, the one the
// HUD draws (a flag of the keys' own would leave the HUD's log dark).
TEST(ChatLogSwitch, EscapeInTheChatEntryFlipsTheLogTheHudDraws) {
    text_entry_reset();
    chat_log_on = 0;
    for (const uint8_t expected : {1, 0}) {
        set_text_entry_mode(0);
        text_entry_key(keys::kEsc, 0);
        EXPECT_EQ(chat_log_on, expected);
        EXPECT_EQ(text_entry_state, 0);
    }
    text_entry_reset();
}

}  // namespace
