// The names of the eight awards a player's record counts.
#pragma once

inline constexpr int kAwardCount = 8;

// The award's name, or null for an index without one.
const char* award_name(int award);
