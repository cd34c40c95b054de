// The crew portraits of the roster and the TACTICAL pages: the commander and
// the eight bridge officers, then the eight pilots in pilot-slot order.
#pragma once
#include <string>

#include "frontend/screen_kit.h"

inline constexpr int kOfficerPortraitCount = 9, kPilotPortraitCount = 8;

// true loads the seventeen pictures (a missing one stays empty), false frees them.
void crew_portraits_load(bool load);
// Officer 0-8 (0 the commander) and pilot slot 0-7; null out of range.
const MenuBitmap* crew_officer_portrait(int officer);
const MenuBitmap* crew_pilot_portrait(int pilot);
// The commander's picture file: the configured one, else "mcmdr_<RACE>.bmp"
// or, for a woman, "fcmdr_<RACE>.bmp".
std::string commander_portrait_name();
