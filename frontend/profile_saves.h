// The labelled saves of the pilot profiles, "player<profile>.sg<save>" in
// the save directory: the store screen, writing the running game into one,
// restoring one, reading their labels and deleting a profile's files.
#pragma once
#include <array>
#include <string>

inline constexpr int kProfileSaves = 10;
inline constexpr int kNoProfile = 99;

struct profile_save_entry {
    std::string label;  // the translated "ROSTER_NEWPROFILE" when it has none
    bool selectable = false;
};

// The ten saves of a profile: in store mode every save is selectable, in
// restore mode one whose signature, stamp and label were read and whose
// label is neither "<BLANK>" nor the translated "ROSTER_NEWPROFILE".
std::array<profile_save_entry, kProfileSaves> profile_save_list(int profile, bool store);
// Whether save s of the profile verifies and carries this version's stamp.
bool profile_save_matches(int profile, int save);
// Writes the running game into save s of the configured profile.
void profile_store(int save, const char* label);
// Loads save s of the configured profile into the player object and puts
// its message log and world file in place. A save that does not verify or
// whose stamp is another version's is refused, the fatal-error log told,
// and nothing changes. 0 restored, 1 not.
int profile_restore(int save);
// Deletes every "player<profile>.*" of the save directory; -1.
int profile_delete_files(int profile);
void config_set_player_profile(int profile);
// The store screen (front-end id 25); 0.
int profile_store_screen();
