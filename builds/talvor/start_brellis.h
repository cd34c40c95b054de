// The start screen's multiplayer command in the single-player program: the
// multiplayer program is started as a client that logs its chat, windowed
// when this program is, and this program ends.
#pragma once
#include <string>
#include <vector>

// The started program's arguments: "<dir>brellis", then "/w" when windowed,
// "/c" and "/logchat". dir ends with '/'.
std::vector<std::string> brellis_arguments(const std::string& dir, bool windowed);
// Starts the brellis of program_dir in data_dir, in a process group of its
// own, without a shell; false when it cannot be started.
bool start_brellis(const std::string& program_dir, const std::string& data_dir, bool windowed);
// The start-screen command: "PLEASE WAIT", the brellis beside this program
// started in this program's data tree, two message pumps; always 1 (the
// program ends, started or not).
int start_screen_multiplayer(int picture);
