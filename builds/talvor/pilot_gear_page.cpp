/*
 * Turns the chosen gear set into positioned text lines and draws them. pilot_gear_lines does the
 * layout alone and prints nothing; pilot_gear_page finds the set from the pilot choices, then
 * prints each line it gets back.
 */
#include "builds/talvor/pilot_gear_page.h"

#include <cstdio>

#include "frontend/pilot_choices.h"
#include "frontend/screen_kit.h"
#include "shell/msgtree.h"
#include "world/tables/fp_gear_table.h"

namespace {

constexpr int kFirstY = 130, kLineStep = 20, kHeadingX = 625, kItemX = 635;
constexpr uint32_t kGreen = 0xff55ff55, kGrey = 0xffaaaaaa;

// The lists in the page's order, by their place in the set: standard,
// primary, secondary, auxiliary, armour, ammunition.
constexpr int kListOrder[6] = {0, 1, 2, 3, 5, 4};

}  // namespace

std::vector<gear_page_line> pilot_gear_lines(const fp_gear_set& set) {
    std::vector<gear_page_line> lines;
    int y = kFirstY;
    for (int i = 0; i < 6; ++i) {
        const std::vector<fp_gear_item>& list = set.lists[kListOrder[i]];
        char key[16];
        // Headings are numbered by place on the page, not in the set: the fifth list shown is
        // lists[5], under ROSTER_GEAR5.
        std::snprintf(key, sizeof key, "ROSTER_GEAR%d", i + 1);
        for (size_t n = 0; n < list.size(); ++n) {
            lines.push_back({y, n == 0 ? std::string(key) : std::string(), list[n].name, list[n].count});
            // The height runs on across lists, so two items followed by a list of one fall at 130,
            // 150 and 170.
            y += kLineStep;
        }
    }
    return lines;
}

void pilot_gear_page() {
    const fp_gear_career* career = fp_gear_find(pilot_row_value(kChoiceCareer));
    const fp_gear_set* set = career ? fp_gear_profile(*career, pilot_choices[kChoiceGearSet]) : nullptr;
    // An unknown career or gear set draws nothing.
    if (!set) return;
    fe_select_font(nullptr);
    for (const gear_page_line& line : pilot_gear_lines(*set)) {
        if (!line.heading.empty()) {
            fe_set_text_colour(kGreen);
            fe_print_right(line.y, kHeadingX, msgtree_lookup(line.heading.c_str()));
        }
        fe_set_text_colour(kGrey);
        fe_print_left(line.y, kItemX, line.item.c_str());
        char count[16];
        std::snprintf(count, sizeof count, "%d", line.count);
        fe_print_left(line.y, kItemX + fe_text_width(line.item.c_str()) + 5, count);
    }
}
