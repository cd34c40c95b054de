/*
 * Keeps three fixed arrays of object pointers with the most recent entry in front. Touching an
 * object moves or inserts it at the front, while removing or forgetting one only nulls its slot,
 * so holes may lie between entries until the next new object closes them. Readers must therefore
 * skip nulls. The priority functions add the menu text and the toggle on top of the third list.
 */
#include "menus/orders/recent_lists.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "menus/orders/order_state.h"
#include "menus/orders/orders_seams.h"
#include "shell/msgtree.h"
#include "world/dynamic.h"

dynamic* recent_observed[kRecentObservedSize] = {};
dynamic* recent_ordered[kRecentOrderedSize] = {};
dynamic* priority_targets[kPriorityTargetsSize] = {};

namespace {

// An unknown kind gives an empty span, which recent_list_touch takes as nothing to do.
std::span<dynamic*> list_of(int kind) {
    switch (kind) {
        case kRecentObserved: return recent_observed;
        case kRecentOrdered: return recent_ordered;
        case kPriorityTargets: return priority_targets;
        default: return {};
    }
}

// Each hole takes the first entry behind it, keeping the order.
void close_holes(std::span<dynamic*> list) {
    // The partition must be stable, or the order of use would be lost: A, null, B, null becomes A,
    // B, null, null.
    std::stable_partition(list.begin(), list.end(), [](const dynamic* d) { return d != nullptr; });
}

}  // namespace

void recent_list_touch(int kind, dynamic* object) {
    const std::span<dynamic*> list = list_of(kind);
    if (!object || list.empty()) return;
    auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end()) {
        // With the holes moved to the end, the last slot holds an object only when the list is
        // full.
        close_holes(list);
        found = list.end() - 1;  // the oldest drops out
    }
    // Entries before the found one move back by one: touching C in A, B, C gives C, A, B. For a
    // new object this brings the last slot to the front, to be overwritten.
    std::rotate(list.begin(), found, found + 1);
    list.front() = object;
}

void priority_list_remove(const dynamic* object) {
    for (dynamic*& d : priority_targets)
        if (d == object) d = nullptr;
}

bool priority_list_contains(const dynamic* object) {
    return std::find(std::begin(priority_targets), std::end(priority_targets), object) != std::end(priority_targets);
}

// An empty slot is a null entry, so searching for null finds room.
bool priority_list_has_room() { return priority_list_contains(nullptr); }

bool recent_observed_has(bool region_entries_only, bool full_only) {
    return std::any_of(std::begin(recent_observed), std::end(recent_observed), [&](const dynamic* d) {
        if (!d) return false;
        const bool full = (d->flags & kDynFull) != 0;
        if (region_entries_only) return !full_only && !full;
        return !full_only || full;
    });
}

bool recent_ordered_any() {
    return std::any_of(std::begin(recent_ordered), std::end(recent_ordered), [](const dynamic* d) { return d; });
}

menu_panel* priority_list_toggle(dynamic* object) {
    // The null test matters, because a search for null would match an empty slot.
    if (object && priority_list_contains(object)) {
        priority_list_remove(object);
        return nullptr;
    }
    if (priority_list_has_room()) {
        recent_list_touch(kPriorityTargets, tacops_object);
        return nullptr;
    }
    // The hook takes no arguments, so the candidate and mode must be set before the menu is
    // opened.
    menu_priority_candidate = tacops_object;
    menu_priority_mode = 2;
    return seam_menu_priority_list();
}

void priority_item_append(std::string& text, int** code_cursor, int code, const dynamic* object) {
    // Follows the same order of tests as priority_list_toggle, so the text names what the toggle
    // will do.
    const char* key = (object && priority_list_contains(object)) ? "MENU_PRIORITY_REMOVE2"
                      : priority_list_has_room()                 ? "MENU_PRIORITY_ADD"
                                                                 : "MENU_PRIORITY_REPLACE2";
    text += msgtree_lookup(key);
    if (code_cursor && *code_cursor) *(*code_cursor)++ = code;
}

void recent_lists_clear() {
    for (std::span<dynamic*> list : {list_of(0), list_of(1), list_of(2)}) std::fill(list.begin(), list.end(), nullptr);
}

void recent_lists_forget(const dynamic* object) {
    if (!object) return;
    for (std::span<dynamic*> list : {list_of(0), list_of(1), list_of(2)})
        for (dynamic*& d : list)
            if (d == object) d = nullptr;
}
