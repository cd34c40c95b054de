// The name of the place a player is docked at, as the player record keeps
// it: 11 characters, so a longer place name is kept cut ("EARTH STATION"
// docks as "EARTH STATI"). Every lookup of a dock name among the chart's
// places and the base table goes through this rule.
#pragma once
#include <string_view>

inline constexpr size_t kDockNameLength = 11;

// True when the place's name is the dock name in any case (in the same case
// with exact_case), or when the dock name fills all 11 characters and the
// place's name starts with it.
bool dock_name_matches(std::string_view dock, std::string_view place, bool exact_case = false);
