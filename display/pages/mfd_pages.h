// The right lower display: a multi-function display of eight pages (systems,
// target scanner, scanner with the cargo manifest, power, officers, support
// craft, career, radar filter list). The cockpit's display texture, the
// alternate layout and the vision-mask view call hud_mfd_page.
#pragma once

struct player_ship;

enum mfd_page : int {
    kMfdSystems = 0,
    kMfdScanner = 1,
    kMfdManifest = 2,
    kMfdPower = 3,
    kMfdOfficers = 4,
    kMfdSupport = 5,
    kMfdCareer = 6,
    kMfdRadarFilter = 7,
    kMfdNone = -1,
};

// The page the craft's display shows for its `vdd_page`, resetting the page
// when it is out of range or not available for the craft's kind; kMfdNone
// draws nothing this frame. The carrier in a cockpit texture always shows
// the scanner.
int mfd_resolve_page(player_ship* craft);

// Draws the page in the rectangle (screen pixels; 0, 255, 16, 240 for the
// cockpit display texture).
void hud_mfd_page(int x0, int x1, int y0, int y1);

void mfd_page_systems(int x0, int x1, int y0, int y1);
void mfd_page_scanner(int x0, int x1, int y0, int y1, bool manifest);
void mfd_page_power(int x0, int x1, int y0, int y1);
void mfd_page_rtm(int x, int y);

// The icon colour of a carrier system group (components), and of a system
// of a craft bay (kind 0-2) with the fighter's brighter critical red.
uint32_t mfd_icon_group(const int* components, int count);
uint32_t mfd_icon_craft(int kind, int bay, int system);
// One icon cell of the sheet, grown toward the clip while it shows the
// system damaged last.
void mfd_icon_draw(int x, int y, int w, int h, uint32_t colour, int cell, bool is_last_hit);
