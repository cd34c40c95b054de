// Runs one of our programs as a child process in a directory and reports its
// exit code, for tests of what the programs do end to end.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The exit code (0-255) of the program run with those arguments in dir, its
// standard output and error sent to output_file there; -1 when it did not exit
// normally (a crash).
int run_program(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& output_file = "program_output.txt");

}  // namespace test_support
