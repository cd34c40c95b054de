/*
 * Turns one menu text into the items of a panel. show cuts the text into pieces and passes each to
 * add_item, which takes the first empty slot and has set_text strip the colour prefix and marks
 * and split the columns. Sorting, when asked for, runs before layout because it moves items
 * between slots.
 */
#include "menus/menu_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "menus/menu_panel.h"
#include "shell/fatal_error.h"

namespace {

constexpr char kEscape = 27;
// Texts compare by at most this many characters when sorted.
constexpr size_t kSortCompareMax = 39;

// The alternative separator at i: after the last "|" only, and never inside a word.
bool alt_separator_at(const std::string& s, size_t i) {
    // The byte 0xDD itself counts as a letter, so two of them side by side block each other and
    // neither separates.
    if (static_cast<unsigned char>(s[i]) != kMenuAltSeparator) return false;
    const bool letter_before = i > 0 && menu_text_is_letter(static_cast<unsigned char>(s[i - 1]));
    const bool letter_after = i + 1 < s.size() && menu_text_is_letter(static_cast<unsigned char>(s[i + 1]));
    return !letter_before && !letter_after;
}

// The marks of an item text: each found one sets its flag and cuts the text.
void cut_marks(std::string& s, bool* submenu_mark, bool* checked, bool* checkable) {
    // Each mark is searched in the uncut text, so their order does not matter: "Radar*~" sets both
    // checked and checkable and leaves "Radar". Flags are set here but not cleared.
    size_t cut = s.size();
    const auto mark = [&](char m, bool* flag) {
        const size_t at = s.find(m);
        if (at == std::string::npos) return;
        if (flag) *flag = true;
        cut = std::min(cut, at);
    };
    mark('@', submenu_mark);
    mark('*', checked);
    mark('~', checkable);
    s.resize(cut);
}

// The part before the first digit and the number from it on (-1 without digits).
void sort_key(const std::string& text, std::string* prefix, long* number) {
    // "WING 12 B" gives the prefix "WING " and the number 12.
    const size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos) {
        *prefix = text;
        *number = -1;
        return;
    }
    *prefix = text.substr(0, digit);
    *number = std::strtol(text.c_str() + digit, nullptr, 10);
}

int kind_rank(int kind) { return kind == menu_item_title ? 0 : kind == menu_item_separator ? 1 : 2; }

// Titles come first, then separators, then the rest. Equal prefixes compare by number, so "WING 9"
// precedes "WING 10", and a text without digits (-1) precedes its numbered relatives.
bool item_before(const menu_item& a, const menu_item& b) {
    if (kind_rank(a.kind) != kind_rank(b.kind)) return kind_rank(a.kind) < kind_rank(b.kind);
    const std::string ta = a.text.substr(0, kSortCompareMax), tb = b.text.substr(0, kSortCompareMax);
    std::string pa, pb;
    long na = 0, nb = 0;
    sort_key(ta, &pa, &na);
    sort_key(tb, &pb, &nb);
    if (pa != pb) return pa < pb;
    if (na != nb) return na < nb;
    return strcasecmp(ta.c_str(), tb.c_str()) < 0;
}

}  // namespace

void menu_upper_case(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

bool menu_text_is_letter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // The bytes 0x80 to 0x9F hold letters and signs mixed, so the letters are named singly; from
    // 0xC0 up only the multiplication and division signs are excluded.
    if (c == 0x83 || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F)
        return true;
    return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

std::vector<std::string> menu_text_pieces(const char* text) {
    std::vector<std::string> pieces;
    if (!text) return pieces;
    const std::string s(text);
    const size_t last_bar = s.rfind('|');
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('|', start);
        if (end == std::string::npos) {
            end = s.size();
            // No bar is left here, so this is the last piece, or the whole text when it has no bar
            // at all. The loop comes back here for the remainder after each alternative separator.
            for (size_t i = start; i < s.size(); ++i) {
                if (last_bar != std::string::npos && i < last_bar) continue;
                if (alt_separator_at(s, i)) {
                    end = i;
                    break;
                }
            }
        }
        if (end > start) pieces.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The colour prefix goes first, so its three bytes do not count towards the length limit. A prefix
// with nothing after it is left in the text.
void menu_item::set_text(const char* source, bool keep_marks) {
    std::string s(source);
    if (s.size() > 3 && s[0] == kEscape && s[1] == 'c') {
        colour = static_cast<unsigned char>(s[2]);
        s.erase(0, 3);
    }
    if (s.size() > size_t(kMenuItemTextMax)) s.resize(kMenuItemTextMax);
    // Columns are split from this copy, so they keep their letter case and survive a mark that
    // cuts the text before a later tab.
    std::string original = s;
    if (!(style & kMenuStyleKeepCase)) menu_upper_case(s);
    if (!keep_marks) cut_marks(s, &submenu_mark, &checked, &checkable);
    text = std::move(s);

    columns.clear();
    column_count = 0;
    const long tabs = std::count(original.begin(), original.end(), '\t');
    if (tabs == 0) return;
    column_count = int32_t(tabs + 1);
    size_t start = 0;
    for (int i = 0; i < column_count; ++i) {
        const size_t end = std::min(original.find('\t', start), original.size());
        std::string column = original.substr(start, end - start);
        // Each column loses its own marks; the flags were already set from the whole text.
        if (!keep_marks) cut_marks(column, nullptr, nullptr, nullptr);
        columns.push_back(std::move(column));
        start = end + 1;
    }
}

menu_item* menu_panel::add_item(int kind, const char* text, int number, bool keep_marks) {
    int slot = 0;
    while (slot < capacity && items[slot].kind != menu_item_empty) ++slot;
    // Growing moves the items, so a pointer returned by an earlier call goes stale. New slots get
    // the panel's style here because set_text reads it.
    if (slot == capacity) {
        const std::ptrdiff_t selected_slot = selected ? selected - items.data() : -1;
        try {
            items.resize(size_t(capacity) + 10);
        } catch (const std::bad_alloc&) {
            fatal_out_of_memory(".\\Menu", __LINE__);
        }
        for (int i = capacity; i < capacity + 10; ++i) {
            items[i].style = style;
            items[i].owner = this;
        }
        capacity += 10;
        // The array moved: every slot's owner stays, the selection follows its slot.
        if (selected_slot >= 0) selected = &items[selected_slot];
    }
    menu_item& item = items[slot];
    item.kind = kind;
    item.number = number;
    item.owner = this;
    if (text) item.set_text(text, keep_marks);
    if (!selected && item.choosable()) selected = &item;
    count = slot + 1;
    // With the default of 99 the hundredth item switches scrolling on.
    if (count > first_hidden) scrolling = 1;
    return &item;
}

// Separators take no number and do not use up the title, so "-|Orders|Halt" still has "Orders" as
// title and "Halt" as number 1. A null text adds nothing.
menu_panel* menu_panel::show(int32_t* result_slot, const char* text, int x, int y, bool sort) {
    bool title_seen = false;
    int number = 0;
    for (const std::string& piece : menu_text_pieces(text)) {
        if (piece == "-") {
            add_item(menu_item_separator, nullptr, 0, false);
        } else if (!title_seen) {
            title_seen = true;
            add_item(menu_item_title, piece.c_str(), 0, false);
        } else {
            add_item(menu_item_choice, piece.c_str(), ++number, false);
        }
    }
    result = result_slot;
    if (sort) sort_items();
    layout(x, y, menu_screen_height() - 1);
    return this;
}

void menu_panel::sort_items() {
    // Set even when there is nothing to reorder, because choices of a sorted panel are reported by
    // item number instead of position.
    sorted = true;
    if (count < 2) return;
    // Items move between slots; the selection stays on its slot.
    std::stable_sort(items.begin(), items.begin() + count, item_before);
}
