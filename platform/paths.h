// Path rules: the game and its data speak Windows paths ("save\\player1.sgd",
// names in any case); the host is case-sensitive and uses "/".
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Turns every "\" into "/".
std::string path_from_game(std::string_view game_path);

// Finds an existing file or directory whose path equals the given one without
// regard to case, one component at a time, relative to the working directory
// unless absolute. An exact match is preferred. Returns the path as spelled on disk.
std::optional<std::string> path_find_nocase(std::string_view path);

// The path to use for a file the game opens by a Windows path: the existing
// file in any case, else the file name inside the existing directory of any
// case, else the path with "/" as given (to create it).
std::string path_resolve(std::string_view game_path);

// The directory of the running program's executable ("" when unknown): where
// the files that ship with the program lie.
std::string program_directory();

// ASCII case helpers used by every name lookup.
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

}  // namespace platform
