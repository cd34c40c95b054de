/*
 * Compares the whole names first; only a dock name of exactly 11 characters is then tried against
 * the place name's first 11.
 */
#include "world/tables/dock_names.h"

#include "platform/paths.h"

bool dock_name_matches(std::string_view dock, std::string_view place, bool exact_case) {
    if (dock.empty()) return false;
    const auto same = [&](std::string_view a, std::string_view b) { return exact_case ? a == b : platform::iequals(a, b); };
    if (same(dock, place)) return true;
    return dock.size() == kDockNameLength && place.size() > dock.size() && same(dock, place.substr(0, dock.size()));
}
