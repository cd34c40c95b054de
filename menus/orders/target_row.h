// The one-line row by which every target menu shows an object: tab-separated
// columns (region, race, caste, label, order, order's target, shields, hull,
// integrity, range), starting with the item separator '|'.
#pragma once
#include <string>

struct dynamic;

// Appends the object's row; a null object appends nothing.
void target_row_format(std::string& text, const dynamic* object);
