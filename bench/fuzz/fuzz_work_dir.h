// The working directory of a fuzz target that hands its input to a reader as
// a file. Each input rewrites files there, so it lives on tmpfs when there is
// one: on a disk file system closing a truncated file starts its write-back,
// which costs more than the read it serves.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzz_support {

// Makes a fresh directory named after the target and enters it; ends the
// program when neither /dev/shm nor /tmp takes one.
inline std::string enter_work_dir(const char* target) {
    for (const char* root : {"/dev/shm", "/tmp"}) {
        std::string templ = std::string(root) + "/" + target + "_XXXXXX";
        if (mkdtemp(templ.data()) && chdir(templ.c_str()) == 0) return templ;
    }
    std::abort();
}

}  // namespace fuzz_support
