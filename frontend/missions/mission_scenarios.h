// The scenario description files ("*.DES") the mission console lists: which
// files fit the player, their titles and descriptions, and the names that may
// reach a file path.
#pragma once
#include <string>
#include <vector>

// Longest title kept from a file; a longer title line is cut.
inline constexpr size_t kScenarioTitleMax = 263;
// Entries shown on one page of the list.
inline constexpr int kScenarioPage = 20;

// The search pattern for a career and game type: roam "<prefix>_R*.DES",
// otherwise "*_C*.DES"; instant action "IA*.DES" whatever the rest. Empty
// for a roam career without a prefix (nothing is listed).
std::string mission_pattern(int career, int game_type, bool instant_action);
// The title of a file's text: the first non-empty line after the first line
// that begins with "[scenario]", at most kScenarioTitleMax characters; empty
// when there is none.
std::string mission_title(const std::string& text);
// The description paragraphs: every line after the first line that begins
// with "[description]" up to the next line that begins with '['. False when
// the file has no such line.
bool mission_description(const std::string& text, std::vector<std::string>& paragraphs);
// A copy of the line with each tab expanded to the next multiple of 4.
std::string expand_tabs(const std::string& line);
// The first entry of the list: 0 with fewer than a page of entries, else the
// selected entry but at most the count minus a page.
int mission_first_shown(int count, int selected);
// Campaign when the character after the first '_' of the file name is 'C' (any case).
bool mission_is_campaign(const std::string& file_name);
// A scenario name that may become a file name: letters, digits and '_', at
// most the 11 characters the player record holds (a server's name is held
// to 8 where it arrives).
inline constexpr size_t kScenarioNameMax = 11;
bool mission_scenario_name_safe(const std::string& name);
// The title of an instant-action row, cut before its bracketed part (at
// most 80 characters), and that part.
void mission_title_parts(const std::string& title, std::string& text, std::string& bracketed);
