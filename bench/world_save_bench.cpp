// Saving and loading the world file of 2,000 objects in 20 regions, each
// object linked to one of another region: the whole file on disk (written
// to a temporary file, flushed, read back and compared, renamed over the
// old save; read and rebuilt with its links), and the same number of bytes
// written flushed and read back as one block in the same run, the floor
// any save of that size pays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "player/save/save_commit.h"
#include "player/save/world_file.h"
#include "tests/player/save_world_fixture.h"

namespace {

constexpr int kRegions = 20;
constexpr int kObjects = 2000;

std::string scratch_dir() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "world_save_bench";
    std::filesystem::create_directories(dir / "save");
    return dir.string();
}

struct Fixture {
    Fixture() : world(kRegions) {
        world.populate(kObjects);
        world.carrier(0);
        path = scratch_dir() + "/save/player.sav";
        bytes = world_save_bytes();
    }
    save_fixture::World world;
    std::string path;
    std::vector<uint8_t> bytes;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_WorldSaveFile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(world_save_file(f.path.c_str()));
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

void BM_RawWriteSameBytes(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string_view view(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size());
    for (auto _ : state) benchmark::DoNotOptimize(platform::file_replace_atomic(f.path + ".raw", view));
}

// The replace alone: temporary file, flush, read back, compare, rename.
void BM_VerifiedReplaceSameBytes(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(save_replace_verified(f.path + ".ver", f.bytes));
}

void BM_WorldLoadFile(benchmark::State& state) {
    Fixture& f = fixture();
    world_save_file(f.path.c_str());
    for (auto _ : state) benchmark::DoNotOptimize(world_load_file(f.path.c_str()));
}

void BM_RawReadSameBytes(benchmark::State& state) {
    Fixture& f = fixture();
    platform::file_replace_atomic(f.path + ".raw",
                                  std::string_view(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()));
    for (auto _ : state) benchmark::DoNotOptimize(platform::file_read_all(f.path + ".raw"));
}

// The file's image alone, without the disk.
void BM_WorldSaveInMemory(benchmark::State& state) {
    fixture();
    for (auto _ : state) benchmark::DoNotOptimize(world_save_bytes());
}

void BM_WorldLoadInMemory(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(world_load_bytes(f.bytes.data(), f.bytes.size()));
}

BENCHMARK(BM_WorldSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifiedReplaceSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldSaveInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldLoadInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
