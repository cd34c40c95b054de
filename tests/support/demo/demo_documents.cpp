/*
 * Draws the pictures that a player of the demo tree can open in flight and writes them into one
 * directory: the key pages as PNG files, the manual's and tutorial's first pages and the galaxy
 * map as JPEG files. write_demo_documents runs the writers one after another; each paints its own
 * Canvas from constant tables and encodes it, so they share no state and their order is free. Page
 * titles, bands and colours come from the header, and demo_galaxy_map_place is the one source of
 * the systems' positions on the map.
 */
#include "tests/support/demo/demo_documents.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/demo/demo_canvas.h"
#include "tests/support/demo/demo_star_chart.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/image_files.h"

namespace test_support {
namespace {

using KeyRows = std::vector<std::pair<const char*, const char*>>;

// The flight keys as the README's table gives them, a page a group.
const KeyRows kKeysPages[] = {
    {{"1 TO 9, 0", "THROTTLE AT 1, 5, 10, 20, 35, 50, 67, 75 OR 100 %; 0 STOPS"},
     {"W, S (HELD)", "MORE OR LESS THRUST"},
     {"KEYPAD +, -", "A STEP OF THE THROTTLE"},
     {"Q, E", "YAW"},
     {"A, D", "ROLL"},
     {"SHIFT+W, SHIFT+S", "NOSE UP, NOSE DOWN"},
     {"LEFT, RIGHT", "ROLL (YAW WITH ROLL WITH STICK OFF)"},
     {"KEYPAD 0, KEYPAD .", "YAW (ROLL WITH ROLL WITH STICK OFF)"},
     {"UP, DOWN", "NOSE UP, NOSE DOWN"}},
    {{"RETURN", "FIRE THE GUNS"},
     {"SPACE", "LAUNCH A MISSILE"},
     {"BACKSPACE", "NEXT WEAPON"},
     {"J", "ARM OR SAFE THE WEAPONS"},
     {"K", "TARGET THE NEAREST ENEMY"},
     {"O; L", "THE CLOSEST ATTACKER; THE CLOSEST ATTACKER OF THE TARGET"},
     {"/", "TARGET THE CRAFT AHEAD"},
     {"TAB", "THE PRIORITY LIST (TAB AGAIN: NEXT PRIORITY TARGET)"},
     {"P; X; \\", "MARK AS PRIORITY; CLEAR THE TARGET; LOCK IT"}},
    {{"M", "MATCH THE TARGET'S SPEED"},
     {"CTRL+F", "THE AUTOPILOT'S COURSE: FOLLOW THE TARGET"},
     {"ALT+A", "AUTOPILOT ON OR OFF"},
     {"CTRL+D", "ASK TO DOCK"},
     {"F", "LIFT OFF (HOVERING CRAFT)"},
     {"CTRL+E", "LAND OR TAKE OFF; ENGINE ON OR OFF IN SPACE"},
     {"SHIFT+9", "HYPERJUMP (A PLANET TARGETED: PLANETFALL)"}},
    {{"F1", "FORWARD VIEW (AGAIN: STEP THE HUD)"},
     {"F2, F3", "LEFT AND RIGHT VIEWS"},
     {"F4", "REAR VIEW"},
     {"F5, F6", "UP AND DOWN VIEWS"},
     {"F9", "TACTICAL CAMERA"},
     {"F10", "CAMERA ON THE SCANNED TARGET"},
     {"KEYPAD 5", "CAMERA BACK TO ITS REST"}},
    {{"R", "RADAR MODE"},
     {"[, ]", "RADAR ZOOM"},
     {"N, T, I", "THE LOWER DISPLAYS' PAGES"},
     {"G", "GALAXY MAP (ARROWS SCROLL, G CLOSES)"},
     {"H", "THESE PAGES (UP, DOWN; H CLOSES)"},
     {"ALT+H", "THE MANUAL"},
     {"CTRL+H", "THE TUTORIAL"}},
    {{"ALT+C; ALT+L", "COMMLINK; LOGISTIX"},
     {"ALT+M", "THE MISSION CONSOLE"},
     {"ALT+N; ALT+R", "NAVITRON AND ROSTER (COMMANDING A CARRIER)"},
     {"ESC", "THE ORDERS PROMPT (MULTIPLAYER: CHAT)"},
     {"PAUSE", "PAUSE (THE NEXT KEY GOES ON)"},
     {"CTRL+G; CTRL+V", "A SCREENSHOT; THE FRAME STATISTICS"},
     {"ALT+Q", "LEAVE THE FLIGHT (Y SAVES)"},
     {"ALT+S; CTRL+S", "SAVE; QUICK SAVE"}},
};
// Titles and rows are paired by index alone. A seventh page without a title would read past the
// end of the titles; the check compares the counts, not the order.
static_assert(std::size(kKeysPages) == std::size(kDemoKeysPageTitles));

// Colours are 0xRRGGBB.
constexpr uint32_t kPageBackground = 0x0a1420, kPageText = 0xe0e0e0;
constexpr uint32_t kPaper = 0xe8e4d8, kPaperTitle = 0x1a6a2a, kPaperText = 0x202020;

// Rows begin at y 80, below the title's band, and step by 44, so a page of nine rows has its last
// at 432. An eleventh would start at 520, below the 512-row picture.
void write_keys_pages(const std::filesystem::path& dir) {
    for (size_t page = 0; page < std::size(kKeysPages); ++page) {
        Canvas c(kDemoKeysPageWidth, kDemoKeysPageHeight, kPageBackground);
        c.frame(0, 0, c.width - 1, c.height - 1, kDemoDocsTitle);
        c.text(kDemoKeysPageTitles[page], 40, 16, 28, kDemoDocsTitle);
        char number[32];
        std::snprintf(number, sizeof number, "PAGE %zu OF %zu", page + 1, std::size(kKeysPages));
        // Right-aligned: the measured width is taken off so that the text ends 40 pixels from the
        // edge. The size measured must stay the size drawn, 16.
        c.text(number, c.width - 40 - Canvas::text_width(number, 16), 24, 16, kPageText);
        int y = kDemoKeysTitleBand + 20;
        for (const auto& [keys, what] : kKeysPages[page]) {
            c.text(keys, 40, y, 18, kDemoDocsKeys);
            // Descriptions start at x 320. Nothing here clips or wraps the keys, so a long entry
            // would run into this column.
            c.text(what, kDemoKeysColumn + 20, y, 18, kPageText);
            y += 44;
        }
        char name[32];
        // The precision pads the number with a zero, and pages count from 1: game_keys_01.png to
        // game_keys_06.png.
        std::snprintf(name, sizeof name, "game_keys_%.2zu.png", page + 1);
        write_png(dir / name, c);
    }
}

// The first page of a document the viewer shows at the screen's height. It
// is printed dark on paper: a page that fills the viewer's 1024-row texture
// gets its help line in black.
void write_first_page(const std::filesystem::path& path, const char* title, const std::vector<const char*>& lines) {
    // Each entry of lines is one printed row, not wrapped here: the caller breaks the text. Rows
    // start at y 170 and step by 34, so six end with one at 340.
    Canvas c(1024, 768, kPaper);
    c.text(title, 60, 100, 36, kPaperTitle);
    int y = 170;
    for (const char* line : lines) {
        c.text(line, 60, y, 18, kPaperText);
        y += 34;
    }
    write_file(path, jpeg_file(c.width, c.height, c.rgba));
}

void write_galaxy_map(const std::filesystem::path& dir) {
    Canvas c(kDemoGalaxyMapPicture, kDemoGalaxyMapPicture, 0x050a14);
    // One loop draws both directions of the grid, which works because the picture is square.
    for (int v = 0; v < c.width; v += 64) {
        c.fill(v, 0, v, c.height - 1, 0x14243c);
        c.fill(0, v, c.width - 1, v, 0x14243c);
    }
    // A scatter of faint stars that comes out the same on every run: i = 1 lands at (751, 281).
    // The largest product, 1499 * 104729, still fits a 32-bit int. Drawn before the systems, so
    // that their marks and labels lie on top.
    for (int i = 0; i < 1500; ++i) c.set((i * 7919) % c.width, (i * 104729) % c.height, 0x8090a0);
    for (int s = 0; s < int(std::size(kDemoStarSystems)); ++s) {
        const DemoGalaxyMapPlace p = demo_galaxy_map_place(s);
        // Places are in the map's 2048-pixel square, twice this picture's size. They are always
        // even, so halving loses nothing.
        const int x = p.x / 2, y = p.y / 2;
        c.fill(x - 4, y - 4, x + 4, y + 4, kDemoStarMark);
        std::string label = std::string(kDemoStarSystems[s].name) + " (" + kDemoStarSystems[s].empire + ")";
        c.text(label.c_str(), x + 10, y - 9, 14, kDemoStarMark);
    }
    write_file(dir / "GAME_GALAXY_MAP.JPG", jpeg_file(c.width, c.height, c.rgba));
}

}  // namespace

// The index is not checked: it must be within kDemoStarSystems.
DemoGalaxyMapPlace demo_galaxy_map_place(int star_system) {
    // The chart's layout, a little spread and moved in from the edges.
    const DemoStarSystem& s = kDemoStarSystems[star_system];
    // Integer arithmetic, multiplied before dividing because 2 / 3 alone would be 0. A system at
    // chart (100, 100) gives 66 + 30 and 66 + 40, doubled to (192, 212).
    return {2 * (s.x * 2 / 3 + 30), 2 * (s.y * 2 / 3 + 40)};
}

void write_demo_documents(const std::filesystem::path& dir) {
    write_keys_pages(dir);
    write_first_page(dir / "game_manual_01.jpg", "THE MANUAL",
                     {"THE DEMO TREE HOLDS THIS PAGE OF THE MANUAL ONLY.",
                      "NEW GAME MAKES A PILOT: A NAME, A RACE, A CASTE, A CAREER, A BASE AND A CRAFT.",
                      "A COMMANDER STARTS ON THE CARRIER'S BRIDGE; A PILOT FLIES A FIGHTER.",
                      "IN FLIGHT, H SHOWS THE KEYS' PAGES AND G THE GALAXY MAP.",
                      "ALT+Q LEAVES THE FLIGHT; Y SAVES THE GAME INTO THE PROFILE'S SLOT.",
                      "PRESS H TO GO BACK TO THE FLIGHT."});
    // The keys named in these steps are plain text, separate from kKeysPages; a changed key has to
    // be changed in both.
    write_first_page(dir / "game_tutorial_01.jpg", "THE TUTORIAL",
                     {"THE DEMO TREE HOLDS THIS PAGE OF THE TUTORIAL ONLY.",
                      "1. PRESS K TO TARGET THE NEAREST ENEMY: THE PRACTICE DRONE.",
                      "2. PUT IT IN THE SIGHTS WITH THE ARROW KEYS OR THE MOUSE.",
                      "3. HOLD RETURN TO FIRE THE GUNS.",
                      "4. PRESS 0 TO STOP; TARGET THE TENDER AND PRESS CTRL+D TO DOCK.",
                      "PRESS H TO GO BACK TO THE FLIGHT."});
    write_galaxy_map(dir);
}

}  // namespace test_support
