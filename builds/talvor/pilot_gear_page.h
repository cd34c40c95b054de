// The pilot creation screen's gear page in the single-player program: the
// lists of the chosen gear set under their headings in the preview area.
#pragma once
#include <string>
#include <vector>

struct fp_gear_set;

struct gear_page_line {
    int y;
    std::string heading;  // a language key's text right-aligned at x 625, or empty
    std::string item;     // left-aligned at x 635, its count after it
    int count;
};

// One line per entry, the heading on the line of its list's first entry;
// an empty list takes no line.
std::vector<gear_page_line> pilot_gear_lines(const fp_gear_set& set);
// Draws the chosen career's gear set (choice 9) into the preview.
void pilot_gear_page();
