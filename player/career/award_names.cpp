/*
 * Turns an award index into its display name through a fixed table, and answers null for any index
 * outside that table.
 */
#include "player/career/award_names.h"

namespace {

const char* const kAwardNames[kAwardCount] = {"ORDER OF THE UNIVERSE", "STAR OF MERIT",       "EYE OF ANDROMEDA",
                                              "COMMANDER'S SHIELD",    "PLANETARY SHIELD",    "ORDER OF THE WRAITH",
                                              "COMBAT SHIELD",         "AWARD FOR GALLANTRY"};

}  // namespace

const char* award_name(int award) { return award >= 0 && award < kAwardCount ? kAwardNames[award] : nullptr; }
