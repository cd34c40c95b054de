// Runs one of our programs as a child process in a directory and reports its
// exit code, for tests of what the programs do end to end.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The exit code (0-255) of the program run with those arguments in dir, its
// standard output and error sent to output_file there; -1 when it did not exit
// normally (a crash) or had not ended by itself within the limit (a windowed
// run waiting on a message box nobody answers, say), when it is stopped.
int run_program(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& output_file = "program_output.txt", int limit_ms = 120000);

// A program left running in dir (a server), its output sent to output_file there.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
                   const std::string& output_file = "program_output.txt");
    // Ends a program still running with SIGKILL.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    int pid() const { return pid_; }
    // True once the file in dir holds the text; false when the program ended
    // or the time ran out first.
    bool wait_for_text(const std::string& file, const std::string& text, int limit_ms = 60000);
    // Sends the signal, then waits for the end: the exit code (0-255), -1
    // when the program died of a signal or did not end within the limit (it
    // is then sent SIGTERM, which also ends a message box, and killed if it
    // still runs a few seconds later). A windowed game's teardown on a
    // planet took over 30 s at a load of 186 on 15 cores.
    int stop(int signal_number, int limit_ms = 60000);
    // Waits for the program to end by itself: as stop.
    int wait(int limit_ms = 60000);
    // How the last stop or wait found the program, for a failure's message:
    // "exit N", "signal N", or "still running after the limit".
    std::string ending() const { return ending_; }

private:
    static constexpr int kStopGraceMs = 10000;
    // True once the program has ended (status_ then holds how); false when
    // the time ran out first.
    bool wait_until_ended(int limit_ms);

    int pid_ = -1;
    int status_ = -1;
    std::string ending_;
    std::filesystem::path dir_;
};

// Runs a program until it ends by itself, or until the file in dir holds the
// text, when it is sent SIGTERM: the exit code as RunningProgram::stop gives it.
int run_program_until(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& dir, const std::string& file, const std::string& text);

}  // namespace test_support
