/*
 * Keeps the officer and pilot bitmaps in two fixed arrays that are loaded and freed together. The
 * lookups return pointers into these arrays, so what they show changes with the next load or free.
 */
#include "frontend/crew_portraits.h"

#include "player/player_state.h"
#include "player/texts/crew_identity.h"

namespace {

// Entry 0 is null because the commander's file name is worked out at load time; the loading loop
// starts at 1.
constexpr const char* kOfficerFiles[kOfficerPortraitCount] = {
    nullptr,          "officer_ce.bmp", "officer_flo.bmp", "officer_cmo.bmp", "officer_no.bmp",
    "officer_co.bmp", "officer_mo.bmp", "officer_re.bmp",  "officer_to.bmp"};

MenuBitmap g_officers[kOfficerPortraitCount];
MenuBitmap g_pilots[kPilotPortraitCount];

}  // namespace

// Without a configured file or a player state the result is "mcmdr_.bmp".
std::string commander_portrait_name() {
    if (const char* configured = commander_portrait_setting(); configured && *configured) return configured;
    const player_state* ps = g_player_state;
    std::string name = ps && ps->sex != 0 ? "f" : "m";
    name += "cmdr_";
    if (ps && ps->race != 0) name += ps->race_title();
    return name + ".bmp";
}

// Frees first in both cases, so loading twice does not leak.
void crew_portraits_load(bool load) {
    for (MenuBitmap& b : g_officers) fe_free_bitmap(&b);
    for (MenuBitmap& b : g_pilots) fe_free_bitmap(&b);
    if (!load) return;
    fe_load_bitmap(commander_portrait_name().c_str(), &g_officers[0]);
    for (int i = 1; i < kOfficerPortraitCount; ++i) fe_load_bitmap(kOfficerFiles[i], &g_officers[i]);
    // Pilot slots 0 to 7 ask for crew members 9 to 16.
    for (int p = 0; p < kPilotPortraitCount; ++p)
        if (const char* file = crew_portrait_file(9 + p); file && *file) fe_load_bitmap(file, &g_pilots[p]);
}

const MenuBitmap* crew_officer_portrait(int officer) {
    return officer >= 0 && officer < kOfficerPortraitCount ? &g_officers[officer] : nullptr;
}

const MenuBitmap* crew_pilot_portrait(int pilot) {
    return pilot >= 0 && pilot < kPilotPortraitCount ? &g_pilots[pilot] : nullptr;
}
