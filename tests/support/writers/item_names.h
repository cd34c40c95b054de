// English names of the small table set's 462 item types (20 characters at
// most, as the items table keeps them), each fitting its category as the
// computers list them: supplies 0-41, fuel 42-82, materials 83-94, equipment
// 95-256, weapons and on-foot gear 257-415, goods 416-434, special devices
// 435-444, officers and crew groups 445-460.
#pragma once
#include <string>

namespace test_support {

inline constexpr int kItemNameLength = 20;
// The name of an item type 0-461.
std::string table_set_item_name(int type);

}  // namespace test_support
