// The demo tree's share of the front end: English texts for every language
// key the built screens show, and plain generated pictures (start screen,
// page background, the options page's buttons, arrows and the exit dialog)
// with their labels drawn in a free font.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/writers/language_writer.h"
#include "tests/support/x_display.h"

namespace test_support {

// The start screen's menu entries in the 1024 x 768 picture: the hot zones of
// the 640 x 480 design scaled to the screen, each a bar of kDemoMenuBar.
struct DemoMenuEntry {
    int id;  // the zone's choice
    int x1, y1, x2, y2;
    const char* label;
};
inline constexpr DemoMenuEntry kDemoMenuEntries[] = {
    {49, 880, 576, 1022, 600, "NEW GAME"},   {19, 852, 604, 1022, 627, "RESUME"},
    {31, 848, 630, 1022, 654, "PILOTS"},     {50, 857, 659, 1022, 683, "MULTIPLAYER"},
    {24, 894, 684, 1022, 710, "OPTIONS"},    {16, 902, 713, 1022, 739, "QUIT"}};
inline constexpr uint32_t kDemoMenuBar = 0x1e5078;     // 0xRRGGBB
inline constexpr uint32_t kDemoPageBackground = 0x0c141c;  // every front-end page ("locbak.bmp")
inline constexpr uint32_t kDemoPageFrame = 0x2a8c5a;   // the options page's border and buttons
inline constexpr uint32_t kDemoProfileButton = 0x284878;  // the profile screens' row button ("blnkbut.bmp")
inline constexpr uint32_t kDemoLabelField = 0x1e3246;    // the store screen's label field in its box ("ros-sa.bmp")
// The crew portraits' size, and the pilots' call signs their files are named by.
inline constexpr int kDemoPortraitWidth = 100, kDemoPortraitHeight = 120;
inline constexpr const char* kDemoCallSigns[8] = {"Scorpion", "Nightwing", "Hellraiser", "Roamer",
                                                  "Lace",     "Rogue",     "Shadow",     "Starfire"};

// The TACTICAL computer's pictures: the page tabs along the bottom, the
// selection strip (its first level five regions of kDemoStripColour) and
// the craft buttons of its unit row.
struct DemoTacticalTab {
    int x1, x2;
    const char* label;
};
inline constexpr DemoTacticalTab kDemoTacticalTabs[] = {
    {52, 108, "CREW"}, {108, 164, "LAUNCH"}, {164, 220, "LOAD"}, {220, 275, "MEDIC"}};
inline constexpr int kDemoStripWidth = 500, kDemoStripHeight = 30;
inline constexpr int kDemoStripButtonWidth = 80, kDemoCraftButtonWidth = 24;
inline constexpr uint32_t kDemoStripColour = 0x7a4a1e;

// The menu bar of the ship computers: per row of the allowed-screen table
// (0 the carrier in space, 1 docked, ...) the labels of its entries, each 30
// high below a 17-pixel head, the strip unrolling at (110, 630).
inline constexpr int kDemoMenuBarWidth = 282;
inline constexpr const char* kDemoMenuBarRows[6][8] = {
    {"FLIGHT", "LOGISTIX", "TACTICAL", "NAVITRON", "ROSTER", "MISSION", "COMMLINK", nullptr},
    {"FLIGHT", "LOGISTIX", "TACTICAL", "TRADCOM", "NAVITRON", "MISSION", "COMMLINK", nullptr},
    {"FLIGHT", nullptr},
    {"FLIGHT", "LOGISTIX", "TRADCOM", "MISSION", "COMMLINK", nullptr},
    {"FLIGHT", "MISSION", "COMMLINK", nullptr},
    {"FLIGHT", nullptr}};

// The other ship computers' tabs (rectangles as x1, y1, x2, y2), the group
// panel of LOGISTIX, the row buttons of TRADCOM and the galaxy map's size.
struct DemoComputerTab {
    int x1, y1, x2, y2;
    const char* label;
};
inline constexpr DemoComputerTab kDemoLogistixTabs[] = {
    {84, 686, 211, 731, "SYSTEMS"}, {224, 686, 351, 731, "CARGO"}, {363, 686, 490, 731, "POWER"}};
inline constexpr DemoComputerTab kDemoTradcomTabs[] = {{53, 428, 135, 460, "TRADE"}, {136, 428, 220, 460, "INFO"}};
inline constexpr DemoComputerTab kDemoCommlinkTabs[] = {
    {84, 686, 211, 732, "LOG"}, {223, 686, 350, 732, "RECORD"}, {363, 686, 489, 732, "CLEAR"}};
// The mission console's LAUNCH and LIST on a scenario's page, and the
// multiplayer screen's JOIN, LEAVE and REFRESH (x1, y1, x2, y2).
inline constexpr DemoComputerTab kDemoMissionButtons[] = {{84, 686, 211, 732, "LAUNCH"}, {223, 686, 351, 732, "LIST"}};
inline constexpr DemoComputerTab kDemoMultiplayerButtons[] = {
    {719, 621, 819, 656, "JOIN"}, {831, 621, 930, 656, "LEAVE"}, {831, 662, 930, 698, "REFRESH"}};
// The new pilot's page: its list arrows' left edge, 10 pixels right of the
// values' column at x 190, as wide as 24 "X" of the screens' font (8 pixels each).
inline constexpr int kDemoPilotArrowX = 190 + 24 * 8 + 10;
// LOGISTIX's group panel and deck buttons at x 72 end, with the row's arrow,
// before the engineer list's column at x 330.
inline constexpr int kDemoGroupPanelWidth = 248, kDemoDeckButtonWidth = 56;
inline constexpr int kDemoTradeButtonWidth = 40;
// The computers' item category buttons ("lxbut%d%d.bmp" with category + 1,
// then 0 plain or 1 lit), named by what their item types hold
// (tests/support/writers/item_names.h).
inline constexpr const char* kDemoItemCategories[8] = {"SUPPLIES", "FUEL",    "MATERIALS", "EQUIPMENT",
                                                       "WEAPONS",  "GOODS",   "DEVICES",   "PEOPLE"};
inline constexpr int kDemoCategoryButtonWidth = 90, kDemoCategoryButtonHeight = 20;
// A category button's picture as the demo writes it: 0xRRGGBB, row by row.
std::vector<uint32_t> demo_category_button(int category, bool lit);
inline constexpr int kDemoGalaxyWidth = 1200, kDemoGalaxyHeight = 700;

// The start screen shows: its NEW GAME bar in the menu bar's colour (the
// window's own 1024 x 768 picture at the window's place).
inline bool shows_start_screen(const screen_image& s, const screen_rect& window) {
    const DemoMenuEntry& e = kDemoMenuEntries[0];
    const screen_rect bar{window.x + e.x1, window.y + e.y1 + 2, 40, 4};
    return s.pixels_near(bar, kDemoMenuBar, 12) * 2 > bar.width * bar.height;
}
// Focuses the program's window and waits until its start screen shows (the
// version text lit in the window's bottom-right corner); false when it never did.
// A start beside several other programs on a busy machine takes well over
// half a minute.
inline bool focus_until_start_screen(const x_display& display, const std::string& window) {
    display.focus(window);
    const screen_rect area = display.window_rect(window);
    const screen_rect version{area.x + area.width - 120, area.y + area.height - 30, 120, 30};
    const auto start_screen = [&](const screen_image& s) { return s.lit_pixels(version) > 0; };
    return start_screen(display.grab_until(start_screen, 90000));
}
// The pixels of a rectangle whose red, green and blue the test accepts.
template <class Accept>
int count_pixels(const screen_image& s, const screen_rect& r, Accept accept) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const uint32_t c = s.at(x, y);
            n += accept(int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)) ? 1 : 0;
        }
    return n;
}
// Whether a single text line stands on a box. Its band `text` (the
// characters' rows) is read column by column against the page 4 rows above
// it, above any box: under a box each column's darkest pixel stands darker
// than the page there, as in the computers' lists. Brightness is the strongest
// channel, so a yellow figure's ink counts as bright. For texts on a calm
// part of the page: a steep blur behind a text would pass for a box.
inline bool on_a_box(const screen_image& s, screen_rect text) {
    const auto level = [&](int x, int y) {
        const uint32_t c = s.at(x, y);
        return std::max({int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)});
    };
    int darker = 0;
    for (int x = text.x; x < text.x + text.width; ++x) {
        int darkest = 255;
        for (int y = text.y; y < text.y + text.height; ++y) darkest = std::min(darkest, level(x, y));
        darker += level(x, text.y - 4) - darkest > 14;
    }
    return darker * 2 > text.width;
}
// Pixels of a front-end picture's colour as the ship computers' pages show
// it in flight: a page is added to the flight's last screen, blurred and
// dimmed, so each channel stands above the colour's by what lay behind it
// there, and by about as much in each: dark space, or the bridge's panel
// where the cockpit had swayed up when the page opened (about (50, 44, 33)
// once dimmed; more during the page's first second, before it dims). A
// channel the sum saturates tells nothing. On the start screens nothing is
// added, and the colour shows as it is.
inline int page_colour_pixels(const screen_image& s, const screen_rect& r, uint32_t colour) {
    const int want[3] = {int(colour >> 16 & 0xff), int(colour >> 8 & 0xff), int(colour & 0xff)};
    return count_pixels(s, r, [&](int red, int green, int blue) {
        const int got[3] = {red, green, blue};
        int least = 255, most = -255;
        for (int i = 0; i < 3; ++i) {
            const int added = got[i] - want[i];
            if (added < -20) return false;
            if (got[i] == 255 && want[i] >= 200) continue;
            least = std::min(least, added);
            most = std::max(most, added);
        }
        return most <= 80 && most - least <= 50;
    });
}
// The HUD's symbols and texts in a rectangle: near white with the HUD
// colour's green (neither stars, the sky nor the cockpit take it).
inline int hud_pixels(const screen_image& s, const screen_rect& r) {
    return count_pixels(s, r, [](int red, int green, int blue) {
        return green > 200 && green >= red + 8 && green >= blue + 8;
    });
}
// The HUD's speed read-out on the program's window: the HUD lays it out
// centred on (200, 219) of its 640 x 480 screen, scaled to the window.
inline screen_rect hud_speed_read_out(const screen_rect& window) {
    return {window.x + (200 - 24) * window.width / 640, window.y + (219 - 8) * window.height / 480,
            48 * window.width / 640, 16 * window.height / 480};
}
// An explosion's flares: strong red, green well below it and blue below
// that (the red flash of a hit on the player's craft has more blue than green).
inline int orange_pixels(const screen_image& s, const screen_rect& r) {
    return count_pixels(s, r, [](int red, int green, int blue) {
        return red > 170 && green < red - 40 && green > blue + 20;
    });
}
// The demo drone's grey hull: bright, with the channels close together.
inline int grey_pixels(const screen_image& s, const screen_rect& r) {
    return count_pixels(s, r, [](int red, int green, int blue) {
        return std::min({red, green, blue}) > 140 && std::max({red, green, blue}) - std::min({red, green, blue}) < 40;
    });
}
// COMMLINK's killed-in-action page: its LOG tab in the tabs' green over
// most of the tab (window = the 1024 x 768 window's place on the screen).
inline bool shows_killed_in_action_page(const screen_image& s, const screen_rect& window) {
    const DemoComputerTab& log = kDemoCommlinkTabs[0];
    const screen_rect tab{window.x + log.x1, window.y + log.y1, log.x2 - log.x1, log.y2 - log.y1};
    return s.pixels_near(tab, 0x349b84, 40) > tab.width * tab.height / 3;
}
// Ctrl+Alt+E, then Y held as a player answers the self-destruct's question;
// asked again, should a slow frame have missed either, while `flying` still
// holds for the screen. The last screen.
template <typename Flying>
screen_image self_destruct(const x_display& display, Flying flying) {
    screen_image s = display.grab();
    for (int i = 0; i < 4 && flying(s); ++i) {
        display.press("ctrl+alt+e", 100);
        display.press("y");
        s = display.grab_until([&](const screen_image& now) { return !flying(now); }, 4000);
    }
    return s;
}
// A multiplayer client's new pilot's page: its labels, and the configured
// name in its field (window = the 1024 x 768 window's place on the screen).
inline bool shows_new_pilot_page(const screen_image& s, const screen_rect& window) {
    return s.green_text_pixels({window.x + 60, window.y + 150, 130, 220}) > 200 &&
           s.lit_pixels({window.x + 190, window.y + 150, 60, 20}) > 50;
}
// Where a player clicks the page's YES.
inline std::pair<int, int> new_pilot_page_yes(const screen_rect& window) {
    return {window.x + 414 + 40, window.y + 690 + 20};
}
// The in-flight chat entry panel (Esc starts a line): its frame's green
// lines at its left, where no other menu reaches.
inline bool shows_chat_entry(const screen_image& s, const screen_rect& window) {
    const screen_rect left_edge{window.x + 216 * window.width / 640, window.y + 222 * window.height / 480,
                                30 * window.width / 640, 36 * window.height / 480};
    return s.pixels_near(left_edge, 0x00ff00, 10) > 60;
}
// A front-end page's background fills most of the window.
inline bool shows_page_background(const screen_image& s, const screen_rect& window) {
    return s.pixels_near(window, kDemoPageBackground) * 2 > window.width * window.height;
}

// The ship computers' menu bar, unrolled under the mouse at the top of the
// window, and its entry clicked (0 COMMLINK, 1 LOGISTIX, 2 TACTICAL, ...).
void open_menu_bar_entry(const x_display& display, const screen_rect& window, int entry);

// Alt+Q asks whether to leave the flight and Y answers, back to the start
// screen. The question waits its turn behind the crew's messages (a kill
// report, a radio call), so Y is pressed until the start screen shows: in
// flight Y alone does nothing. The last screen looked at.
screen_image leave_flight(const x_display& display, const screen_rect& window);

// Whether a column of the flight view's top line (its 22 rows from the
// window's top) holds its text's light grey or white ink.
bool top_line_inked(const screen_image& s, const screen_rect& window, int x);
// How many columns of the flight view's top line (the crew's lines and
// questions) hold its text's light grey or white ink (the dust drifting past
// is a warmer grey); 0 without text.
int top_line_ink_columns(const screen_image& s, const screen_rect& window);

// Ctrl+S asks whether to save and Y answers, until `saved` holds (the save
// file written): the question waits behind the crew's messages and a slow
// frame may miss either key, so the answer is repeated and the question
// asked again now and then. False when no save came within about 40 tries.
bool quick_save(const x_display& display, const std::function<bool()>& saved);

// Grabs until all of a name typed into a field shows: the pixels of the
// field that differ from `before`, once some do, stop growing for
// `steady_ms` (a front-end page takes its queued characters a pass at a
// time, so a click right after the typing could come before the last ones;
// a caret's blink adds nothing new). The last screen looked at.
screen_image grab_until_typed(const x_display& display, const screen_image& before, const screen_rect& field,
                              int steady_ms = 1500, int limit_ms = 30000);

// The front end's texts, added to a language table being written.
LanguageWriter& add_demo_front_end_texts(LanguageWriter& language);
// The front end's pictures, written into the tree.
void write_demo_front_end_pictures(const std::filesystem::path& dir);

}  // namespace test_support
