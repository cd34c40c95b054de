// The personnel scanner: a full-screen diagnostic list of everybody aboard,
// group by group, with each person's condition values, location and
// assignment and the portrait of the person under the mouse. The list is laid
// out in the 640 x 480 layout scaled to the screen with rows 9 pixels high,
// in up to two columns; a group's header can be dragged to show more or fewer
// of the group above it, and a group's rows can be dragged to scroll them.
#pragma once
#include <cstdint>

struct scanner_rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// One group row: officers, pilots, medics, system and flight engineers,
// marines, guests, prisoners, intruders, and the closing "END OF LOG".
struct personnel_group {
    const char* title = "";
    int32_t first = 0, end = 0;  // crew_index range, end exclusive
    int32_t count = 0;           // members
    uint8_t open = 0;
    uint8_t names = 0;           // the first column names the person
    const char* picture = nullptr;
    scanner_rect header;
    scanner_rect box[2];  // the second when the group continues in another column
    int32_t boxes = 0;
    int32_t fit = 0;            // rows shown
    int32_t first_visible = 0;  // first row shown
    int32_t selected = -1;      // crew_index under the mouse
};

inline constexpr int kPersonnelGroups = 10;
inline constexpr int kPersonnelRowHeight = 9;  // pixels
extern personnel_group personnel_groups[kPersonnelGroups];

struct personnel_scanner_state {
    bool open = false;
    bool measuring = false;
    int32_t start_x = 0, start_y = 0;  // where each frame's list starts (pixels)
    int32_t x = 0, y = 0;              // the pen
    int32_t columns = 0;               // column breaks this frame
    bool box_open = false;
    const char* header_title = "";     // the group a new column continues
    bool titles_drawn = false;
    int32_t mouse_state = 1;  // 1 idle, 2 pressed on the list, 3 released, 4 pressed on the exit box
    bool dragged = false;
    int32_t drag_x = 0, drag_y = 0, drag_start_value = 0;
    int32_t resize_target = -1, scroll_target = -1;
};
extern personnel_scanner_state personnel_scanner;

// The ten rows with their titles, ranges and pictures; member counts 0.
void personnel_groups_init();
// Opens the screen with a measuring pass and the carrier class's crew
// complement as member counts.
void personnel_scanner_open();
void personnel_scanner_close();
// One frame of the screen in place of the cockpit.
void personnel_scanner_draw();
// The person exists and is active.
bool personnel_scanner_present(int crew_index);
// The n-th active officer (0-8) or pilot (9-16) with a location and a status
// line; 0 when there is none.
int personnel_scanner_officer_at(int n);
int personnel_scanner_pilot_at(int n);
// The assignment as the list shows it: long texts shortened, and "CORRIDOR"
// cut on screens narrower than 1024 pixels.
const char* personnel_scanner_assignment(const char* text, int screen_width);

// Steps of a frame: the present guests, prisoners and intruders become their
// groups' member counts; the mouse (false when the exit box closed the screen).
void personnel_scanner_count_present();
bool personnel_scanner_mouse();
