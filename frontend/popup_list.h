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
