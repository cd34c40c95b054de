// libFuzzer target for the sky's readers: the star catalogue "yale65.txt"
// (lines of three reals, at most 10000 read, faint stars dropped) and a
// planet type's sky colour table ("<fog table>.raw", any length, read into
// its 1024 entries). Every input must be handled without reading or writing
// out of bounds, and the star list never outgrows the catalogue's limit.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/sky_files_fuzz -max_total_time=600 -max_len=100000

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/fuzz/fuzz_work_dir.h"
#include "scene/terrain/pte_records.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/sky/sky_dome.h"
#include "platform/message_box.h"
#include "shell/files/vfs.h"

namespace {

void enter_work_dir() {
    static const bool done = [] {
        fuzz_support::enter_work_dir("sky_files_fuzz");
        platform::set_message_box_handler([](const std::string&, const std::string&) {});
        pte2InitState();
        // Mounted once over the colour table, which each input rewrites in
        // place: a mount per input cost more than the reading.
        std::ofstream("fuzzsky.raw", std::ios::binary).flush();
        fs_init();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_work_dir();
    pte2ParseStars(reinterpret_cast<const char*>(data), size);
    if (sky_dome.stars.size() > static_cast<size_t>(kMaxStars)) std::abort();
    for (const sky_vertex& s : sky_dome.stars)
        if ((s.colour & 0xFF) < 129) std::abort();  // only stars of grey 129 and up enter

    std::ofstream("fuzzsky.raw", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    static planet_type type;
    type.has_fog_table = 1;
    std::strcpy(type.fog_table, "fuzzsky");
    pte_state.current_type = &type;
    pte2LoadSkyColours();
    for (uint32_t c : sky_dome.colour_table)
        if ((c >> 24) != 0xFF) std::abort();
    return 0;
}
