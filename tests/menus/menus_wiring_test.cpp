/*
 * Runs menu chains, the documentation viewer and the menu key with the programs' wiring installed
 * for the length of each test. The fixture installs it after the base menu set-up, and from then
 * on shell_seams.menu_open answers from the chain under menu_root. Panels are opened directly, the
 * shell and client entry points are called, and the tests check which of them closed the chain or
 * left a key alone.
 */
#include <gtest/gtest.h>

#include <optional>

#include "enginemp/seams.h"
#include "enginemp/session/mp_client_popups.h"
#include "menus/menu_panel.h"
#include "shell/input/key_queue.h"
#include "shell/seams.h"
#include "shell/window_proc.h"
#include "menus/docs_viewer.h"
#include "menus/menu_functions.h"
#include "tests/menus/docs_gfx.h"
#include "tests/support/installed_wiring.h"
#include "world/player_ship.h"

namespace {

// The programs' own wiring: while a chain is open the shell leaves the menu
// keys to it, and the multiplayer client's close-all closes it.
class MenusWiring : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        wiring_.emplace();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the wiring is gone before the base fixture
        // takes down what it was installed over.
        wiring_.reset();
        MenuTest::TearDown();
    }
    std::optional<test_support::installed_wiring> wiring_;
};

}  // namespace

TEST_F(MenusWiring, TheOpenChainOwnsTheMenuKeysUntilTheClientClosesEveryMenu) {
    ASSERT_NE(shell_seams.menu_open, nullptr);
    EXPECT_FALSE(shell_seams.menu_open());
    auto* p = new menu_panel(kMenuStyleGame);
    p->show(nullptr, "Menu|One|Two", 100, 300, false);
    EXPECT_TRUE(shell_seams.menu_open());

    const bool was_active = app_active;
    // app_active is global, so the old value is put back at the end.
    app_active = true;
    EXPECT_FALSE(key_down(72));  // the up arrow belongs to the menu, held or not

    mp_menus_close_all();
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_FALSE(shell_seams.menu_open());
    app_active = was_active;
}

TEST_F(MenusWiring, TheDocumentationViewerReopensAtPageOne) {
    DocsGfx docs;
    g_gfx = &docs;
    // Each 80 turns one page and 35 ends the viewer: three turns from page 1 load pages 2, 3 and
    // 4.
    docs.script = {80, 80, 80, 35};
    docs_viewer_open(kDocsManual);
    EXPECT_EQ(docs.loaded, (std::vector<std::string>{"game_manual_01.jpg", "game_manual_02.jpg",
                                                     "game_manual_03.jpg", "game_manual_04.jpg"}));
    docs.loaded.clear();
    docs.script = {35};
    // The new script is read from its start, so the first key is the 35 and one page is loaded.
    docs.next = 0;
    docs_viewer_open(kDocsManual);
    EXPECT_EQ(docs.loaded, std::vector<std::string>{"game_manual_01.jpg"});
    EXPECT_FALSE(docs_viewer.open);
    // docs is local to this test, so g_gfx must stop pointing at it before it goes.
    g_gfx = &gfx;
}

TEST_F(MenusWiring, TheMenuKeyOnTheNidInItsInfraredModeOnlyClosesTheOpenChain) {
    player_craft = &player_ships[kSlotCarrier];
    player_craft->display_focus = 1;
    player_craft->nid_page = 2;
    auto* p = new menu_panel(kMenuStyleGame);
    p->show(nullptr, "Menu|One", 100, 300, false);
    menus_open_for_view();
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_FALSE(shell_seams.menu_open());
    // player_ships outlives the test, so the display fields go back to 0 for the next one.
    player_craft->display_focus = 0;
    player_craft->nid_page = 0;
    player_craft = nullptr;
}
