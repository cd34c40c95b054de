// A multiplayer client's pages after a life, as a player meets them when its
// server goes: the pilot joins a `brellis -console` server by address, blows
// its fighter up (Ctrl+Alt+E, Y), reads COMMLINK's killed-in-action page and
// goes on to the new pilot's page. The server stops there. The page tells the
// player in the box the flight shows for a lost server ("Server
// Disconnected", OK); a key typed while the box stands is not the page's,
// and OK takes the box away and leaves the page as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "tests/builds/programs/joined_session.h"
#include "tests/support/demo/demo_screens.h"
#include "tests/support/x_display.h"

namespace {

using test_support::screen_image;
using test_support::screen_rect;

TEST(PagesAfterALife, TheNewPilotsPageTellsThePlayerItsServerWentAndOkLeavesThePage) {
    mp_join::joined_session session;
    ASSERT_NO_FATAL_FAILURE(session.join({}, "[multiplayer]\r\nMPName=Joiner\r\n"));
    const test_support::x_display& display = session.display;
    const screen_rect area = session.area;

    const auto flying = [&](const screen_image& s) { return session.flies(s); };
    const screen_image wreck = test_support::self_destruct(display, flying);
    ASSERT_FALSE(flying(wreck)) << "Ctrl+Alt+E and Y left the fighter flying";
    const auto killed_page = [&](const screen_image& s) { return test_support::shows_killed_in_action_page(s, area); };
    ASSERT_TRUE(killed_page(display.grab_until(killed_page, 60000))) << "no killed-in-action page\n"
                                                                       << session.client_output();
    // Its LOG tab leads on to the new pilot's page, clicked again should a
    // slow frame miss it.
    const test_support::DemoComputerTab& log_tab = test_support::kDemoCommlinkTabs[0];
    const auto pilot_page = [&](const screen_image& s) { return test_support::shows_new_pilot_page(s, area); };
    const screen_image page = display.act_until(
        [&] { display.short_click(area.x + log_tab.x1 + 60, area.y + log_tab.y1 + 20); }, pilot_page, 20000);
    test_support::keep_screen(page, "pages_after_a_life_1_pilot.png");
    ASSERT_TRUE(pilot_page(page)) << "the LOG tab led to no new pilot's page";

    // The box in the middle of the page: its rows' green outlines and the
    // title's light text. The page has no green there.
    const screen_rect middle{area.x + 362, area.y + 334, 300, 100};
    const auto boxed = [&](const screen_image& s) {
        return s.pixels_near(middle, 0x00ff00, 40) > 200 && s.pixels_near(middle, 0xffffff, 40) > 40;
    };
    ASSERT_FALSE(boxed(page)) << "a box on the page before the server went";
    EXPECT_EQ(session.server->stop(SIGTERM), 0) << session.server_dir.read("server_out.txt");
    const screen_image told = display.grab_until(boxed, 60000);
    test_support::keep_screen(told, "pages_after_a_life_2_told.png");
    ASSERT_TRUE(boxed(told)) << "the page never said the server went\n" << session.client_output();

    // A letter typed while the box stands does not reach the name's field.
    const screen_rect name_field{area.x + 190, area.y + 150, 200, 20};
    const int name_ink = told.green_text_pixels(name_field);
    display.type("q");

    // OK, the box's second row: the lower quarter of its outlined height
    // down the middle column.
    int top = -1, bottom = -1;
    for (int y = middle.y; y < middle.y + middle.height; ++y)
        if (told.pixels_near({area.x + 512, y, 1, 1}, 0x00ff00, 40) > 0) {
            if (top < 0) top = y;
            bottom = y;
        }
    const int ok_y = top + (bottom - top) * 3 / 4;
    const auto gone = [&](const screen_image& s) { return !boxed(s); };
    const screen_image answered = display.act_until([&] { display.short_click(area.x + 512, ok_y); }, gone, 10000);
    test_support::keep_screen(answered, "pages_after_a_life_3_answered.png");
    ASSERT_TRUE(gone(answered)) << "OK left the box on the page";
    EXPECT_TRUE(pilot_page(answered)) << "the new pilot's page went with the box";
    EXPECT_LT(std::abs(answered.green_text_pixels(name_field) - name_ink), 5)
        << "the letter typed over the box reached the name";
    EXPECT_EQ(session.client->stop(SIGTERM), 0) << session.client_output();
}

}  // namespace
