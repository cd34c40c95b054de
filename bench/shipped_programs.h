// The frame benches draw with our own programs, which the graphics layer looks
// for beside the running binary, as the game looks beside itself. A copy of a
// bench run from another folder finds none of them: the ground then draws
// nothing and the bench would time a frame that does next to no work. A bench
// checks for the programs it needs first and stops naming the folder instead.
#pragma once
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "platform/paths.h"

namespace bench {

// False (and the benchmark stopped with an error) when any of `names` is not
// beside the binary.
inline bool shipped_programs_found(benchmark::State& state, std::initializer_list<const char*> names) {
    const std::string folder = platform::program_directory();
    for (const char* name : names) {
        if (platform::path_find_nocase(folder + "/" + name)) continue;
        state.SkipWithError(("our program " + std::string(name) + " is not beside the bench in " + folder +
                             ": run the bench from its build folder, or the frame would be drawn without it")
                                .c_str());
        return false;
    }
    return true;
}

}  // namespace bench
