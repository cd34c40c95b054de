// The effect textures the model preloader loads after the models: decoded on
// the loader thread, made into textures on the window thread (GL is only
// touched there), at the next Flip or when StartLoaders waits for the loaders.
#include <thread>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "shell/files/vfs.h"

namespace {

constexpr int kFormatDxt2 = int('D' | 'X' << 8 | 'T' << 16 | '2' << 24);

struct EffectTexture {
    const char* file;
    unsigned flags;  // 0x400 volume, 0x1000 keep
};
constexpr EffectTexture kEffectTextures[] = {
    {"explosion01.dds", 0x1400}, {"explosion02.dds", 0x1400}, {"explosion03.dds", 0x1400},
    {"explosion04.dds", 0x1400}, {"explosion05.dds", 0x1400}, {"explosion06.dds", 0x1400},
    {"sparks01.dds", 0x1400},    {"sparks02.dds", 0x1400},    {"shockwave01.dds", 0x1000},
    {"shockwave02.dds", 0x1000}, {"shockwave03.dds", 0x1000}, {"shockwave04.dds", 0x1000},
    {"shockwave05.dds", 0x1000}, {"fire01.dds", 0x1400},      {"fire02.dds", 0x1400},
    {"fire03.dds", 0x1400},      {"fire04.dds", 0x1400},      {"smoke_white.dds", 0x1400},
    {"smoke_black.dds", 0x1400}, {"shade.png", 0x1000},
};

}  // namespace

void GfxD3D::preload_effect_textures(const std::atomic<bool>& done, bool s3tc) {
    {
        std::lock_guard<std::mutex> lock(stream_lock_);
        if (preload_claimed_) return;
        preload_claimed_ = true;
    }
    TextureDecodeRequest req;
    req.s3tc = s3tc;
    for (const EffectTexture& e : kEffectTextures) {
        if (done) return;
        PreloadedEffect p{e.file, std::string_view(e.file) == "shade.png" ? 0 : kFormatDxt2, e.flags, false, {}};
        req.flags = e.flags;
        vfs_file f(e.file);
        const uint8_t* data = f.IsOpen() ? f.ReadAll() : nullptr;
        if (data) p.ok = texture_decode(data, size_t(f.Length()), req, p.texture);
        {
            std::lock_guard<std::mutex> lock(stream_lock_);
            preload_done_.push_back(std::move(p));
        }
        std::this_thread::yield();
    }
}

void GfxD3D::upload_preloaded() {
    std::deque<PreloadedEffect> ready;
    {
        std::lock_guard<std::mutex> lock(stream_lock_);
        ready.swap(preload_done_);
    }
    // A file that did not decode goes the ordinary way: a record of that name
    // may exist already, otherwise the load fails with -1 as it would have.
    for (PreloadedEffect& p : ready)
        preloaded_textures_.push_back(
            load_texture(p.file.c_str(), p.format, p.flags, 0, 0, p.ok ? &p.texture : nullptr));
}
