#include "tests/support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

extern char** environ;

namespace test_support {

int run_program(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& output_file) {
    std::vector<std::string> storage;
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    // The child starts in dir: spawn through a fork so that its directory can change first.
    const std::string out = (dir / output_file).string();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execve(program.c_str(), argv.data(), environ);
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support
