// libFuzzer target for the class files: "objclass.dat" (the class table and
// its variables) and "objdefs.dat" (the object definitions, whose classes it
// names). The input is the class file, 0x01 0x02 0x03, then the definitions;
// both are read as the game reads them at start-up. A damaged file ends the
// game with its refusal by design: here that exit returns to the harness,
// which frees what was read and takes the next input. Nothing may read or
// write out of bounds on the way to the refusal or past it.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt; linked
// with --wrap=exit); run from the build directory:
//   CLASS_FILES_SEED=/tmp/class_seeds bench/fuzz/class_files_fuzz -runs=0   # writes seeds
//   ASAN_OPTIONS=detect_leaks=0 bench/fuzz/class_files_fuzz /tmp/class_seeds -max_total_time=600 -max_len=16384
// Leak detection is off: a refusal abandons the record it was reading, as the
// program that ends with it does.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/fuzz/fuzz_work_dir.h"
#include "platform/message_box.h"
#include "tests/support/writers/class_files_writer.h"
#include "world/class_db.h"

namespace {

constexpr std::string_view kSeparator = "\x01\x02\x03";

std::jmp_buf refused;
bool reading = false;

void write_seeds(const std::filesystem::path& dir) {
    using test_support::class_entry;
    using test_support::class_var;
    const std::string classes = test_support::objclass_bytes({
        {"SHIP", 100, 0, {}, {{3, class_var::loadout({{4, 4}})}, {30, class_var::i16(7)}}},
        {"FIGHTER", 101, 1, {1}, {{5, class_var::structure({class_var::string("gun"), class_var::enum_list({3, -4}),
                                                            class_var::i32(-70000)})}}},
        {"BASE", 102, 2, {}, {}},
    });
    const std::string objdefs =
        test_support::objdefs_bytes({{{}, "FIGHTER.3D", "Fighter", 101}, {{}, "BASE.3D", "Base", 102}}, 0);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "both", std::ios::binary) << classes << kSeparator << objdefs;
    std::ofstream(dir / "classes", std::ios::binary) << classes << kSeparator;
}

}  // namespace

// The class readers end the program on a damaged file; while one reads an
// input, that end comes back here instead.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (reading) std::longjmp(refused, 1);
    __real_exit(status);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("class_files_fuzz");
    platform::set_message_box_handler([](const std::string&, const std::string&) {});
    if (const char* seeds = std::getenv("CLASS_FILES_SEED")) write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(kSeparator);
    const std::string classes(input.substr(0, split));
    const std::string objdefs(split == std::string_view::npos ? std::string_view() : input.substr(split + kSeparator.size()));
    reading = true;
    if (setjmp(refused) == 0) {
        class_load_buffer(reinterpret_cast<const uint8_t*>(classes.data()), classes.size(), "objclass.dat");
        if (split != std::string_view::npos)
            objdefs_load_buffer(reinterpret_cast<const uint8_t*>(objdefs.data()), objdefs.size(), "objdefs.dat");
    }
    reading = false;
    objdefs_free();
    class_free();
    return 0;
}
