// Relocating the player to a base open to his caste and race (the yes to
// question 3), and the base access rules behind it.
#pragma once
#include <string>
#include <vector>

// The access group of a caste name (case-insensitive); -1 for none.
int caste_group_by_name(const char* name);
// The group of a caste index (0-18); -1 for none and outside the table.
int caste_group_of(int caste);

// The bases open to a player of this caste and race index: their names and
// their region names, in table order.
void transit_list_open_bases(std::vector<std::string>& names, std::vector<std::string>& regions, int caste,
                             int race);
// Docks the player at a random open base; with none open the craft stays.
void transit_relocate_to_station();
// Moves the player's craft into the base's region and onto its site.
void transit_jump_to_named(const char* base_name, const char* region_name);
