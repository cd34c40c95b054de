// The banned addresses kept across runs: one dotted IPv4 address a line in a
// file beside the server's settings, replaced whole on every change.
#pragma once
#include <string>

inline constexpr const char* kBanFile = "banned_addresses.txt";

std::string mp_ban_file_path();
// The file's addresses become the ban list; lines that are no address are skipped.
void mp_bans_load();
// False when the file could not be written (the list in memory stands).
bool mp_bans_save();
