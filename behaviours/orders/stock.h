// The consumable stock an object carries (medkits, rations, armour repair
// kits of persons, anything in a cargo list), read and changed by item type.
#pragma once
#include <cstdint>

struct dynamic;

// `dynamic::stock_count`: 0 when the object carries none.
int32_t dynamic_stock_count(const dynamic* d, int item);
// `dynamic::stock_add`: a negative count removes; a count never goes below 0.
void dynamic_stock_add(dynamic* d, int item, int16_t count);
