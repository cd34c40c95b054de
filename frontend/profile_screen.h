// The single-player program's profile screen: the ten pilot profiles on the
// left, the chosen profile's labelled saves on the right; a profile is
// started (a new pilot on an empty one), continued, restored from one of its
// saves or deleted. The multiplayer programs go straight to pilot creation.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kProfiles = 10;

// What the list shows of a profile: the pilot of its save slot, read beside
// the live game without touching the message log or the world file.
struct listed_profile {
    bool has_game = false;
    std::string name;
    uint32_t minute = 0;
};
listed_profile profile_list_read(int profile);

// What a profile row was listed with: 0 not selectable, 1 a pilot with a
// game, 3 an empty or new profile.
enum profile_row_state : int { kProfileHidden = 0, kProfileWithGame = 1, kProfileEmpty = 3 };

// New-pilot mode (1) or restore mode (0). 10 in new-pilot mode, else the
// current front-end screen id (20 after a restore).
int profile_screen(int new_pilot);
// The state of each row at the last listing.
int profile_row(int profile);
