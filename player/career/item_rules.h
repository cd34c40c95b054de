// What the items table says about one item type, answered safely for any
// integer: a type outside the table has no volume, no bay and no price.
#pragma once
#include <cstdint>

inline constexpr int kHoldCapacity = 1500;
inline constexpr int kFirstPeopleType = 445;
inline constexpr int kLastPeopleType = 461;
inline constexpr int kFirstDeviceType = 435;
inline constexpr int kDeviceCount = 10;

// Storage bay codes of the items table.
enum : int {
    kBayCargo0 = 0,
    kBayWeapons0 = 2,
    kBayPeople = 4,
    kBayCraftGoods = 5,
};

bool item_type_valid(int type);
int item_volume(int type);
int item_bay_code(int type);
// The item's name, empty for a type outside the table.
const char* item_name(int type);
