// The working directory of a fuzz target that hands its input to a reader as
// a file. Each input rewrites files there, so it lives on tmpfs when there is
// one: on a disk file system closing a truncated file starts its write-back,
// which costs more than the read it serves.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz_support {

// The directories a run made, removed when the program exits (libFuzzer ends
// a run with exit()), so that no run leaves its files on tmpfs. A crash keeps
// them, with the input that caused it.
class work_dirs {
public:
    ~work_dirs() {
        std::error_code ignored;
        for (const std::string& d : made_) std::filesystem::remove_all(d, ignored);
    }
    void add(std::string dir) { made_.push_back(std::move(dir)); }

private:
    std::vector<std::string> made_;
};

inline work_dirs& made_work_dirs() {
    static work_dirs dirs;
    return dirs;
}

// Makes a fresh directory named after the target and enters it; ends the
// program when neither /dev/shm nor /tmp takes one.
inline std::string enter_work_dir(const char* target) {
    work_dirs& made = made_work_dirs();
    for (const char* root : {"/dev/shm", "/tmp"}) {
        std::string templ = std::string(root) + "/" + target + "_XXXXXX";
        if (!mkdtemp(templ.data())) continue;
        made.add(templ);
        if (chdir(templ.c_str()) == 0) return templ;
    }
    std::abort();
}

}  // namespace fuzz_support
