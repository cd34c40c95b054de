// Start-up as a player meets it: from exec to the first frame with a picture
// on it, for the windowed game on a fresh demo tree (its start screen) and
// for the counterpart, a program that only opens a window and shows that same
// picture. A probe loaded into both (LD_PRELOAD) notes the time of the first
// swap whose frame is lit and keeps the frame; the two programs take turns,
// so both meet the same load, and both frames must light the same pixels.
// The second benchmark starts both with Mesa's shader cache on and warm, as
// a player's starts after the first are.
// Run headless: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DISABLE=true.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/paired_frames.h"
#include "bench/same_picture.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 7;
constexpr const char* kTimeFile = "first_frame.txt";

int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct first_frame {
    double ms = -1;                // exec to the first lit frame; -1 when none came
    std::vector<uint8_t> pixels;  // that frame, RGBA rows from the bottom
    int width = 0, height = 0;
};

// Starts the program in dir with the probe loaded and waits for its first
// lit frame, then ends it.
first_frame time_to_first_frame(const std::string& program, const std::vector<std::string>& args,
                                const fs::path& dir) {
    const fs::path time_file = dir / kTimeFile, frame_file = dir / (std::string(kTimeFile) + ".rgba");
    fs::remove(time_file);
    fs::remove(frame_file);
    setenv("LD_PRELOAD", test_support::built_file("bench/first_frame_probe.so"), 1);
    setenv("FIRST_FRAME_FILE", time_file.c_str(), 1);
    const int64_t started = monotonic_ns();
    test_support::RunningProgram run(program, args, dir, "startup_output.txt");
    unsetenv("LD_PRELOAD");
    unsetenv("FIRST_FRAME_FILE");
    first_frame f;
    if (!run.wait_for_text(kTimeFile, "\n", 120000)) return f;
    f.ms = double(std::stoll(test_support::read_file(time_file)) - started) / 1e6;
    const std::string bytes = test_support::read_file(frame_file);
    if (bytes.size() > 8) {
        int32_t size[2] = {};
        __builtin_memcpy(size, bytes.data(), 8);
        f.width = size[0];
        f.height = size[1];
        f.pixels.assign(bytes.begin() + 8, bytes.end());
    }
    run.stop(SIGTERM, 30000);
    return f;
}

// Both programs started in turns, kRounds each, against the game's first
// picture; the medians and their ratio as counters.
void time_starts_against_raw_window(benchmark::State& state) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    const std::string game = BRELLIS_PATH, raw = test_support::built_file("bench/first_frame_raw");
    // The counterpart shows the game's own first picture.
    const first_frame shown = time_to_first_frame(game, {"-w", "-nms"}, dir.path());
    if (shown.ms < 0) return state.SkipWithError("the game showed no picture");
    const fs::path picture = dir.path() / "start_screen.rgba";
    fs::copy_file(dir.path() / (std::string(kTimeFile) + ".rgba"), picture, fs::copy_options::overwrite_existing);
    const first_frame counterpart = time_to_first_frame(raw, {picture.string()}, dir.path());
    if (counterpart.ms < 0) return state.SkipWithError("the counterpart showed no picture");
    if (!bench::require_same_picture(state, shown.pixels, counterpart.pixels)) return;

    std::vector<double> ours_ms, raw_ms;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            const first_frame a = time_to_first_frame(game, {"-w", "-nms"}, dir.path());
            const first_frame b = time_to_first_frame(raw, {picture.string()}, dir.path());
            if (a.ms < 0 || b.ms < 0) return state.SkipWithError("a run showed no picture");
            ours_ms.push_back(a.ms);
            raw_ms.push_back(b.ms);
        }
    }
    const double o = bench::median_ms(ours_ms), r = bench::median_ms(raw_ms);
    state.counters["ours_ms"] = o;
    state.counters["raw_ms"] = r;
    state.counters["ratio"] = r > 0 ? o / r : 0;
    state.SetLabel(std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", " +
                   std::to_string(ours_ms.size()) + " starts of each");
}

// A first start on the machine: the GL compiles every program.
void BM_StartToFirstFrameAgainstRawWindow(benchmark::State& state) { time_starts_against_raw_window(state); }
BENCHMARK(BM_StartToFirstFrameAgainstRawWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The starts after it: Mesa's shader cache on, in a folder of its own that
// the first (untimed) start of each program fills.
void BM_StartToFirstFrameWithAWarmShaderCache(benchmark::State& state) {
    test_support::ScratchDir cache;
    const char* was = std::getenv("MESA_SHADER_CACHE_DISABLE");
    const std::string disabled = was ? was : "";
    setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
    setenv("MESA_SHADER_CACHE_DIR", cache.path().c_str(), 1);
    time_starts_against_raw_window(state);
    unsetenv("MESA_SHADER_CACHE_DIR");
    if (was) setenv("MESA_SHADER_CACHE_DISABLE", disabled.c_str(), 1);
    else unsetenv("MESA_SHADER_CACHE_DISABLE");
    if (fs::is_empty(cache.path())) state.SkipWithError("the GL kept nothing in the shader cache");
}
BENCHMARK(BM_StartToFirstFrameWithAWarmShaderCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
