// libFuzzer target for the region sky box's reading of "skybox.ini": the
// input's first part up to a NUL byte is the region's sky image base name
// (at most 259 characters, as "connect.dat" texts are), the rest the file.
// The sky box is made on the console device (no face loads, nothing draws)
// and takes its six face colours by the sky's name: each must be the one the
// parser gives for that name and face (components above 255 spill, as the
// file format has it), and the environment colours the shader manager reads
// must lie in 0 to 1.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/region_sky_fuzz -max_total_time=600 -max_len=4096

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/fuzz/fuzz_work_dir.h"
#include "engine/gfx/gfx_con.h"
#include "engine/gfx/math/placement.h"
#include "engine/gfx/skybox_parser.h"
#include "scene/terrain/space/region_sky.h"
#include "scene/terrain/space/sky_box.h"
#include "shell/files/vfs.h"
#include "world/regions/region.h"

namespace {

GfxCon* g_device = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("region_sky_fuzz");
    // Mounted once over "skybox.ini", which each input rewrites in place: a
    // mount per input cost more than the sky box.
    if (FILE* f = std::fopen("skybox.ini", "wb")) std::fclose(f);
    fs_init();
    g_device = new GfxCon;
    g_gfx = g_device;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t name_length = nul ? size_t(nul - data) : size;
    if (name_length > 259) return 0;
    const std::string image(reinterpret_cast<const char*>(data), name_length);
    const uint8_t* file = nul ? nul + 1 : data + size;
    const size_t file_size = size_t(data + size - file);
    FILE* f = std::fopen("skybox.ini", "wb");
    if (!f) std::abort();
    std::fwrite(file, 1, file_size, f);
    std::fclose(f);

    region r;
    r.texts[0] = "sky";
    r.texts[1] = image.c_str();
    placement view;
    g_skybox_parser = SkyboxParser{};
    skybox_update(view, &r);
    if (!current_sky_box) std::abort();
    for (int face = 0; face < kSkyFaces; ++face) {
        const uint32_t c = current_sky_box->face_colours[face];
        if (c != *g_skybox_parser.GetFaceColour(sky_name_of(image.c_str()), face)) std::abort();
        for (int k = 0; k < 4; ++k) {
            const float v = current_sky_box->EnvironmentColours()[4 * face + k];
            if (!(v >= 0.0f && v <= 1.0f)) std::abort();
        }
    }
    for (const kvSkyFaceSet& set : current_sky_box->face_sets)
        if (!set.faces.empty()) std::abort();  // nothing loads on the console device
    skybox_delete();
    return 0;
}
