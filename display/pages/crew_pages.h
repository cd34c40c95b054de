// Pages 4-6 of the right display: the officers and crew with their stations,
// the carrier's support craft one at a time, and the campaign mission and
// the player's record.
#pragma once
#include <cstdint>

void mfd_page_officers(int x0, int x1, int y0, int y1);
void mfd_page_support(int x0, int x1, int y0, int y1);
void mfd_page_career(int x0, int x1, int y0, int y1);

// The support page's pieces: a fighter's mission key by its code, the
// ready time ("hh:mm" of the game minute, its colon blank while the slow
// blink is on) and a ground vehicle's bay state as the shuttle's row shows it.
const char* fighter_mission_key(int code);
void support_ready_time(uint32_t minute, bool blink_on, char* out, int size);
const char* oc_bay_state_text(int atv);

// The station text and palette colour of a duty code (0x7fff off duty) and
// person flags; `craft` receives "FC2" and the like for the numbered
// stations. Null for no real person ("ABSENT").
struct station_text {
    const char* key;  // language key, or the text itself when `literal`
    int colour;
    bool literal;
};
station_text station_for(bool real, int duty, int flags, char* craft, int size);
// A duty code as a reading under 90 garbles it: with `draws` giving two
// random numbers, the first modulo 100 above the reading moves the code by
// the second modulo ((100 - reading) / 4 + 1), up when it is odd.
int garble_duty(int duty, int reading, int (*draw)());

// Clamping of the row and group of a list of n persons in pages of nine.
void officer_list_clamp(int n, int* group, int* row);
