/*
 * Answers small questions from fixed tables and from the loaded items table, giving -1 or 0 for
 * arguments out of range. The two caste functions share one list, read by position one way and
 * searched the other; no code occurs twice in it, so they undo each other: index 6 gives code 5,
 * and code 5 gives 6.
 */
#include "player/career_lookups.h"

#include "world/tables/items_table.h"

namespace {

constexpr int kRaceCodes = 22;

constexpr int kCasteCodes[] = {4, 7, 0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
constexpr int kCasteIndexes = int(sizeof kCasteCodes / sizeof kCasteCodes[0]);

// Rows 0-13 by columns 0-12; every other entry of the 22 x 22 table is 0.
constexpr int32_t kStandings[14][13] = {
    {200, 117, 114, 98, 92, 110, 100, 85, 110, 102, 83, 109, 124},
    {89, 200, 174, 145, 41, 100, 87, 92, 22, 85, 0, 111, 106},
    {82, 180, 200, 10, 100, 106, 119, 112, 123, 100, 18, 142, 163},
    {124, 149, 122, 200, 29, 99, 79, 180, 123, 108, 121, 77, 80},
    {76, 14, 80, 106, 200, 142, 122, 42, 86, 106, 105, 94, 77},
    {107, 116, 81, 108, 81, 200, 157, 102, 51, 111, 12, 76, 111},
    {106, 84, 100, 101, 124, 170, 200, 120, 17, 82, 43, 119, 103},
    {118, 123, 85, 166, 33, 89, 96, 200, 118, 90, 118, 77, 107},
    {85, 40, 99, 87, 100, 28, 34, 83, 200, 94, 158, 124, 122},
    {98, 92, 96, 79, 77, 176, 189, 88, 10, 200, 25, 79, 103},
    {118, 0, 97, 119, 99, 50, 46, 123, 166, 57, 200, 55, 30},
    {122, 96, 171, 117, 81, 120, 77, 78, 20, 84, 22, 200, 183},
    {91, 93, 152, 107, 97, 79, 115, 98, 30, 99, 46, 165, 200},
    {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
};

}  // namespace

int32_t race_standing(int row, int column) {
    if (row < 0 || row >= kRaceCodes || column < 0 || column >= kRaceCodes) return -1;
    // A valid code outside the stored corner is 0, not -1: row 20 with column 3 gives 0, while row
    // 22 gives -1. Row 13 is 100 up to column 12 and 0 from column 13 on.
    if (row >= 14 || column >= 13) return 0;
    return kStandings[row][column];
}

uint16_t item_default_stock(int row) {
    if (!items_table || row < 0 || row >= kItemCount) return 0;
    return static_cast<uint16_t>(items_table[row].default_inventory);
}

int caste_code_of_index(int index) { return index >= 0 && index < kCasteIndexes ? kCasteCodes[index] : -1; }

int caste_index_of_code(int code) {
    for (int i = 0; i < kCasteIndexes; ++i)
        if (kCasteCodes[i] == code) return i;
    return -1;
}
