/*
 * Draws the front end's pictures on in-memory canvases and saves them as BMP or PNG files,
 * supplies the texts the same screens look up by key, and steers the running program with mouse
 * and keys while reading its screen. The halves share numbers and colours: the menu strips are
 * drawn with the 17-pixel head, 30-pixel rows and kDemoPageFrame highlight that the menu click
 * later looks for. The drawing functions are independent except for file names that two of them
 * write, where the calling order decides which picture stays. The screen helpers poll for what is
 * shown and give up after a limit, so a caller has to look at what they return.
 */
#include "tests/support/demo/demo_screens.h"
#include "tests/support/demo/demo_canvas.h"
#include "tests/support/demo/demo_star_chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "frontend/pilot_tables.h"
#include "platform/image_decode.h"
#include "platform/image_font.h"
#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {
namespace {

// The two menu pictures take their entries from different places: the 1024 x 768 one from the
// shared kDemoMenuEntries, the widescreen one from a table of its own. Renaming or adding an entry
// therefore takes a change in both. Only an entry's corners and label are drawn; its leading
// number plays no part here.
void write_start_screens(const std::filesystem::path& dir) {
    Canvas screen = space(1024, 768);
    for (const DemoMenuEntry& e : kDemoMenuEntries) screen.button(e.x1, e.y1, e.x2, e.y2, kDemoMenuBar, e.label, true);
    write_png(dir / "mmenu_1024x768.png", screen);
    // The widescreen picture's zones are the 1280 x 720 design's own.
    const DemoMenuEntry wide[] = {{49, 1100, 484, 1279, 516, "NEW GAME"},   {19, 1067, 520, 1279, 552, "RESUME"},
                                  {31, 1059, 556, 1279, 589, "PILOTS"},     {50, 1072, 594, 1279, 624, "MULTIPLAYER"},
                                  {24, 1120, 630, 1279, 659, "OPTIONS"},    {16, 1127, 668, 1279, 700, "QUIT"}};
    Canvas widescreen = space(1280, 720);
    for (const DemoMenuEntry& e : wide) widescreen.button(e.x1, e.y1, e.x2, e.y2, kDemoMenuBar, e.label, true);
    write_png(dir / "mmenu_1280x720.png", widescreen);
}

// The page background of every front-end screen, and the options page's
// overlay: its title and the five buttons along the bottom (black is clear).
void write_pages(const std::filesystem::path& dir) {
    // The page is opaque, in its own background colour, while the overlay below starts from 0, the
    // colour that counts as clear, so that only its title and buttons cover the page.
    Canvas page(1024, 768, kDemoPageBackground);
    page.frame(24, 24, 999, 743, kDemoPageFrame);
    page.frame(26, 26, 997, 741, kDemoPageFrame);
    write_bmp(dir / "locbak.bmp", page);

    Canvas overlay(1024, 768, 0);
    const char* title = "SETTINGS";
    // Half of what the title leaves free goes to its left, which keeps it centred when the words
    // change: a title 200 pixels wide would start at x 412. The width has to be measured at the
    // size it is drawn in, here 36.
    overlay.text(title, (1024 - Canvas::text_width(title, 36)) / 2, 56, 36, 0x55ff55);
    const struct {
        int x1, x2;
        const char* label;
    } buttons[] = {{84, 212, "CONTROLS"}, {223, 350, "OPTIONS"}, {362, 489, "APPLY"}, {501, 628, "RELOAD"},
                   {643, 769, "DONE"}};
    // The buttons share the rows 686 to 732 and differ only in their x range and label, so a sixth
    // one needs just another table row.
    for (const auto& b : buttons) overlay.button(b.x1, 686, b.x2, 732, kDemoPageFrame, b.label, false);
    write_bmp(dir / "con-on.bmp", overlay);
}

// Six pairs of arrows (up, down, left, right, left, right), each normal and
// highlighted, on black, which the screens key out.
void write_arrows(const std::filesystem::path& dir) {
    constexpr int kSize = 16;
    for (int pair = 0; pair < 6; ++pair)
        for (int state = 0; state < 2; ++state) {
            Canvas arrow(kSize, kSize, 0);
            const uint32_t colour = state ? 0x8cff8c : 0x3c9c5a;
            // Pairs 0 and 1 are their own direction; from pair 2 on the parity decides. Pair 4
            // gives 2 + 0, left, and pair 5 gives 2 + 1, right, so the last two pairs repeat the
            // directions of pairs 2 and 3.
            const int direction = pair < 2 ? pair : 2 + pair % 2;  // 0 up, 1 down, 2 left, 3 right
            for (int a = 0; a < kSize; ++a)
                for (int b = 0; b < kSize; ++b) {
                    // a runs along the arrow, b across it; the point is at a = 2.
                    const int half = (a - 2) / 2;
                    // The arrow widens by one pixel on each side for every two steps: a = 2 has
                    // half 0 and draws the single point at b = 8, a = 13 has half 5 and draws b
                    // from 3 to 13. The a < 2 test is needed because integer division makes half 0
                    // at a = 1 too, which would put a second pixel in front of the point.
                    if (a < 2 || a > 13 || std::abs(b - kSize / 2) > half) continue;
                    // The one shape serves four directions. Left and right lay a along x, up and
                    // down lay it along y, and right and down count from the far side, so that the
                    // point at a = 2 ends up at 13 there.
                    const int x = direction == 2 ? a : direction == 3 ? kSize - 1 - a : b;
                    const int y = direction == 0 ? a : direction == 1 ? kSize - 1 - a : b;
                    arrow.set(x, y, colour);
                }
            char name[16];
            // The first digit is the pair and the second the state, so the highlighted picture of
            // pair 3 is ar31.bmp.
            std::snprintf(name, sizeof name, "ar%d%d.bmp", pair, state);
            write_bmp(dir / name, arrow);
        }
}

// The pop-up lists' frame corners (top-left, top-right, bottom-left,
// bottom-right): a green bevel on black, which the lists key out. Their
// height keeps the frame's top and bottom edges clear of the entries.
void write_list_corners(const std::filesystem::path& dir) {
    constexpr int kSize = 4;
    // The order of the names carries the geometry: an odd index is a right corner, an index below
    // 2 a top one, and the two tests in the loop rely on it.
    const char* const files[4] = {"menu-tl.bmp", "menu-tr.bmp", "menu-bl.bmp", "menu-br.bmp"};
    for (int corner = 0; corner < 4; ++corner) {
        Canvas bevel(kSize, kSize, 0);
        // Each corner is a four-pixel diagonal. The top-left one runs from (0, 3) to (3, 0),
        // cutting off the outer corner pixel; mirroring one axis turns it into the other diagonal
        // for top-right and bottom-left, and mirroring both gives the bottom-right corner the same
        // pixels as the top-left.
        for (int a = 0; a < kSize; ++a) {
            const int x = corner % 2 ? kSize - 1 - a : a;  // the right corners mirror the left
            const int y = corner < 2 ? kSize - 1 - a : a;  // the bottom corners mirror the top
            bevel.set(x, y, 0x55ff55);
        }
        write_bmp(dir / files[corner], bevel);
    }
}

// The dialog's two answers are saved here under names that the pilot screens use as well. The
// pilot pictures leave srb01.bmp and srb11.bmp out of their own table, so a tree without this call
// would lack them there too.
void write_exit_dialog(const std::filesystem::path& dir) {
    Canvas dialog(400, 200, 0x0c141c);
    // Canvas corners are inclusive, so the outer frame of a 400 x 200 picture ends at 399 and 199;
    // the second frame sits two pixels further in on each side.
    dialog.frame(0, 0, 399, 199, kDemoPageFrame);
    dialog.frame(2, 2, 397, 197, kDemoPageFrame);
    const char* question = "LEAVE THE GAME?";
    dialog.text(question, (400 - Canvas::text_width(question, 24)) / 2, 40, 24, 0x55ff55);
    write_bmp(dir / "exit.bmp", dialog);
    for (const auto& [file, label] : {std::pair{"srb01.bmp", "YES"}, std::pair{"srb11.bmp", "NO"}}) {
        // The button starts on black and covers its canvas from corner to corner, with the same 80
        // x 40 size as the buttons of the pilot screens, since both kinds take the same places.
        Canvas button(80, 40, 0);
        button.button(0, 0, 79, 39, kDemoPageFrame, label, false);
        write_bmp(dir / file, button);
    }
}

// The pilot screens: the creation page's title, its buttons (inactive and
// active images; the exit dialog's YES and NO are the active confirm and
// cancel), the preview button, the careers' pictures and the craft's.
void write_pilot_pictures(const std::filesystem::path& dir) {
    Canvas overlay(1024, 768, 0);
    // The panel the page draws its rows on is black in the page itself (a
    // black just off the key), so what the page restores there, round a
    // button whose highlight ends, matches the panel.
    overlay.fill(80, 140, 619, 731, 0x010101);
    // The title is drawn after the panel but cannot touch it: it starts at y 56 with size 36, and
    // the panel begins at y 140.
    const char* title = "NEW PILOT";
    overlay.text(title, (1024 - Canvas::text_width(title, 36)) / 2, 56, 36, 0x55ff55);
    write_bmp(dir / "srs3.bmp", overlay);
    const struct {
        const char* file;
        const char* label;
        uint32_t colour;
    } buttons[] = {{"srb00.bmp", "YES", 0x303030}, {"srb10.bmp", "NO", 0x303030},   {"srb20.bmp", "DELETE", 0x303030},
                   {"srb21.bmp", "DELETE", kDemoPageFrame}, {"srb30.bmp", "RESTORE", 0x303030},
                   {"srb31.bmp", "RESTORE", kDemoPageFrame}, {"srb50.bmp", "VIEW", kDemoPageFrame},
                   {"srb60.bmp", "GEAR", kDemoPageFrame},    {"srb70.bmp", "CRAFT", kDemoPageFrame}};
    // The colour tells the states apart: 0x303030 is the inactive picture and the page's frame
    // colour the active one. The last digit of the DELETE and RESTORE names follows it, 0 for
    // inactive and 1 for active, while VIEW, GEAR and CRAFT have one picture each, in the active
    // colour.
    for (const auto& b : buttons) {
        Canvas button(80, 40, 0);
        button.button(0, 0, 79, 39, b.colour, b.label, false);
        write_bmp(dir / b.file, button);
    }
    Canvas pilot = space(300, 200);
    pilot.text("PILOT", 20, 20, 30, 0x55ff55);
    write_bmp(dir / "career_plt.bmp", pilot);
    // The commander's picture is looked up by race: one for every race a
    // player can pick.
    Canvas commander = space(300, 200);
    commander.text("COMMANDER", 20, 20, 30, 0x55ff55);
    // Index 0 of the race table is left out. The names come from the game's own table, so a race
    // added there gets its picture without a change here, and the same drawing is saved for each
    // race.
    for (int race = 1; race < kPilotRaces; ++race)
        write_bmp(dir / (std::string("career_mcmdr_") + kPilotRaceNames[race] + ".bmp"), commander);
    Canvas craft(300, 200, 0x102030);
    // Two crossing bars make a plain craft shape: one 181 pixels wide and one 121 high, meeting
    // around (150, 100), the middle of the 300 x 200 picture.
    craft.fill(60, 90, 240, 110, 0xc0c0c0);
    craft.fill(140, 40, 160, 160, 0xc0c0c0);
    write_bmp(dir / "zidozedur.bmp", craft);
}

// The service record's rank insignia (one gold bar per rank) and medals
// (a ribbon over a disc, each in its own colours).
void write_service_pictures(const std::filesystem::path& dir) {
    // The array's order fixes the number of bars, so the names must stay in rising order of rank.
    const char* const ranks[5] = {"RANK_ENSIGN.PNG", "RANK_LIEUTENANT.PNG", "RANK_LT_COMMANDER.PNG",
                                  "RANK_COMMANDER.PNG", "RANK_MAJOR.PNG"};
    for (int r = 0; r < 5; ++r) {
        Canvas insignia(64, 32, 0x101828);
        insignia.frame(0, 0, 63, 31, 0x808890);
        // Bars are 11 pixels apart. Rank index r draws r + 1 of them, so the first name gets one
        // bar and the last five, the fifth spanning x 50 to 56 and still inside the frame at x 63.
        // A seventh bar would start at x 72, past the picture's edge.
        for (int bar = 0; bar <= r; ++bar) insignia.fill(6 + 11 * bar, 6, 12 + 11 * bar, 25, 0xe0b030);
        write_png(dir / ranks[r], insignia);
    }
    const struct {
        const char* file;
        uint32_t ribbon, disc;
    } medals[8] = {{"MEDAL_ORDER_OF_THE_UNIVERSE.PNG", 0x2040c0, 0xe0c040}, {"MEDAL_STAR_OF_MERIT.PNG", 0xc02020, 0xd0d0d0},
                   {"MEDAL_EYE_OF_ANDROMEDA.PNG", 0x20a060, 0xe0c040},     {"MEDAL_COMMANDERS_SHIELD.PNG", 0x6020a0, 0xc08040},
                   {"MEDAL_PLANETARY_SHIELD.PNG", 0x208090, 0xd0d0d0},     {"MEDAL_ORDER_OF_THE_WRAITH.PNG", 0x303030, 0xa0a0b0},
                   {"MEDAL_COMBAT_SHIELD.PNG", 0xa06020, 0xe0c040},        {"MEDAL_AWARD_FOR_GALLANTRY.PNG", 0xc0c020, 0xc08040}};
    // Ribbon and disc colours are given as pairs, because some discs share a colour: 0xe0c040
    // appears three times, each time under a different ribbon.
    for (const auto& m : medals) {
        Canvas medal(48, 64, 0);
        medal.fill(12, 0, 35, 27, m.ribbon);
        // The disc has radius 17 round (24, 45), so its top pixel is at row 28, just under the
        // ribbon that ends at row 27. The loop's box is slightly larger than the circle, which
        // reaches from x 7 to 41 and down to row 62; the corners outside it keep the canvas's
        // black.
        for (int y = 28; y < 64; ++y)
            for (int x = 6; x < 42; ++x)
                if ((x - 24) * (x - 24) + (y - 45) * (y - 45) <= 17 * 17) medal.set(x, y, m.disc);
        write_png(dir / m.file, medal);
    }
}

// A labelled button picture: plain dark, lit in the page's colour.
Canvas button_picture(int w, int h, const char* label, bool lit) {
    // Both the button files and demo_category_button take their pixels from here, so a change of
    // look reaches the saved picture and the expected pixels together. The far corner is w - 1 and
    // h - 1 because button corners are inclusive.
    Canvas b(w, h, 0);
    b.button(0, 0, w - 1, h - 1, lit ? kDemoPageFrame : 0x303030, label, false);
    return b;
}

// The picture goes out as BMP whatever the path's ending, so callers have to pass a .bmp name.
void write_button(const std::filesystem::path& path, int w, int h, const char* label, bool lit) {
    write_bmp(path, button_picture(w, h, label, lit));
}

// The TACTICAL computer: its pages with the four tabs, the loadout strip's
// pictures, the craft, category, roster, cargo and treatment buttons and
// the gauge.
void write_tactical_pictures(const std::filesystem::path& dir) {
    const std::pair<const char*, const char*> pages[] = {{"tac-on.bmp", "TACTICAL"}, {"tac-loa.bmp", "LOADOUT"},
                                                         {"tac-lau.bmp", "LAUNCH"},  {"tac-cre.bmp", "CREW"},
                                                         {"tac-med.bmp", "MEDIBAY"}};
    for (const auto& [file, title] : pages) {
        Canvas overlay(1024, 768, 0);
        overlay.text(title, 700, 440, 24, 0x55ff55);
        // The table's x2 is treated as the first column after the tab, hence the - 1: a tab that
        // starts at its neighbour's x2 touches it without overlapping. The tabs are drawn the same
        // on the five pages, and only the title tells the pages apart.
        for (const DemoTacticalTab& t : kDemoTacticalTabs)
            overlay.button(t.x1, 429, t.x2 - 1, 459, kDemoPageFrame, t.label, false);
        write_bmp(dir / file, overlay);
    }
    const char* const stores[6] = {"WEAPONS", "PROBES", "MINES", "CREW", "CARGO", "DRONES"};
    for (int i = 0; i < 6; ++i) {
        char name[16];
        // The index is part of the file name, so the order of the labels above is the order of the
        // strip's buttons; number 6 is taken by the picture drawn after this loop.
        std::snprintf(name, sizeof name, "tlob%d.bmp", i);
        write_button(dir / name, kDemoStripButtonWidth, kDemoStripHeight, stores[i], true);
    }
    Canvas kinds(kDemoStripWidth, kDemoStripHeight, 0);
    const char* const regions[5] = {"TP", "CARRIER", "FC", "SC", "OC"};
    // The division drops any remainder, so a strip width that is not a multiple of 5 leaves up to
    // four black columns at the right end rather than making one button wider.
    const int w5 = kDemoStripWidth / 5;
    for (int i = 0; i < 5; ++i) kinds.button(i * w5, 0, (i + 1) * w5 - 1, kDemoStripHeight - 1, kDemoStripColour, regions[i], false);
    write_bmp(dir / "tlob6.bmp", kinds);
    // Craft are numbered from 1 in both the file name and the label. The number is padded to two
    // digits and the state follows as one more: craft 3 lit is crabut031.bmp, craft 16 unlit
    // crabut160.bmp.
    for (int k = 1; k <= 16; ++k)
        for (int lit = 0; lit < 2; ++lit) {
            char name[20];
            std::snprintf(name, sizeof name, "crabut%02d%d.bmp", k, lit);
            write_button(dir / name, kDemoCraftButtonWidth, kDemoStripHeight, std::to_string(k).c_str(), lit);
        }
    for (int lit = 0; lit < 2; ++lit) {
        // The dash stands on a button of the same size as the numbered craft buttons, so it can
        // take the place of one of them without moving its neighbours.
        write_button(dir / ("none" + std::to_string(lit) + ".bmp"), kDemoCraftButtonWidth, kDemoStripHeight, "-", lit);
        write_button(dir / ("uldall" + std::to_string(lit) + ".bmp"), 100, 20, "UNLOAD ALL", lit);
        write_button(dir / ("jetall" + std::to_string(lit) + ".bmp"), 100, 20, "JETTISON", lit);
    }
    for (int c = 1; c <= 8; ++c)
        for (int lit = 0; lit < 2; ++lit) {
            char name[16];
            std::snprintf(name, sizeof name, "lxbut%d%d.bmp", c, lit);
            // File names count the categories from 1 while the label table counts from 0, hence c
            // - 1. demo_category_button takes the table's number, so its category 0 is the picture
            // in lxbut10.bmp and lxbut11.bmp.
            write_button(dir / name, kDemoCategoryButtonWidth, kDemoCategoryButtonHeight, kDemoItemCategories[c - 1], lit);
        }
    const char* const groups[9] = {"RECORD", "OFFICERS", "PILOTS", "ENGINEERS", "FLIGHT ENG.", "MEDICS",
                                   "MARINES", "GUESTS", "PRISONERS"};
    // The page number is the index into the group labels, and the second digit the state, so
    // ros30.bmp is the unlit ENGINEERS button.
    for (int p = 0; p < 9; ++p)
        for (int lit = 0; lit < 2; ++lit) {
            char name[16];
            std::snprintf(name, sizeof name, "ros%d%d.bmp", p, lit);
            write_button(dir / name, 110, 20, groups[p], lit);
        }
    const char* const treatments[4] = {"HEAL", "CLONE", "RELEASE", "CURE"};
    // Treatments are numbered from 0, unlike the craft and category buttons above, so tmb00.bmp is
    // the unlit HEAL button.
    for (int k = 0; k < 4; ++k)
        for (int lit = 0; lit < 2; ++lit) {
            char name[16];
            std::snprintf(name, sizeof name, "tmb%d%d.bmp", k, lit);
            write_button(dir / name, 90, 24, treatments[k], lit);
        }
    for (int lit = 0; lit < 2; ++lit) {
        Canvas strip(70, 3 * 23, 0);
        const char* const kinds3[3] = {"FC", "SC", "OC"};
        // The three rows are 23 pixels high and stacked without a gap: 0 to 22, 23 to 45 and 46 to
        // 68, which fills the 69-pixel strip exactly. The whole strip is either lit or unlit;
        // there is no picture with a single lit row.
        for (int i = 0; i < 3; ++i) strip.button(0, i * 23, 69, i * 23 + 22, lit ? kDemoPageFrame : 0x303030, kinds3[i], false);
        write_bmp(dir / ("lamenu" + std::to_string(lit) + ".bmp"), strip);
    }
    // The gauge ends before the figure beside it: LOGISTIX's bays print
    // theirs right-aligned in a cell from 98 pixels right of the gauge.
    // The fill, drawn 13 pixels in, stays inside the frame when full.
    Canvas frame(96, 16, 0);
    frame.frame(0, 0, 95, 15, kDemoPageFrame);
    write_bmp(dir / "slider05.bmp", frame);
    // With the fill starting 13 pixels in, its 78 columns reach column 90, short of the frame's
    // right edge at 95. Widening one of the two pictures means checking this sum again.
    Canvas fill(78, 8, 0x55ff55);
    write_bmp(dir / "slider06.bmp", fill);
}

// The ship computers' menu bar: one strip per row of the allowed-screen
// table, its entries 30 high below a 17-pixel head, normal and lit.
void write_menu_bar(const std::filesystem::path& dir) {
    for (int row = 0; row < 6; ++row) {
        const auto& entries = kDemoMenuBarRows[row];
        // The row's entries end at the first null or after eight. The bound is tested before the
        // entry, so a full row is not read past its end.
        int count = 0;
        while (count < 8 && entries[count]) ++count;
        for (int lit = 0; lit < 2; ++lit) {
            // The strip is as high as its entries need: three entries give 17 + 90 = 107 pixels.
            // open_menu_bar_entry repeats the 17 and the 30 when it works out where an entry lies,
            // so the layout has to change in both places.
            Canvas strip(kDemoMenuBarWidth, 17 + 30 * count, 0);
            // The head stays dark in the lit strip as well; only the entries below it change
            // colour.
            strip.fill(0, 0, kDemoMenuBarWidth - 1, 16, 0x303030);
            for (int e = 0; e < count; ++e)
                strip.button(0, 17 + 30 * e, kDemoMenuBarWidth - 1, 17 + 30 * e + 29, lit ? kDemoPageFrame : 0x303030,
                             entries[e], false);
            char name[16];
            // Two files belong to a row, the even number unlit and the odd one lit: row 0 gives
            // imenu0 and imenu1, row 5 gives imenu10 and imenu11.
            std::snprintf(name, sizeof name, "imenu%d.bmp", row * 2 + lit);
            write_bmp(dir / name, strip);
        }
    }
}

// A title across the top of an overlay page (black is clear).
void write_overlay(const std::filesystem::path& path, const char* title, int size = 36) {
    Canvas overlay(1024, 768, 0);
    // The size goes into both the measuring and the drawing, so a smaller title such as the
    // roster's 22 is still centred.
    overlay.text(title, (1024 - Canvas::text_width(title, size)) / 2, 56, size, 0x55ff55);
    write_bmp(path, overlay);
}

// The profile screens: their titles, the plain row button, the store
// screen's label box and the yes/no prompt.
void write_profile_pictures(const std::filesystem::path& dir) {
    write_overlay(dir / "srs0.bmp", "PILOT PROFILES");
    write_overlay(dir / "srs1.bmp", "STORE GAME");
    Canvas plain(360, 36, 0);
    plain.fill(0, 0, 359, 35, kDemoProfileButton);
    // Fill and frame use the same corners, so the frame has to come second or the fill would cover
    // it.
    plain.frame(0, 0, 359, 35, lighter(kDemoProfileButton));
    write_bmp(dir / "blnkbut.bmp", plain);
    Canvas box(300, 120, 0x0c141c);
    box.frame(0, 0, 299, 119, kDemoPageFrame);
    box.text("LABEL", 20, 48, 16, 0x55ff55);
    // The label's field, which the typed letters stand on.
    box.fill(84, 46, 294, 68, kDemoLabelField);
    // As with the row button above, the edge follows the fill it surrounds. Both take their colour
    // from kDemoLabelField, so the field and its edge change together.
    box.frame(84, 46, 294, 68, lighter(kDemoLabelField));
    write_bmp(dir / "ros-sa.bmp", box);
    Canvas prompt(360, 160, 0x0c141c);
    prompt.frame(0, 0, 359, 159, kDemoPageFrame);
    prompt.frame(2, 2, 357, 157, kDemoPageFrame);
    const char* question = "ARE YOU SURE?";
    prompt.text(question, (360 - Canvas::text_width(question, 20)) / 2, 12, 20, 0x55ff55);
    write_bmp(dir / "prompt.bmp", prompt);
}

// The roster: its title, the nine page buttons (normal and highlighted) and
// the crew portraits, each a plain face on its own colour.
void write_roster_pictures(const std::filesystem::path& dir) {
    // Smaller than the other titles: the commander's record and medals take
    // their headings at y 85, right under it.
    write_overlay(dir / "ros-on.bmp", "ROSTER", 22);
    const char* const pages[9] = {"RECORD", "OFFICERS", "PILOTS", "SYSTEMS", "FLIGHT", "MEDICS", "MARINES",
                                  "GUESTS", "PRISONERS"};
    for (int p = 0; p < 9; ++p)
        for (int state = 0; state < 2; ++state) {
            // The canvas is cleared to black and then covered by the button from (0, 0) to (119,
            // 19). The first digit of the name is the page and the second the state, so ros21.bmp
            // is the highlighted PILOTS button.
            Canvas button(120, 20, 0);
            button.button(0, 0, 119, 19, state ? kDemoPageFrame : 0x303030, pages[p], false);
            write_bmp(dir / ("ros" + std::to_string(p) + std::to_string(state) + ".bmp"), button);
        }
    // The head and shoulders are the same in each portrait, so the background colour is what tells
    // two people apart on the screen. The shapes' coordinates are fixed numbers, and a change of
    // the portrait's size does not move them.
    auto face = [&](const std::string& file, uint32_t colour) {
        Canvas picture(kDemoPortraitWidth, kDemoPortraitHeight, colour);
        picture.fill(30, 20, 69, 69, 0xd8b090);   // head
        picture.fill(20, 80, 79, 119, 0x506070);  // shoulders
        write_bmp(dir / file, picture);
    };
    face("mcmdr_TERRAN.bmp", 0x603010);
    face("fcmdr_TERRAN.bmp", 0x601030);
    const char* const officers[8] = {"ce", "flo", "cmo", "no", "co", "mo", "re", "to"};
    // Each officer's background adds 0x10 to the red byte: 0x203060 for the first, 0x903060 for
    // the eighth. The steps stay within that byte, so green and blue are the same for the eight.
    for (int i = 0; i < 8; ++i) face(std::string("officer_") + officers[i] + ".bmp", 0x203060 + 0x100000 * uint32_t(i));
    // The pilots' step goes into the blue byte, from 0x205020 to 0x205090, which keeps their green
    // backgrounds apart from the officers'. The call sign is part of the file name, so renaming
    // one in kDemoCallSigns renames its picture.
    for (int p = 0; p < 8; ++p) face(std::string("pilot_") + kDemoCallSigns[p] + ".bmp", 0x205020 + 0x10 * uint32_t(p));
}

}  // namespace

// Adds the texts to the caller's writer and hands the same writer back, so that further calls can
// be chained. Plain texts go in through entry(); value lists and the labels that end in a blank go
// in through quoted().
LanguageWriter& add_demo_front_end_texts(LanguageWriter& language) {
    // The start screen's status lines.
    language.entry("RESTORING_GAME", "Restoring game");
    language.entry("PLEASE WAIT", "Please wait");
    // The mission console's page texts, the gear page's headings and
    // NAVITRON's damage warnings.
    language.entry("MISCON_SCENARIOS1", "MORE SCENARIOS")
        .entry("MISCON_SCENARIOS2", "NO SCENARIOS FOUND")
        .entry("MISCON_SCENARIOS3", "Scenario file not found:")
        .entry("MISCON_SCENARIOS4", "No description in")
        .entry("MISCON_SCENARIOS5", "Untitled scenario");
    const char* const gear[] = {"STANDARD", "PRIMARY", "SECONDARY", "AUXILIARY", "ARMOR", "AMMO"};
    // The keys count from 1 and the array from 0, so STANDARD becomes ROSTER_GEAR1 and AMMO
    // ROSTER_GEAR6. The loop's 6 has to follow the array's length.
    for (int i = 0; i < 6; ++i) language.entry("ROSTER_GEAR" + std::to_string(i + 1), gear[i]);
    language.entry("NAVITRON_WARNING1", "NAVITRON DAMAGED:").entry("NAVITRON_WARNING2", "MAP MAY BE INACCURATE");
    // The options: row labels, then the value lists (labels in apostrophes).
    const std::pair<const char*, const char*> rows[] = {
        {"CONFIG_SOUND", "SOUND EFFECTS"},           {"CONFIG_MUSIC", "MUSIC"},
        {"CONFIG_SOUNDFXVOLUME", "EFFECTS VOLUME"},  {"CONFIG_MUSICVOLUME", "MUSIC VOLUME"},
        {"CONFIG_COMMSCHATTER", "COMMS CHATTER"},    {"CONFIG_NPCCRAFTGUNSOUNDS", "CRAFT GUN SOUNDS"},
        {"CONFIG_RESOLUTION", "RESOLUTION"},         {"CONFIG_TEXTUREFILTERING", "TEXTURE FILTERING"},
        {"CONFIG_LIGHTINGQUALITY", "LIGHTING"},      {"CONFIG_FSAA", "ANTI-ALIASING"},
        {"CONFIG_HYPERSPACEFX", "HYPERSPACE EFFECTS"}, {"CONFIG_HDR", "HDR LIGHTING"},
        {"CONFIG_EXTPLANETCLOUDMAP", "PLANET CLOUDS"}, {"CONFIG_TERRAINVISIBILITY", "TERRAIN RANGE"},
        {"CONFIG_TERRAINLIGHTINGQUALITY", "TERRAIN LIGHTING"}, {"CONFIG_PTECLOUDPLANE", "CLOUD LAYER"},
        {"CONFIG_PTECLOUDQUALITY", "CLOUD QUALITY"}, {"CONFIG_WATERQUALITY", "WATER QUALITY"},
        {"CONFIG_WATERREFLECTION", "REFLECTIONS"},   {"CONFIG_WEATHERQUALITY", "WEATHER"},
        {"CONFIG_GROUNDAVOIDASSIST", "GROUND ASSIST"}, {"CONFIG_HLENEMYCOMBATTACTICS", "HARD ENEMIES"},
        {"CONFIG_CONTROLLER", "CONTROLLER"},         {"CONFIG_DEFAULTROLLYAW", "ROLL WITH STICK"},
        {"CONFIG_MOUSEINVERTY", "INVERT MOUSE"},     {"CONFIG_THROTTLE", "THROTTLE"},
        {"CONFIG_JOYSTICKROLLYAW", "SWAP ROLL AND YAW"}, {"CONFIG_PRIMARYHATMODE", "HAT MODE"},
        {"CONFIG_FIRE_GUN", "FIRE GUN"},             {"CONFIG_FIRE_MISSILE", "FIRE MISSILE"},
        {"CONFIG_NEAREST_TARGET", "NEAREST TARGET"}, {"CONFIG_CLOSEST_ATTACKER", "CLOSEST ATTACKER"},
        {"CONFIG_CLOSEST_TARGET", "CLOSEST TARGET"}, {"CONFIG_TARGET_ATTACKER", "TARGET ATTACKER"},
        {"CONFIG_PREV_TARGET", "PREVIOUS TARGET"},   {"CONFIG_NEXT_TARGET", "NEXT TARGET"},
        {"CONFIG_WEAPON_CYCLE", "NEXT WEAPON"},      {"CONFIG_INCREASE_THRUST", "MORE THRUST"},
        {"CONFIG_DECREASE_THRUST", "LESS THRUST"},   {"CONFIG_HYPERJUMP", "HYPERJUMP"},
        {"CONFIG_MISSILE_JAMMER", "MISSILE JAMMER"}};
    for (const auto& [key, text] : rows) language.entry(key, text);
    const std::pair<const char*, const char*> lists[] = {
        {"CONFIG_SET_OPT1", "'OFF' 'ON'"},
        {"CONFIG_SET_OPT2", "'MODE 1' 'MODE 2'"},
        {"CONFIG_SET_OPT3", "'LOW' 'MEDIUM' 'HIGH'"},
        {"CONFIG_SET_OPT4", "'LOW' 'MEDIUM' 'HIGH'"},
        {"CONFIG_SET_OPT5", "'OFF' 'LOW' 'MEDIUM' 'HIGH'"},
        {"CONFIG_SET_OPT6", "'MIN' 'LOW' 'MEDIUM' 'HIGH' 'MAX'"},
        {"CONFIG_SET_OPT7", "'OFF' 'LOW' 'MEDIUM' 'HIGH'"},
        {"CONFIG_CONTROLLER_OPT", "'NONE' 'JOYSTICK' 'MOUSE' 'GAMEPAD' 'XBOX 360 PAD'"}};
    // Each list is a single text, and the apostrophes mark where a label begins and ends, as
    // labels such as 'MODE 1' or 'XBOX 360 PAD' have blanks of their own.
    for (const auto& [key, text] : lists) language.quoted(key, text);
    // The pilot creation screen: row labels and loadout names. A label ends
    // where its value begins, so the label carries its own separator, quoted
    // to keep its closing blank.
    const std::pair<const char*, const char*> pilot[] = {
        {"ROSTER_PLAYERNAME", "PILOT NAME: "}, {"FE_GAME_SEX", "SEX: "},           {"FE_GAME_RACE", "RACE: "},
        {"FE_GAME_CASTE", "CASTE: "},          {"FE_GAME_CAREER", "CAREER: "},     {"FE_GAME_REGION", "START REGION: "},
        {"FE_GAME_BASE", "BASE: "},            {"ROSTER_MZONE", "ZONE: "},         {"FE_GAME_ACLASS", "CRAFT CLASS: "},
        {"FE_GAME_ATYPE", "CRAFT TYPE: "},     {"FE_GAME_ALOADOUT", "LOADOUT: "},  {"FE_GAME_D", "STANDARD"},
        {"FE_GAME_NONAME", "A PILOT NEEDS A NAME"}, {"FE_GAME_NOBASE", "NO BASE TAKES THIS PILOT"},
        {"FE_GAME_NOCRAFT", "NO CRAFT OF THIS TYPE"}};
    for (const auto& [key, text] : pilot) language.quoted(key, text);
    // These ten keys continue the FE_GAME_ names above with a bare number, from FE_GAME_1 for
    // LOADOUT 1 to FE_GAME_10 for LOADOUT 10; the standard loadout has the letter D instead.
    for (int i = 1; i <= 10; ++i)
        language.entry("FE_GAME_" + std::to_string(i), "LOADOUT " + std::to_string(i));
    // The ship computers: the condition line and the TACTICAL pages.
    const std::pair<const char*, const char*> computers[] = {
        {"LOGISTIX_CONDITION", "CONDITION"},        {"LOGISTIX_REPAIRENDTIME", "REPAIRS END"},
        {"LOGISTIX_FINANCES", "FINANCES"},          {"LOGISTIX_REPAIRSTAT19", "IS NOT IN THE CARRIER"},
        {"TRADCOM_MSG1", "NOTHING TO UNLOAD"},      {"TRADCOM_MSG2", "NO ROOM LEFT"},
        {"TRADCOM_MSG3", "NOTHING ABOARD"},         {"TRADCOM_MSG4", "NOT EVERYTHING FITTED BACK"},
        {"TRADCOM_MSG5", "ALL UNLOADED"},           {"TRADCOM_MSG6", "NO ROOM IN THE UNIT"},
        {"TRADCOM_MSG7", "NOT EVERYTHING FITTED BACK"},
        {"TACTICAL_INSTOCK", "IN STOCK"},           {"TACTICAL_LOADED", "LOADED"},
        {"TACTICAL_WEAPONSLOT", "WEAPON SLOTS"},    {"TACTICAL_UNITDESTROYED", "IS DESTROYED"},
        {"TACTICAL_REPLACEFC", "REPLACE IT FROM THE SPARES"}, {"TACTICAL_NOFCBAY", "NO FIGHTER BAY IS FREE"},
        {"TACTICAL_NOSPAREUNIT", "NO SPARE UNIT IN STOCK"}, {"TACTICAL_CREWEJECTED", "CREW EJECTED"},
        {"TACTICAL_RECOVERPOD", "RECOVER THE ESCAPE POD"}, {"TACTICAL_REPLACESC", "REPLACE IT FROM THE SPARES"},
        {"TACTICAL_SCBAYDAMAGED", "THE SHUTTLE BAY IS DAMAGED"},
        {"TACTICAL_SCBAYDESTROYED", "THE SHUTTLE BAY IS DESTROYED"},
        {"TACTICAL_USEINVENTORY", "USE ONE FROM THE INVENTORY"}, {"TACTICAL_ITEM", "ITEM"},
        {"TACTICAL_CARGOBAY", "CARGO BAY"},         {"TACTICAL_CRAFTLOADED", "ATV LOADED"},
        {"TACTICAL_DRONELOADED", "DRONE LOADED"},   {"TACTICAL_AVAILABLE", "AVAILABLE"},
        {"TACTICAL_UNLOADED", "UNLOADED"},          {"TACTICAL_DEPLOYED", "DEPLOYED"},
        {"TACTICAL_LOADEDINSC", "LOADED IN SHUTTLE"}, {"TACTICAL_QUANTITY", "QUANTITY"},
        {"TACTICAL_NOCARGO", "NO CARGO"},           {"TACTICAL_DESTROYED", "DESTROYED"},
        {"TACTICAL_UNAVAILABLE", "UNAVAILABLE"},    {"TACTICAL_STATUS", "STATUS"},
        {"TACTICAL_LEVEL", "LEVEL"},                {"TACTICAL_ASSIGNMENT", "ASSIGNMENT"},
        {"TACTICAL_LOCATION", "LOCATION"},          {"TACTICAL_INVENTORY", "INVENTORY"},
        {"TACTICAL_FLIGHTSTATUS", "FLIGHT STATUS"}, {"TACTICAL_OPERATIONAVG", "OPERATION AVERAGE"},
        {"TACTICAL_REACTORCHG", "REACTOR CHARGE"},  {"TACTICAL_CREWFE", "FLIGHT ENGINEERS"},
        {"TACTICAL_CREWSTAT1", "NAME"},             {"TACTICAL_CREWSTAT2", "FACTOR"},
        {"TACTICAL_CREWSTAT3", "LIFE"},             {"TACTICAL_CREWSTAT4", "FATIGUE"},
        {"TACTICAL_CREWSTAT5", "FACTOR"},           {"TACTICAL_CREWSTAT6", "CONDITION"},
        {"TACTICAL_CREWSTAT7", "STATUS"},           {"TACTICAL_CREWSTAT8", "MISSION"},
        {"TACTICAL_AUTOARM", "AUTO ARM"},           {"TACTICAL_AUTOARMON", "ON"},
        {"TACTICAL_AUTOARMOFF", "OFF"},             {"TACTICAL_PILOT", "PILOT"},
        {"TACTICAL_COPILOT", "COPILOT"},            {"TACTICAL_VACANT", "VACANT"},
        {"TACTICAL_CMDR", "COMMANDER"},             {"TACTICAL_TOTALCREW", "CREW ABOARD"},
        {"TACTICAL_TOTALMISSILES", "MISSILES"},     {"TACTICAL_COMBATPILOTS", "COMBAT PILOTS"},
        {"TACTICAL_PILOTDEAD", "DEAD"},             {"TACTICAL_PILOTCLONING", "CLONING"},
        {"TACTICAL_MO1", "THE MEDICAL OFFICER IS ON DUTY"},
        {"TACTICAL_MO2", "THE MEDICAL OFFICER IS NOT ON DUTY"}, {"TACTICAL_MEDIBAY", "THE SICK BAY IS EMPTY"}};
    for (const auto& [key, text] : computers) language.entry(key, text);
    // LOGISTIX, TRADCOM, NAVITRON and COMMLINK.
    const std::pair<const char*, const char*> more_computers[] = {
        {"LOGISTIX_POWERCHG", "POWER CHARGE"},      {"LOGISTIX_WEAPONSLOAD", "WEAPONS LOADED"},
        {"LOGISTIX_CRAFTDEPLOYED", " IS DEPLOYED"}, {"LOGISTIX_CRAFTDESTROYED", " IS DESTROYED"},
        {"LOGISTIX_CLEARRADIATION", "CLEAR THE RADIATION"}, {"LOGISTIX_SEASSIGNMENTS", "ENGINEER ASSIGNMENTS"},
        {"LOGISTIX_SEAVAILABLE", "AVAILABLE"},      {"LOGISTIX_SELOCATION", "AT"},
        {"LOGISTIX_SECLEARRADIATION", "DECONTAMINATING"}, {"LOGISTIX_REPAIRSTAT1", "ENGINEERS CHANGED"},
        {"LOGISTIX_REPAIRSTAT2", "REPAIR ENDS"},    {"LOGISTIX_REPAIRSTAT3", "INTEGRITY"},
        {"LOGISTIX_REPAIRSTAT4", "PROGRESS"},       {"LOGISTIX_REPAIRSTAT5", "ENGINEERS ON IT"},
        {"LOGISTIX_REPAIRSTAT6", "ENGINEERS FREE"}, {"LOGISTIX_REPAIRSTAT7", "SCHEDULE"},
        {"LOGISTIX_REPAIRSTAT8", "UNSCHEDULED"},    {"LOGISTIX_REPAIRSTAT9", "SCHEDULED"},
        {"LOGISTIX_REPAIRSTAT10", "NO UNIT TO REPLACE"}, {"LOGISTIX_REPAIRSTAT11", "NO PARTS NEEDED"},
        {"LOGISTIX_REPAIRSTAT12", "REPLACEMENT TIME:"}, {"LOGISTIX_REPAIRSTAT13", "REPLACEMENT COST:"},
        {"LOGISTIX_REPAIRSTAT14", "NO UNIT AT THE MARKET"}, {"LOGISTIX_REPAIRSTAT15", "DESTROYED: REPLACE IT"},
        {"LOGISTIX_REPAIRSTAT16", "NO PARTS AT THE MARKET"}, {"LOGISTIX_REPAIRSTAT17", "REPAIR TO"},
        {"LOGISTIX_REPAIRSTAT18", "COST:"},         {"LOGISTIX_CRAFTNOTONBOARD", "IS NOT ON BOARD"},
        {"LOGISTIX_CARGOPOD", "CARGO POD"},         {"LOGISTIX_CARGO1", "LOADED"},
        {"LOGISTIX_CARGO2", "IN THE POD"},          {"LOGISTIX_POWERLVLS", "POWER"},
        {"LOGISTIX_POWERLVL1", "REACTOR RATING"},   {"LOGISTIX_POWERLVL2", "REACTOR OUTPUT"},
        {"LOGISTIX_POWERLVL3", "AUXILIARY RATING"}, {"LOGISTIX_POWERLVL4", "AUXILIARY OUTPUT"},
        {"LOGISTIX_POWERLVL5", "TOTAL OUTPUT"},     {"LOGISTIX_POWERLVL6", "MAXIMUM DEMAND"},
        {"LOGISTIX_POWERLVL7", "MINIMUM DEMAND"},   {"LOGISTIX_POWERLVL8", "ALLOCATED"},
        {"LOGISTIX_POWERLVL9", "FREE"},             {"LOGISTIX_MINERALLVLS", "FUEL MINERALS"},
        {"PAPI_SCHEDULED", "SCHEDULED"},            {"PAPI_SUSPENDED", "SUSPENDED"},
        {"PAPI_UNSCHEDULED", "UNSCHEDULED"},
        {"TRADCOM_MSG8", "NOT ENOUGH CREDITS TO HIRE"}, {"TRADCOM_MSG9", "NOT ENOUGH CREDITS"},
        {"TRADCOM_MSG10", "NO QUARTERS FREE"},      {"TRADCOM_MSG11", "NO ROOM FOR IT"},
        {"TRADCOM_MSG12", "NOBODY TO HIRE"},        {"TRADCOM_MSG13", "OUT OF STOCK"},
        {"TRADCOM_MSG14", "CREW ARE NOT SOLD"},     {"TRADCOM_MSG15", "NOTHING TO SELL"},
        {"TRADCOM_IDESCRIPTION", "DESCRIPTION"},    {"TRADCOM_IPRICE", "PRICE"},
        {"TRADCOM_CURRENT", "CURRENT"},             {"TRADCOM_PERSONNEL", "PERSONNEL"},
        {"TRADCOM_IQTY", "QTY"},                    {"TRADCOM_STATION", "STATION"},
        {"TRADCOM_CREWTYPE", "CREW"},               {"TRADCOM_IITEM", "ITEM"},
        {"TRADCOM_CREWHIREFEE", "FEE"},             {"TRADCOM_ITEMPRICE", "SELL/BUY"},
        {"TRADCOM_CREWASSIGNMENT", "QUARTERS"},     {"TRADCOM_ISTORAGELOC", "STORED IN"},
        {"TRADCOM_CBAY1", "CARGO BAY 1"},           {"TRADCOM_CBAY2", "CARGO BAY 2"},
        {"TRADCOM_WBAY1", "WEAPON BAY 1"},          {"TRADCOM_WBAY2", "WEAPON BAY 2"},
        {"TRADCOM_CREWQTRS", "CREW QUARTERS"},      {"TRADCOM_FCBAY", "FIGHTER BAY"},
        {"TRADCOM_SCBAY", "SHUTTLE BAY"},           {"TRADCOM_FTANK", "FUEL TANK"},
        {"TRADCOM_IDISP", "VOLUME"},                {"TRADCOM_ITECH", "TECH"},
        {"TRADCOM_ISYSTEM", "SYSTEM"},              {"TRADCOM_PLANET", "PLANET"},
        {"TRADCOM_TYPE", "TYPE"},                   {"TRADCOM_BIOLOGICAL", "BIOLOGICAL"},
        {"TRADCOM_GAS", "GAS"},                     {"TRADCOM_MINERAL", "MINERAL"},
        {"TRADCOM_WATER", "WATER"},                 {"TRADCOM_UNKNOWN", "UNKNOWN"},
        {"TRADCOM_WEATHER", "WEATHER"},             {"TRADCOM_CALM", "CALM"},
        {"TRADCOM_MODERATE", "MODERATE"},           {"TRADCOM_VIOLENT", "VIOLENT"},
        {"TRADCOM_TEMPERATURE", "TEMPERATURE"},     {"TRADCOM_COLD", "COLD"},
        {"TRADCOM_HOT", "HOT"},                     {"TRADCOM_TEMPERATE", "TEMPERATE"},
        {"TRADCOM_MOONS", "MOONS"},                 {"TRADCOM_LIFEFORMS", "LIFEFORMS"},
        {"TRADCOM_MINERALS", "MINERALS"},           {"TRADCOM_SYSTEM", "SYSTEM"},
        {"TRADCOM_SPECIES", "SPECIES"},             {"TRADCOM_ALLIANCE", "ALLIANCE"},
        {"TRADCOM_LOCATION", "LOCATION"},           {"TRADCOM_PLANETS", "PLANETS"},
        {"TRADCOM_SSTATIONS", "STAR STATIONS"},     {"TRADCOM_SBASES", "STAR BASES"},
        {"TRADCOM_SSTATION", "STAR STATION"},       {"TRADCOM_SBASE", "STAR BASE"},
        {"TRADCOM_TECHLVL", "TECH LEVEL"},          {"TRADCOM_CLASSLVL", "CLASS"},
        {"TRADCOM_INFLVL", "INFLATION"},            {"TRADCOM_SECLVL", "SECURITY"},
        {"TRADCOM_LEGAL", "LEGAL"},                 {"TRADCOM_ILLEGAL", "ILLEGAL"},
        {"TRADCOM_VIOLATION", "Contraband confiscated by customs"},
        {"NAVITRON_LOCATION", "LOCATION"},          {"NAVITRON_UNCHARTED", "UNCHARTED SPACE"},
        {"NAVITRON_WARNING1", "NAVITRON DAMAGED"},  {"NAVITRON_WARNING2", "DESTINATIONS MAY BE WRONG"},
        {"NAVITRON_WARNING3", "NAVITRON DESTROYED"},
        {"COMMLINK_MALFUNCTION", "COMMLINK MALFUNCTION"}, {"COMMLINK_DELETELOG1", "THE LOG IS FULL. DELETE IT?"},
        {"COMMLINK_DELETELOG2", "DELETE THE LOG?"}, {"COMMLINK_YES", "YES"},
        {"COMMLINK_NO", "NO"},                      {"COMMLINK_INVALIDARG", "COMMLINK: invalid command"},
        {"COMMLINK_DATETIME", "DATE"},              {"COMMLINK_FROM", "FROM"},
        {"COMMLINK_COMMANDCENTER", "COMMAND CENTER"}, {"COMMLINK_TO", "TO"},
        {"COMMLINK_LASTLOCATION", "LAST LOCATION"}, {"COMMLINK_REQUISITIONS", "REQUISITIONS"},
        {"COMMLINK_EP", "CAREER POINTS"},           {"COMMLINK_CK", "COMBAT KILLS"},
        {"COMMLINK_VIOLATIONS", "VIOLATIONS"},      {"COMMLINK_SUBJECT", "SUBJECT"},
        {"COMMLINK_STATUSKIA", "KILLED IN ACTION"}, {"COMMLINK_STATUSMIA", "MISSING IN ACTION"},
        {"COMMLINK_INTELKIA", "The officer was killed in action."},
        {"COMMLINK_INTELMIA", "The officer is missing in action."},
        {"COMMLINK_PLAYERKIA", "You were killed in action."},
        {"COMMLINK_SCENARIOEND1", "SCENARIO COMPLETE"}, {"COMMLINK_SCENARIOEND2", "The scenario has ended."},
        {"COMMLINK_SCENARIOEND3", "RETIRED"},       {"COMMLINK_ROEVIOLATION", "RULES OF ENGAGEMENT"},
        {"COMMLINK_ROEVIOLATION1", "You broke the rules of engagement."},
        {"COMMLINK_ROEVIOLATION2", "Report to the court-martial."},
        {"COMMLINK_ROEVIOLATION3", "Civilian craft were fired upon."}, {"COMMLINK_ROEVIOLATION4", "Friendly craft were fired upon."}, {"COMMLINK_ROEVIOLATION5", "Contraband was carried."},
        {"COMMLINK_ROEVIOLATION6", "Orders were disobeyed."}, {"COMMLINK_ROEVIOLATION7", "Await the verdict."},
        {"COMMLINK_CMARESULTS", "COURT-MARTIAL"},   {"COMMLINK_CMARESULTS1", "The court finds you guilty."},
        {"COMMLINK_CMARESULTS2", "You are incarcerated."}, {"COMMLINK_CMARESULTS3", "Your command is revoked."},
        {"COMMLINK_CMARESULTS4", "Your crew is reassigned."},               {"COMMLINK_CMARESULTS5", "Dismissed."},
        {"COMMLINK_RESULTS", "COURT-MARTIAL"},      {"COMMLINK_CMARESULTS6", "The court finds you not guilty."},
        {"COMMLINK_CMARESULTS7", "Return to duty."}, {"COMMLINK_CMARESULTS8", "Your record is cleared."},
        {"COMMLINK_CMARESULTS9", "Your command is restored."},               {"COMMLINK_CMARESULTS10", "Your crew awaits you."},
        {"COMMLINK_CMARESULTS11", "Good hunting."},              {"COMMLINK_CMARESULTS12", "Dismissed."},
        {"COMMLINK_LOGPLAYERKIA", "Killed in action"}, {"COMMLINK_LOGPLAYERMIA", "Missing in action"},
        {"COMMLINK_LOGPLAYERRET", "Retired"},       {"COMMLINK_LOGPLAYERCMO", "Ordered to a court-martial"},
        {"COMMLINK_LOGPLAYERCMAG", "Found guilty by the court-martial"},
        {"COMMLINK_LOGPLAYERCMAI", "Acquitted by the court-martial"}};
    for (const auto& [key, text] : more_computers) language.entry(key, text);
    // The profile screens and the roster.
    const std::pair<const char*, const char*> roster[] = {
        {"ROSTER_NEWPROFILE", "NEW PROFILE"},       {"ROSTER_STATISTICS", "SERVICE RECORD"},
        {"ROSTER_MEDALS", "MEDALS"},                {"ROSTER_CREWSTATS", "CREW"},
        {"ROSTER_CMDPERSONNEL", "OFFICERS"},        {"ROSTER_CREWTOTAL", "TOTAL"},
        {"ROSTER_WHERE1", "DOCKED AT"},             {"ROSTER_WHERE2", "IN"},
        {"ROSTER_WHERE3", "SPACE"},                 {"ROSTER_INSTANTACTION", "INSTANT ACTION"},
        {"ROSTER_LOGMSG1", "Reported for duty"},    {"ROSTER_LOGMSG2", "Reported for duty aboard"}};
    for (const auto& [key, text] : roster) language.entry(key, text);
    return language;
}

// The other ship computers' pictures: LOGISTIX, TRADCOM, NAVITRON and
// COMMLINK pages with their tabs, their buttons and the galaxy map.
// The title stands at the right, at y 440, or at y 645 on a page whose lists
// fill the right column from y 175 to 535 (LOGISTIX's systems, cargo, power).
void write_computer_page(const std::filesystem::path& path, const char* title,
                         std::initializer_list<DemoComputerTab> tabs, int title_y = 440) {
    Canvas overlay(1024, 768, 0);
    // Titles start at x 700 and are not centred, so a long one grows to the right only. The caller
    // picks the row because the lists of some pages would otherwise run through the title.
    overlay.text(title, 700, title_y, 24, 0x55ff55);
    // Tabs carry their full rectangle, and x2 and y2 are used as they stand, as inclusive corners;
    // the TACTICAL tabs, in contrast, have one taken off their x2.
    for (const DemoComputerTab& t : tabs) overlay.button(t.x1, t.y1, t.x2, t.y2, kDemoPageFrame, t.label, false);
    write_bmp(path, overlay);
}

void write_computer_pictures(const std::filesystem::path& dir) {
    // The two pictures are the same but for the name, as both get the LOGISTIX title at the
    // default height and the same three tabs.
    for (const auto& [file, title] : {std::pair{"lx-on.bmp", "LOGISTIX"}, std::pair{"lx-on2.bmp", "LOGISTIX"}})
        write_computer_page(dir / file, title, {kDemoLogistixTabs[0], kDemoLogistixTabs[1], kDemoLogistixTabs[2]});
    // These pages pass 645 as the title's row, which puts the title below lists that end at y 535;
    // the default 440 would lie in the middle of them.
    for (const auto& [file, title] :
         {std::pair{"lx-cra.bmp", "SYSTEMS"}, std::pair{"lx-car.bmp", "CARGO"}, std::pair{"lx-pow.bmp", "POWER"}})
        write_computer_page(dir / file, title, {kDemoLogistixTabs[0], kDemoLogistixTabs[1], kDemoLogistixTabs[2]}, 645);
    for (const auto& [file, title] : {std::pair{"tra-trad.bmp", "TRADCOM"}, std::pair{"tra-info.bmp", "INFORMATION"}})
        write_computer_page(dir / file, title, {kDemoTradcomTabs[0], kDemoTradcomTabs[1]});
    for (const auto& [file, title] : {std::pair{"com-log.bmp", "COMMLINK"}, std::pair{"com-sta.bmp", "SERVICE RECORD"},
                                      std::pair{"com-clr.bmp", "CLEAR LOG"}, std::pair{"com-dead.bmp", "COMMAND CENTER"}})
        write_computer_page(dir / file, title, {kDemoCommlinkTabs[0], kDemoCommlinkTabs[1], kDemoCommlinkTabs[2]});
    // The empty list means that no tabs are drawn, so this overlay holds nothing but its title.
    write_computer_page(dir / "navitron.bmp", "NAVITRON", {});
    Canvas galaxy(kDemoGalaxyWidth, kDemoGalaxyHeight, 0x050a14);
    // The specks come from multiplying the index by two large numbers and wrapping at the map's
    // size, so the sky looks scattered yet is the same in each run. The largest product, 399 x
    // 104729, is about 42 million and fits an int.
    for (int i = 0; i < 400; ++i) galaxy.set((i * 7919) % kDemoGalaxyWidth, (i * 104729) % kDemoGalaxyHeight, 0x808080);
    // The systems are drawn after the specks, so that no grey dot lands on a mark or a name. A
    // mark is 7 x 7 pixels centred on the system's position, and the name starts 8 pixels to the
    // right of that position.
    for (const DemoStarSystem& s : kDemoStarSystems) {
        galaxy.fill(s.x - 3, s.y - 3, s.x + 3, s.y + 3, kDemoStarMark);
        galaxy.text(s.name, s.x + 8, s.y - 8, 14, kDemoStarMark);
    }
    write_bmp(dir / "galaxy.bmp", galaxy);

    const char* const groups[4] = {"CARRIER", "FC", "SC", "OC"};
    Canvas panel(kDemoGroupPanelWidth, kDemoStripHeight, 0);
    // The multiplication comes before the division, so rounding is spread over the four buttons
    // and the last one ends exactly at the panel's right edge. With a width of 202 the buttons
    // would start at 0, 50, 101 and 151 and end at 201.
    for (int g = 0; g < 4; ++g)
        panel.button(g * kDemoGroupPanelWidth / 4, 0, (g + 1) * kDemoGroupPanelWidth / 4 - 1, kDemoStripHeight - 1,
                     kDemoStripColour, groups[g], false);
    write_bmp(dir / "lx-but.bmp", panel);
    // Decks count from 1 in the file name and on the label, and each has only a lit picture.
    for (int d = 1; d <= 4; ++d)
        write_button(dir / ("lx-deck" + std::to_string(d) + ".bmp"), kDemoDeckButtonWidth, kDemoStripHeight, ("DECK " + std::to_string(d)).c_str(), true);
    // Three pictures of the arrow pairs 4 and 5 get strip-high buttons in place of the 16 x 16
    // arrows, under the same names and with the same meaning: ar41 is left highlighted, ar50 right
    // normal and ar51 right highlighted. ar40.bmp is not written here and keeps its arrow.
    for (const auto& [file, label, lit] : {std::tuple{"ar41.bmp", "<", true}, std::tuple{"ar51.bmp", ">", true},
                                           std::tuple{"ar50.bmp", ">", false}})
        write_button(dir / file, 16, kDemoStripHeight, label, lit);
    const char* const panels[5] = {"REPLACE", "REPAIR", "MODULES", "REPLACE NOW", "REPAIR NOW"};
    // The first digit is the panel and the second the state: lxcbut30.bmp is the unlit REPLACE
    // NOW, lxcbut41.bmp the lit REPAIR NOW.
    for (int i = 0; i < 5; ++i)
        for (int lit = 0; lit < 2; ++lit) {
            char name[20];
            std::snprintf(name, sizeof name, "lxcbut%d%d.bmp", i, lit);
            write_button(dir / name, 120, 18, panels[i], lit);
        }
    write_button(dir / "lxcrb0.bmp", 120, 24, "SERVICE CRAFT", true);
    write_button(dir / "lxcrb1.bmp", 128, 46, "CRAFT", true);
    const char* const actions[4] = {"-", "ALL", "EMPTY", "UNLOAD"};
    for (int i = 0; i < 4; ++i) write_button(dir / ("lxrb" + std::to_string(i) + ".bmp"), 80, 18, actions[i], true);
    // The power gauges end before the allocations' cells, 70 pixels right
    // of them; the full fill, 13 pixels in, inside the frame.
    Canvas frame(68, 14, 0);
    frame.frame(0, 0, 67, 13, kDemoPageFrame);
    write_bmp(dir / "slider01.bmp", frame);
    // Starting 13 pixels in, the 50 columns end at column 62, inside the frame whose right edge is
    // at 67; its 6 rows likewise fit the frame's 14.
    write_bmp(dir / "slider02.bmp", Canvas(50, 6, 0x55ff55));
    const char* const trades[3] = {"BUY", "SELL", "HIRE"};
    // Trade buttons are only 14 pixels high, and the index in the name follows the array: 0 buys,
    // 1 sells and 2 hires.
    for (int i = 0; i < 3; ++i)
        for (int lit = 0; lit < 2; ++lit) {
            char name[20];
            std::snprintf(name, sizeof name, "tcbut%d%d.bmp", i, lit);
            write_button(dir / name, kDemoTradeButtonWidth, 14, trades[i], lit);
        }
    Canvas box(360, 200, 0x0c141c);
    box.frame(0, 0, 359, 199, kDemoPageFrame);
    box.text("CONTRABAND CONFISCATED", 20, 40, 20, 0x55ff55);
    write_bmp(dir / "iibox.bmp", box);
}

// The mission console's pages ("on" a scenario's description reached from
// the list, "back" the list and a description opened directly), both with
// LAUNCH and LIST, which the description page answers.
void write_mission_console_pictures(const std::filesystem::path& dir) {
    Canvas page(1024, 768, 0);
    page.text("MISSIONS", (1024 - Canvas::text_width("MISSIONS", 36)) / 2, 56, 36, 0x55ff55);
    for (const DemoComputerTab& b : kDemoMissionButtons) page.button(b.x1, b.y1, b.x2, b.y2, kDemoPageFrame, b.label, false);
    // One canvas is saved under both names, so the two pages cannot differ in where LAUNCH and
    // LIST lie.
    write_bmp(dir / "mis-on.bmp", page);
    write_bmp(dir / "mis-back.bmp", page);
}

// The multiplayer screen's page: the pilot's name and squad labels, the
// settings panel's labels beside its 18 x 18 buttons at x 720, and JOIN,
// LEAVE and REFRESH.
void write_multiplayer_pictures(const std::filesystem::path& dir) {
    Canvas overlay(1024, 768, 0);
    overlay.text("MULTIPLAYER", (1024 - Canvas::text_width("MULTIPLAYER", 36)) / 2, 80, 36, 0x55ff55);
    // The label is right-aligned: its width is taken off the left of x 183, which leaves 8 pixels
    // before x 191. A label 40 pixels wide starts at x 143, and the longer SQUAD below starts
    // further left but ends at the same column.
    overlay.text("NAME", 191 - 8 - Canvas::text_width("NAME", 14), 35, 14, 0x55ff55);
    overlay.text("SQUAD", 191 - 8 - Canvas::text_width("SQUAD", 14), 56, 14, 0x55ff55);
    const struct {
        int y;
        const char* label;
    } settings[] = {{160, "GAME"},      {186, "LAN"},          {213, "INTERNET"},
                    {270, "CONNECTION"}, {296, "MODEM"},        {323, "ISDN"},
                    {349, "CABLE"},     {379, "DSL"},          {405, "LAN"},
                    {432, "T1, T3 > 1M"}, {487, "FILTERS"},     {513, "NON-PASSWORD ONLY"},
                    {541, "DEDICATED ONLY"}, {568, "FLEET ONLY"}};
    for (const auto& row : settings) {
        // The labels are C strings, and wrapping one side in std::string compares their letters; a
        // bare == would compare addresses. A heading is recognised by its words alone, so renaming
        // one in the table without changing this test would turn it into a row with a button.
        const bool heading = row.label == std::string("GAME") || row.label == std::string("CONNECTION") ||
                             row.label == std::string("FILTERS");
        // The frame covers columns 720 to 737, the 18 pixels of the button. A heading has no
        // button and starts at x 720 itself, while the other labels start at 744, clear of the
        // frame.
        if (!heading) overlay.frame(720, row.y, 737, row.y + 17, kDemoPageFrame);
        overlay.text(row.label, heading ? 720 : 744, row.y + 1, 14, 0x55ff55);
    }
    for (const DemoComputerTab& b : kDemoMultiplayerButtons)
        overlay.button(b.x1, b.y1, b.x2, b.y2, kDemoPageFrame, b.label, false);
    write_bmp(dir / "ros-mp.bmp", overlay);
}

// The order matters where two functions write the same name. write_arrows must come before
// write_computer_pictures, which puts its own ar41, ar50 and ar51 in their place, and
// write_tactical_pictures before write_roster_pictures, as both write ros00.bmp to ros81.bmp and
// the roster's 120-pixel buttons are the ones to stay.
void write_demo_front_end_pictures(const std::filesystem::path& dir) {
    write_start_screens(dir);
    write_pages(dir);
    write_arrows(dir);
    write_list_corners(dir);
    write_exit_dialog(dir);
    write_pilot_pictures(dir);
    write_service_pictures(dir);
    write_tactical_pictures(dir);
    write_menu_bar(dir);
    write_profile_pictures(dir);
    write_roster_pictures(dir);
    write_computer_pictures(dir);
    write_mission_console_pictures(dir);
    write_multiplayer_pictures(dir);
}

// Entries count from 0 at the top, and the function reports nothing back: the caller has to check
// for itself that the page it wanted has opened.
void open_menu_bar_entry(const x_display& display, const screen_rect& window, int entry) {
    // A person rests the mouse on the bar until the list has unrolled (its
    // first entry lights under a pointer resting above it), moves onto the
    // entry until it lights, then makes a short click: the list takes a
    // click made whole between two of its frames. On a slow machine the
    // program looks at the mouse only a few times a second, so each step
    // waits for what the screen shows rather than for a time.
    const auto row = [&](int index) {
        // This is the part of an entry that is watched for its highlight, 3 pixels in from the top
        // and bottom of its 30 rows so that a neighbour's pixels are not counted. Entry 2 covers y
        // 190 to 213 below the window's top: 110 + 17 + 60 + 3, and 24 rows.
        return screen_rect{window.x + 640, window.y + 110 + 17 + index * 30 + 3, kDemoMenuBarWidth - 20, 24};
    };
    // A quarter of the area is enough to count as lit, so the letters over the button need not
    // match the colour. Row 0 stands for the others, as they are all the same size.
    const int quarter = row(0).width * row(0).height / 4;
    const auto lit = [&](int index) {
        // The index is captured by value because the returned check outlives the call that made
        // it; a reference to that parameter would dangle by the time grab_until runs the check.
        return [&, index](const screen_image& s) { return page_colour_pixels(s, row(index), kDemoPageFrame) > quarter; };
    };
    display.mouse_move(window.x + 700, window.y + 60);
    // The images that grab_until returns here and below are dropped, so an entry that does not
    // light within the limit does not stop the sequence: the move and the click follow anyway.
    display.grab_until(lit(0), 15000);
    // The click goes to the middle of the entry's 30 rows: entry 2 is clicked at y 110 + 17 + 60 +
    // 15 = 202.
    const int x = window.x + 700, y = window.y + 110 + 17 + entry * 30 + 15;
    display.mouse_move(x, y);
    display.grab_until(lit(entry), 10000);
    display.short_click(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The pointer ends left of the watched rows, which begin at x 640, so it does not keep an
    // entry lit in the images grabbed afterwards.
    display.mouse_move(window.x + 600, window.y + 600);
}

// Asks to quit with Alt+Q and answers with Y until the start screen shows. Alt+Q is sent in rounds
// 0, 5, 10 and 15, and Y in each of the twenty. If nothing helps, the limits add up to 20 x 3000 +
// 3 x 20000 + 60000 = 180000 in grab_until's unit before the function gives up.
screen_image leave_flight(const x_display& display, const screen_rect& window) {
    const auto at_start = [&](const screen_image& s) { return shows_start_screen(s, window); };
    screen_image s;
    for (int i = 0; i < 20; ++i) {
        // Asked again, should a slow frame have missed it; but first a Y that
        // answered is given time to reach the start screen, which takes Alt+Q
        // for Q, its key to quit the program.
        if (i % 5 == 0) {
            // The image is stored and tested in one step, so that the one returned is the very
            // image that showed the start screen. Round 0 skips the wait, as no Y has been sent
            // yet.
            if (i > 0 && at_start(s = display.grab_until(at_start, 20000))) return s;
            display.press("alt+q", 100);
        }
        display.press("y");
        s = display.grab_until(at_start, 3000);
        if (at_start(s)) return s;
    }
    // This last image is returned whether or not it shows the start screen, so the caller has to
    // test it.
    return display.grab_until(at_start, 60000);
}

// Looks down one column of the window's top 22 rows and stops at the first pixel of ink. The x is
// a screen column, not one counted from the window's left edge.
bool top_line_inked(const screen_image& s, const screen_rect& window, int x) {
    for (int y = window.y; y < window.y + 22; ++y) {
        const uint32_t c = s.at(x, y);
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        // Ink is bright and nearly grey: each channel above 150 and no more than 6 between the
        // largest and the smallest. 0xc8c8c8 counts; the sky's star blue 0xc8d0ff has a spread of
        // 55 and does not, nor does the green 0x55ff55, whose smallest channel is 85.
        if (std::min({r, g, b}) > 150 && std::max({r, g, b}) - std::min({r, g, b}) <= 6) return true;
    }
    return false;
}

int top_line_ink_columns(const screen_image& s, const screen_rect& window) {
    int columns = 0;
    // The bool adds 1 for a column with ink, however many inked pixels it has, so the sum measures
    // how wide the writing is and not how heavy.
    for (int x = window.x; x < window.x + window.width; ++x) columns += top_line_inked(s, window, x);
    return columns;
}

// Presses the keys for a save until the caller's test says that it is there. The saved function
// must not be empty, as calling an empty std::function throws, and it is called after each Y, up
// to 41 times in all, so it should be quick and free of side effects.
bool quick_save(const x_display& display, const std::function<bool()>& saved) {
    for (int i = 0; i < 40; ++i) {
        // Ctrl+S goes out in rounds 0, 10, 20 and 30 only, while Y follows in each round, so one
        // request gets ten chances to be answered before it is made again.
        if (i % 10 == 0) display.press("ctrl+s");
        display.press("y");
        if (saved()) return true;
    }
    // One more look, for a save that finished after the last test in the loop.
    return saved();
}

// Watches the field until the number of pixels that differ from the image taken before the typing
// has stopped growing for steady_ms. With steady_ms 1000 and counts of 0, 0, 40, 90, 90, the wait
// runs from the moment 90 was first seen. The before image has to be taken before the first key is
// sent, or the letters already there go uncounted.
screen_image grab_until_typed(const x_display& display, const screen_image& before, const screen_rect& field,
                              int steady_ms, int limit_ms) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(limit_ms);
    screen_image s = display.grab();
    // If the first grab already shows some change, the steady time starts at once; with no change
    // it has no effect until the count leaves 0.
    int most = s.differing_pixels(before, field);
    auto grew = clock::now();
    // Steady counts only once something shows: a busy machine's page may
    // take longer than that to show the first character.
    while (clock::now() < end && (most == 0 || clock::now() - grew < std::chrono::milliseconds(steady_ms))) {
        // The pause sets the pace of the samples, so the end of the typing is noticed up to about
        // 200 ms late, plus the time a grab takes.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        s = display.grab();
        const int n = s.differing_pixels(before, field);
        // Only a new highest count restarts the time. A count that falls and returns to the same
        // height, as with something that blinks in the field, does not keep the loop going until
        // the limit.
        if (n > most) {
            most = n;
            grew = clock::now();
        }
    }
    // Reaching the limit ends here too, with the last image grabbed, even if nothing was ever
    // shown in the field.
    return s;
}

// Draws the button afresh instead of reading its file, so it needs no demo tree on disk. The
// category counts from 0 and indexes the label table directly, without a range check.
std::vector<uint32_t> demo_category_button(int category, bool lit) {
    const Canvas b = button_picture(kDemoCategoryButtonWidth, kDemoCategoryButtonHeight, kDemoItemCategories[category], lit);
    std::vector<uint32_t> pixels(size_t(b.width) * b.height);
    // Four bytes become one 0xRRGGBB value, and the alpha byte is dropped, so the values can be
    // compared with colours in that form. The order stays that of the canvas: with the width w,
    // pixel (x, y) is at y * w + x.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(b.rgba[i * 4]) << 16 | uint32_t(b.rgba[i * 4 + 1]) << 8 | b.rgba[i * 4 + 2];
    return pixels;
}

}  // namespace test_support
