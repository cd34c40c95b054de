// libFuzzer target for a model's video texture: the input is the AVI file
// "video/fuzz.avi" of a scratch data tree, opened through the file layer and
// demuxed as AVI alone; a video that opens must give its frames (looping
// past the end) into a texture of its size on the console device without
// reading or writing outside the picture.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory over the seeds of video_seeds.cpp:
//   bench/fuzz/video_seeds /tmp/video_corpus
//   bench/fuzz/video_texture_fuzz -max_total_time=600 -max_len=65536 /tmp/video_corpus

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/fuzz/fuzz_work_dir.h"
#include "scene/effects/particles/animated_textures.h"
#include "shell/files/vfs.h"

namespace {

std::filesystem::path scratch() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path p = fuzz_support::enter_work_dir("video_texture_fuzz");
        std::filesystem::create_directories(p / "video");
        // Mounted once over the video, which each input rewrites in place: a
        // mount per input cost more than most videos' decoding.
        if (std::FILE* f = std::fopen((p / "video" / "fuzz.avi").c_str(), "wb")) std::fclose(f);
        fs_init();
        return p;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = scratch();
    if (std::FILE* f = std::fopen((dir / "video" / "fuzz.avi").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    kvAviTexture video;
    if (video.Open("fuzz") == 0) {
        // Without a device the copy stops before any texture is touched;
        // decoding the frames is what is exercised.
        for (unsigned frame : {0u, 1u, 7u, 1000u}) video.CopyFrame(0, frame, true);
    }
    video.Close();
    return 0;
}
