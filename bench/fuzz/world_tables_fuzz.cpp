// libFuzzer target for the game data tables: "systems.ini", "items.ini",
// "navchart.ini", "navdata.ini", "soundfx.ini", "lbasesmp.ini",
// "loadouts.ini", "ItemMgr.ini", "FPGear.ini" and "assets.ini". The input is
// their contents in that order, split at 0x01 bytes; each is signed as the
// game's tables are and read by its own loader, then the markets are built
// from the star chart and everything is freed again. Nothing may crash, read
// or write out of bounds, or leak.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   WORLD_TABLES_SEED=/tmp/tables_seeds bench/fuzz/world_tables_fuzz -runs=0   # writes the small set as seeds
//   bench/fuzz/world_tables_fuzz /tmp/tables_seeds -max_total_time=600 -max_len=65536
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/fuzz/fuzz_input_parts.h"
#include "bench/fuzz/fuzz_work_dir.h"
#include "shell/files/file_signature.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/signed_file.h"
#include "tests/support/writers/table_writers.h"
#include "world/tables/asset_classes.h"
#include "world/tables/bases_table.h"
#include "world/tables/data_tables.h"
#include "world/tables/fp_gear_table.h"
#include "world/tables/fp_weapons_table.h"
#include "world/tables/items_table.h"
#include "world/tables/loadouts_table.h"
#include "world/tables/location_names_table.h"
#include "world/tables/market.h"
#include "world/tables/soundfx_table.h"
#include "world/tables/starchart_table.h"
#include "world/tables/systems_table.h"

namespace {

constexpr const char* kTables[] = {"systems.ini",  "items.ini",    "navchart.ini", "navdata.ini", "soundfx.ini",
                                   "lbasesmp.ini", "loadouts.ini", "ItemMgr.ini",  "FPGear.ini",  "assets.ini"};
constexpr size_t kTableCount = std::size(kTables);

// The small table set of the tests, one seed of all ten tables.
void write_seed(const std::filesystem::path& seed_dir) {
    const std::filesystem::path set = "seed_set";
    test_support::write_table_set(set);
    std::string seed;
    for (size_t t = 0; t < kTableCount; ++t) {
        std::ifstream in(set / kTables[t], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const long content = verify_data_buffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (t) seed += '\x01';
        if (content >= 0) seed += bytes.substr(static_cast<size_t>(content));
    }
    std::filesystem::remove_all(set);
    std::filesystem::create_directories(seed_dir);
    std::ofstream(seed_dir / "small_set", std::ios::binary) << seed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("world_tables_fuzz");
    if (const char* seeds = std::getenv("WORLD_TABLES_SEED")) write_seed(seeds);
    // The tree is mounted once, over the ten names: each input rewrites the
    // files in place and the readers open them anew, while mounting (a walk
    // and a 1 MB name store) cost more than most inputs' reading.
    for (const char* table : kTables) test_support::write_signed_file(table, "");
    fs_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz_input_parts(data, size, kTableCount);
    for (size_t t = 0; t < kTableCount; ++t) test_support::write_signed_file(kTables[t], parts[t]);
    unlink("FatalError.log");  // refusals append to it; one input's lines are enough
    systems_ini_load();
    items_ini_load();
    navchart_ini_load();
    navdata_ini_load();
    soundfx_ini_load();
    lbasesmp_ini_load();
    loadouts_ini_load();
    itemmgr_ini_load("ItemMgr.ini");
    fpgear_ini_load("FPGear.ini");
    assets_ini_load("assets.ini");
    markets_init();
    game_data_free();
    fp_gear_table.clear();
    asset_manager.Clear();
    markets.clear();
    return 0;
}
