// libFuzzer target for the game data tables: "systems.ini", "items.ini",
// "navchart.ini", "navdata.ini", "soundfx.ini", "lbasesmp.ini",
// "loadouts.ini", "ItemMgr.ini", "FPGear.ini" and "assets.ini". The tests'
// small table set is written once as a template; an input's first byte
// chooses a table (modulo ten) and the rest is that table's content, signed
// as the game's tables are and read by its own loader. The markets are then
// built from the star chart and the items, the one of the two not chosen
// the template's (its items parsed once), and everything is freed again and
// the chosen table put back. Reading the whole set, 54 KB of it the
// template's, cost each input more than the table it damaged. Nothing may
// crash, read or write out of bounds, or leak.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   WORLD_TABLES_SEED=/tmp/tables_seeds bench/fuzz/world_tables_fuzz -runs=0   # writes a seed per table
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
#include <string_view>
#include <vector>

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
constexpr size_t kItems = 1, kNavchart = 2;  // what the markets are built from

// The template's items, read once by the game's loader: a star chart input
// builds its markets from them, where parsing the template's 41 KB again cost
// each such input more than its own table and the markets together.
item_record* g_template_items = nullptr;

// The template's signed files, as written in the working directory.
std::vector<std::string>& template_files() {
    static std::vector<std::string> files(kTableCount);
    return files;
}

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put_back(size_t t) { std::ofstream(kTables[t], std::ios::binary) << template_files()[t]; }

// A seed per table: its index and its content from the template.
void write_seeds(const std::filesystem::path& seed_dir) {
    std::filesystem::create_directories(seed_dir);
    for (size_t t = 0; t < kTableCount; ++t) {
        const std::string& bytes = template_files()[t];
        const long content = verify_data_buffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::ofstream(seed_dir / kTables[t], std::ios::binary)
            << char(t) << (content >= 0 ? bytes.substr(static_cast<size_t>(content)) : std::string());
    }
}

void load_table(size_t t) {
    switch (t) {
    case 0: systems_ini_load(); break;
    case kItems: items_ini_load(); break;
    case kNavchart: navchart_ini_load(); break;
    case 3: navdata_ini_load(); break;
    case 4: soundfx_ini_load(); break;
    case 5: lbasesmp_ini_load(); break;
    case 6: loadouts_ini_load(); break;
    case 7: itemmgr_ini_load("ItemMgr.ini"); break;
    case 8: fpgear_ini_load("FPGear.ini"); break;
    default: assets_ini_load("assets.ini"); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("world_tables_fuzz");
    // The tree is mounted once, over the template: each input rewrites one
    // file in place and the readers open it anew, while mounting (a walk and
    // a 1 MB name store) cost more than most inputs' reading.
    test_support::write_table_set(".");
    for (size_t t = 0; t < kTableCount; ++t) template_files()[t] = read_whole(kTables[t]);
    if (const char* seeds = std::getenv("WORLD_TABLES_SEED")) write_seeds(seeds);
    fs_init();
    if (items_ini_load() != 0) std::abort();
    g_template_items = items_table;
    items_table = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chosen = data[0] % kTableCount;
    test_support::write_signed_file(kTables[chosen],
                                    std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    unlink("FatalError.log");  // refusals append to it; one input's lines are enough
    // The markets read both the star chart and the items: the other one comes from the template.
    if (chosen == kNavchart) items_table = g_template_items;
    load_table(chosen);
    if (chosen == kItems) load_table(kNavchart);
    markets_init();
    if (chosen == kNavchart) items_table = nullptr;  // kept for the next star chart
    game_data_free();
    fp_gear_table.clear();
    asset_manager.Clear();
    markets.clear();
    put_back(chosen);
    return 0;
}
