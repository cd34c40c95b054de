// The framed pop-up list of texts that several screens open at a point.
#pragma once

struct popup_layout {
    int rows;     // lines per column
    int columns;
};
// Lines per column and columns for entries lines from y: one column while
// it fits above row 769, otherwise as many lines as fit and more columns.
popup_layout fe_popup_layout(int entries, int y, int line_height, int corner_height);

// A framed list of the non-empty texts in one or more columns at (y, x),
// opening to the left with alignment 1; width -1 fits the widest text.
// The chosen text's index in the given array, or -1 (mouse left the list).
int fe_popup_list(const char* const* texts, int count, int y, int x, int alignment, int width);

#include <string>
#include <vector>

// An entry of the scrolling list: a label, and perhaps a list of its own
// that opens while the mouse rests on the entry.
struct popup_entry {
    std::string label;
    std::vector<popup_entry> sub;
    bool has_sub = false;
    int chosen_sub = -1;  // set when a choice is made in the entry's own list
};

// A framed list showing `rows` entries at a time between an up and a down
// arrow that scroll it; an entry with a list of its own opens it 10 pixels
// in from the left edge. The chosen entry's index, or -1 when the mouse
// leaves the list (10 pixels of margin).
int fe_popup_list_columns(std::vector<popup_entry>& entries, int rows, int y, int x, int alignment, int width);
