// Model figures: preloading a directory of 500 generated models, and making a
// model by name as a copy of its prototype against reading its file again.
#include <benchmark/benchmark.h>
#include <physfs.h>

#include <memory>
#include <string>

#include "engine/gfx/gfx_con.h"
#include "engine/gfx/model_preloader.h"
#include "engine/model/model.h"
#include "engine/model/model_prototypes.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/model_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr int kModels = 500;

// A hull of 100 quads with four parts of 25 quads each, as the demo ships have.
std::string ship_file(int i) {
    using namespace test_support;
    ModelSpec spec;
    spec.root.mesh = quad_strip_mesh("hull" + std::to_string(i), 100);
    for (int p = 0; p < 4; ++p) {
        NodeSpec part;
        part.rows = translation_rows(0, float(p), 0);
        part.mesh = quad_strip_mesh("part" + std::to_string(p), 25, float(p));
        part.tags.push_back({"/GUN:" + std::to_string(p) + ",LASER", 0, {{0, 0, 1000}}});
        spec.root.children.push_back(part);
    }
    return write_model(spec);
}

// The data tree, written and mounted once for the process.
struct Tree {
    Tree() {
        for (int i = 0; i < kModels; ++i) dir.write("Assets/m" + std::to_string(i) + ".3D", ship_file(i));
        fs_init();
        install_model_preloader_steps();
    }
    test_support::ScratchDir dir;
};

Tree& tree() {
    static Tree t;
    return t;
}

void BM_PreloadDirectory(benchmark::State& state) {
    tree();
    for (auto _ : state) {
        GfxModelPreloader preloader;
        GfxCon gfx(&preloader);
        g_gfx = &gfx;
        gfx.StartLoaders("Assets/", false);
        gfx.StartLoaders("Assets/", false);  // returns when every model is in
        state.PauseTiming();
        gfx.StopLoaders();
        g_gfx = nullptr;
        state.ResumeTiming();
    }
    state.counters["models/s"] = benchmark::Counter(double(kModels) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreloadDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the 500 files whole through the file layer, against the same reads
// through a handle whose 128-byte buffer is refilled for every 128 bytes.
void BM_ReadModelFiles(benchmark::State& state) {
    tree();
    const bool buffered = state.range(0) != 0;
    for (auto _ : state) {
        size_t bytes = 0;
        for (int i = 0; i < kModels; ++i) {
            const std::string name = "Assets/m" + std::to_string(i) + ".3D";
            if (buffered) {
                // The layer mounts the working directory at "/d".
                PHYSFS_File* f = PHYSFS_openRead(("/d/" + name).c_str());
                if (!f) break;
                PHYSFS_setBuffer(f, 128);
                std::string data(size_t(PHYSFS_fileLength(f)), '\0');
                bytes += size_t(PHYSFS_readBytes(f, data.data(), data.size()));
                PHYSFS_close(f);
            } else {
                vfs_file f(name.c_str());
                if (f.ReadAll()) bytes += size_t(f.Length());
            }
        }
        if (bytes == 0) state.SkipWithError("nothing read");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(buffered ? "128-byte handle buffer" : "vfs_file::ReadAll");
}
BENCHMARK(BM_ReadModelFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A preloaded device for the per-model figures.
struct Preloaded {
    Preloaded() : gfx(&preloader) {
        tree();
        g_gfx = &gfx;
        set_prototype_preloader(&preloader);
        gfx.StartLoaders("Assets/", false);
        gfx.StartLoaders("Assets/", false);
    }
    ~Preloaded() {
        gfx.StopLoaders();
        set_prototype_preloader(nullptr);
        g_gfx = nullptr;
    }
    GfxModelPreloader preloader;
    GfxCon gfx;
};

void BM_CopyByName(benchmark::State& state) {
    Preloaded p;
    for (auto _ : state) {
        kvModel m("m250.3D", nullptr, false);
        benchmark::DoNotOptimize(m.GetMesh());
    }
}
BENCHMARK(BM_CopyByName)->Unit(benchmark::kMicrosecond);

// Reading the file again while its prototype keeps the meshes cached: the
// bodies are skipped and the buffers not rebuilt.
void BM_ReadFileMeshesCached(benchmark::State& state) {
    Preloaded p;
    for (auto _ : state) {
        kvModel m("m250.3D", nullptr, true);
        benchmark::DoNotOptimize(m.GetMesh());
    }
}
BENCHMARK(BM_ReadFileMeshesCached)->Unit(benchmark::kMicrosecond);

// Reading the file with nothing cached: every mesh is read and built.
void BM_ReadFileCold(benchmark::State& state) {
    tree();
    GfxModelPreloader preloader;
    GfxCon gfx(&preloader);
    g_gfx = &gfx;
    for (auto _ : state) {
        kvModel m("m250.3D", nullptr, true);
        benchmark::DoNotOptimize(m.GetMesh());
    }
    g_gfx = nullptr;
}
BENCHMARK(BM_ReadFileCold)->Unit(benchmark::kMicrosecond);

}  // namespace
