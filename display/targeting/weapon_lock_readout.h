// What the lock read-out of the HUD shows: the selected weapon, the seeker's
// state, the no-weapons warning and the TAC/NAV mode word. Both HUD layouts
// draw it through their instrument group.
#pragma once
#include <string>

struct weapon_lock_readout {
    // The selected weapon ("%s", on a ground vehicle "%s X %d" with the
    // slots holding it); empty when none is shown (never on a fighter).
    std::string weapon;
    // It may engage the radar target: drawn in the HUD colour; otherwise in
    // red while the fast blink is on.
    bool weapon_engages = false;
    // Language key of the seeker state; the lock word blinks red. Null: none.
    const char* lock_key = nullptr;
    bool lock_blinks = false;
    // "HUD_NO_WEAPONS" shows.
    bool no_weapons = false;
    // "TAC" or "NAV"; null when the craft's class has no flight instruments.
    const char* mode = nullptr;
};

weapon_lock_readout weapon_lock_readout_build();

// The read-out on the HUD: the mode word and the seeker state right-aligned
// at screen x `x` above layout row y, the no-weapons warning at (nx, ny) and
// the weapon at (wx, wy), the last four in layout units. The lock word and a
// weapon that cannot engage the target show only in the fast blink's on phase.
void hud_missile_lock(int x, int y, int nx, int ny, int wx, int wy);
