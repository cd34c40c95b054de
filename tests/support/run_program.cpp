/*
 * Starts a child process with its output in a file, then follows it by polling, both for a text in
 * a file and for its end. The shared state is pid_ and status_: whichever method first collects
 * the ended child stores its status and sets pid_ to -1, and later calls answer from that stored
 * status. A wait that runs out goes on to SIGTERM, a grace period and SIGKILL, so after wait or
 * stop no child is left to collect.
 */
#include "tests/support/run_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace test_support {

namespace {

// Forks the program in dir with its output in output_file; -1 on failure.
pid_t spawn_in(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
               const std::string& output_file) {
    std::vector<std::string> storage;
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers are taken only once storage has its final size, as a growing vector would move
    // the strings.
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    // The child starts in dir: spawn through a fork so that its directory can change first.
    const std::string out = (dir / output_file).string();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The child leaves through _exit, so the parent's exit handlers and buffered output are
        // not run a second time. A failed exec also shows as code 127.
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        // The path is looked up after the change of directory, so a relative one counts from dir;
        // PATH is not searched.
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    return pid;
}

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Reads the whole file again at each call; one that does not exist yet counts as empty.
bool file_holds(const std::filesystem::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str().find(text) != std::string::npos;
}

}  // namespace

int run_program(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& output_file, int limit_ms) {
    RunningProgram p(program, args, dir, output_file);
    return p.wait(limit_ms);
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::filesystem::path& dir, const std::string& output_file)
    : pid_(spawn_in(program, args, dir, output_file)), dir_(dir) {}

RunningProgram::~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool RunningProgram::wait_for_text(const std::string& file, const std::string& text, int limit_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (file_holds(dir_ / file, text)) return true;
        // waitpid gives 0 while the child runs and its id once it has ended. The id is then
        // dropped, since the system may give it to another process. The file is read once more
        // because the text may have come between the last look and the end.
        if (pid_ <= 0 || waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return file_holds(dir_ / file, text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int RunningProgram::wait(int limit_ms) {
    if (wait_until_ended(limit_ms)) {
        ending_ = WIFEXITED(status_) ? "exit " + std::to_string(WEXITSTATUS(status_))
                                     : "signal " + std::to_string(WIFSIGNALED(status_) ? WTERMSIG(status_) : 0);
        return exit_code_of(status_);
    }
    ending_ = "still running after " + std::to_string(limit_ms) + " ms";
    // Past its time: asked to stop first, so that it closes as it would for
    // an operator, then killed.
    kill(pid_, SIGTERM);
    // The result stays -1 even when the program ends tidily within the grace period, as it had
    // overrun its limit.
    if (!wait_until_ended(kStopGraceMs)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return -1;
}

bool RunningProgram::wait_until_ended(int limit_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (pid_ > 0) {
        // Polled before the clock is looked at, so even a limit of 0 notices a program that has
        // already ended.
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int RunningProgram::stop(int signal_number, int limit_ms) {
    // The test matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) kill(pid_, signal_number);
    return wait(limit_ms);
}

int run_program_until(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& dir, const std::string& file, const std::string& text) {
    RunningProgram p(program, args, dir);
    // The answer is not needed: if the program has already ended, stop sends nothing and reports
    // the stored status.
    p.wait_for_text(file, text);
    return p.stop(SIGTERM);
}

}  // namespace test_support
