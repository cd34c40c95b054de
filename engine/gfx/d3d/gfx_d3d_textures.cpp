// The texture table: loading by file name with sharing and reference counts,
// blank and bitmap textures, locking, residency and idle eviction.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/projection.h"
#include "engine/gfx/texture_decode.h"
#include "engine/gfx/texture_bitmap.h"
#include "platform/clock.h"
#include "platform/gl_api.h"
#include "platform/gl_context.h"
#include "platform/paths.h"
#include "shell/files/vfs.h"

using platform::gl;

namespace {

// Puts the first character in the lowest byte, so "DXT1" becomes 0x31545844. Such codes are far
// above the small format numbers, and LockTexture relies on that when it refuses everything over
// 26.
constexpr int fourcc(const char* f) {
    return int(uint32_t(uint8_t(f[0])) | uint32_t(uint8_t(f[1])) << 8 | uint32_t(uint8_t(f[2])) << 16 |
               uint32_t(uint8_t(f[3])) << 24);
}
constexpr int kDxt1 = fourcc("DXT1"), kDxt3 = fourcc("DXT3");

// Records are named and searched by this form, so folders play no part in sharing: "maps\a\b.tga"
// gives "b.tga". A slash at index 0 is not stripped, and null gives an empty name.
std::string bare_name(const char* file) {
    std::string name = file ? file : "";
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos && slash > 0) name = name.substr(slash + 1);
    return name;
}

// The default covers the 32-bit formats and would also accept a block format, so LockTexture has
// to turn those away after this call's format is chosen and before the size is used.
int bytes_per_pixel(int format) {
    switch (format) {
    case 20: return 3;
    case 23: case 24: case 25: case 26: return 2;
    default: return 4;
    }
}

// Pixels of a lockable format to RGBA8 and back.
void to_rgba(int format, const uint8_t* src, uint8_t* d) {
    switch (format) {
    case 20: d[0] = src[2]; d[1] = src[1]; d[2] = src[0]; d[3] = 255; return;
    case 23: {
        // Copying the top bits into the freed low bits stretches the range to a full 0 to 255: red
        // 31 gives 248 | 7 = 255 and red 16 gives 128 | 4 = 132. A plain shift would leave white
        // at 248.
        const int v = src[0] | src[1] << 8, r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
        d[0] = uint8_t(r << 3 | r >> 2); d[1] = uint8_t(g << 2 | g >> 4); d[2] = uint8_t(b << 3 | b >> 2); d[3] = 255;
        return;
    }
    case 24: case 25: {
        const int v = src[0] | src[1] << 8, r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
        d[0] = uint8_t(r << 3 | r >> 2); d[1] = uint8_t(g << 3 | g >> 2); d[2] = uint8_t(b << 3 | b >> 2);
        // Format 24 ignores its top bit and reads as opaque, while in format 25 that bit is the
        // whole alpha, either 0 or 255.
        d[3] = format == 24 || (v & 0x8000) ? 255 : 0;
        return;
    }
    case 26: {
        const int v = src[0] | src[1] << 8;
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 gives 255 and
        // 8 gives 136.
        d[0] = uint8_t((v >> 8 & 15) * 17); d[1] = uint8_t((v >> 4 & 15) * 17); d[2] = uint8_t((v & 15) * 17);
        d[3] = uint8_t((v >> 12 & 15) * 17);
        return;
    }
    case 22: d[0] = src[2]; d[1] = src[1]; d[2] = src[0]; d[3] = 255; return;
    default: d[0] = src[2]; d[1] = src[1]; d[2] = src[0]; d[3] = src[3]; return;
    }
}

// Narrow channels drop their low bits, which undoes the widening in to_rgba exactly: 132 >> 3 is
// 16 again. A lock and unlock without edits therefore does not drift. One-bit alpha is set from
// 128 upwards.
void from_rgba(int format, const uint8_t* s, uint8_t* d) {
    switch (format) {
    case 20: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; return;
    case 23: { const int v = (s[0] >> 3) << 11 | (s[1] >> 2) << 5 | s[2] >> 3; d[0] = uint8_t(v); d[1] = uint8_t(v >> 8); return; }
    case 24: case 25: {
        const int v = (s[3] >= 128 ? 0x8000 : 0) | (s[0] >> 3) << 10 | (s[1] >> 3) << 5 | s[2] >> 3;
        d[0] = uint8_t(v); d[1] = uint8_t(v >> 8); return;
    }
    case 26: { const int v = (s[3] >> 4) << 12 | (s[0] >> 4) << 8 | (s[1] >> 4) << 4 | s[2] >> 4; d[0] = uint8_t(v); d[1] = uint8_t(v >> 8); return; }
    default: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = s[3]; return;
    }
}

// Each row starts with the format itself and goes on with its substitutes in order of preference.
// The pointer leads into a static table and stays valid. A format without a row gives null, which
// create_from_bitmap treats as no usable format.
const std::vector<int>* fallback_row(int format) {
    static const std::vector<std::pair<int, std::vector<int>>> rows = {
        {26, {26, 21, 25}},
        {25, {25, 21, 26}},
        {24, {24, 25, 23, 20, 22, 21, 26}},
        {23, {23, 24, 25, 20, 22, 21, 26}},
        {20, {20, 22, 21, 23, 24, 25, 26}},
        {22, {22, 20, 21, 23, 24, 25, 26}},
        {21, {21, 25, 26, 23}},
        {kDxt1, {kDxt1, 21}},
        {kDxt3, {kDxt3, kDxt1, 21}},
    };
    for (const auto& [f, row] : rows)
        if (f == format) return &row;
    return nullptr;
}

}  // namespace

GfxTexture* GfxD3D::GetTexture(int id) { return textures_.get(id); }

// A record without a name is named after its id.
int GfxD3D::add_texture_record(std::unique_ptr<GfxTexture> t) {
    GfxTexture lost;  // the resource of a record the full table refused
    lost.gl_name = t->gl_name;
    // The record is moved into the table here, so t can't be read afterwards. That is why the GL
    // name was copied out first: it is the only handle left for the release if the insert fails.
    const int id = textures_.insert(std::move(t), [this](GfxTexture& r, int id) {
        // FindTexture skips records of another owner, so without this the texture would never be
        // shared.
        r.owner = this;
        if (!r.name[0]) std::snprintf(r.name, sizeof r.name, "Bitmap %d", id);
    });
    if (id < 0) release_resource(lost);
    return id;
}

// Deletes the GL texture at once on the window thread and queues the name from other threads.
// Clearing gl_name either way makes a second call harmless. The resident flag is left to the
// caller.
void GfxD3D::release_resource(GfxTexture& t) {
    if (!t.gl_name) return;
    if (!on_window_thread()) {
        delete_gl_later(t.gl_name, GlObject::texture);
    } else {
        // GL may hand a deleted name out again, and a stale entry here would then be taken for the
        // new texture.
        for (auto& b : bound_textures_)
            if (b == t.gl_name) b = 0;
        if (context_) gl.DeleteTextures(1, &t.gl_name);
    }
    t.gl_name = 0;
}

// Expects tightly packed RGBA rows, w * h * 4 bytes in all. A record that already has a GL name
// keeps it and only gets new storage, and the record takes over the uploaded size.
void GfxD3D::upload_rgba(GfxTexture& t, int w, int h, const uint8_t* rgba, bool mips) {
    if (!t.gl_name) gl.GenTextures(1, &t.gl_name);
    t.gl_target = GL_TEXTURE_2D;
    // bound_textures_ is not updated by uploads, so the bind goes to the scratch unit.
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, t.gl_name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mips) gl.GenerateMipmap(GL_TEXTURE_2D);
    // Without mips the texture has only level 0, and the limit of 0 keeps it complete for
    // sampling. 1000 is GL's own default, which lifts a limit set by an earlier upload into the
    // same name.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips ? 1000 : 0);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    t.width = w;
    t.height = h;
}

// A texture without a picture, as it is made and as a reset makes it again:
// a half-float target's storage left to the driver, any other uploaded from
// zeros that calloc gives as fresh pages (no fill, no copy), a format
// without alpha opaque black.
bool GfxD3D::upload_blank(GfxTexture& t, int w, int h, bool mips) {
    // A null pointer only reserves storage, so the contents are undefined until something is
    // drawn. The mips argument has no effect on this path.
    if (t.format == kFormatHalfFloatRgba) {
        if (!t.gl_name) gl.GenTextures(1, &t.gl_name);
        t.gl_target = GL_TEXTURE_2D;
        gl.ActiveTexture(platform::kGlScratchUnit);
        gl.BindTexture(GL_TEXTURE_2D, t.gl_name);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        t.width = w;
        t.height = h;
        return true;
    }
    // Widening w before the multiplication keeps the product out of int range trouble: 65536 by
    // 32768 would already overflow. A failed allocation returns before any GL name is made.
    const std::unique_ptr<uint8_t, void (*)(void*)> rgba(static_cast<uint8_t*>(std::calloc(size_t(w) * h, 4)), std::free);
    if (!rgba) return false;
    if (t.opaque())
        for (size_t i = 0; i < size_t(w) * h; ++i) rgba.get()[i * 4 + 3] = 255;
    upload_rgba(t, w, h, rgba.get(), mips);
    return true;
}

// Uploads in one of three ways: as a volume, as compressed blocks with their stored mip levels, or
// as plain RGBA. It makes the GL name if needed but does not release it on failure, which is left
// to the caller.
bool GfxD3D::upload_decoded(GfxTexture& t, const DecodedTexture& d) {
    if (!context_ || d.levels.empty()) return false;
    if (!t.gl_name) gl.GenTextures(1, &t.gl_name);
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A volume one slice deep goes on to the 2D paths below. For a real volume only level 0 is
    // uploaded, and smaller levels exist only when they are generated.
    if (d.volume && d.depth > 1) {
        t.gl_target = GL_TEXTURE_3D;
        gl.BindTexture(GL_TEXTURE_3D, t.gl_name);
        const auto& l = d.levels[0];
        gl.TexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, l.width, l.height, l.depth, 0, GL_RGBA, GL_UNSIGNED_BYTE, l.data.data());
        if (d.generate_mips) gl.GenerateMipmap(GL_TEXTURE_3D);
        gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, d.generate_mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else if (d.blocks != TextureBlocks::none) {
        t.gl_target = GL_TEXTURE_2D;
        gl.BindTexture(GL_TEXTURE_2D, t.gl_name);
        const GLenum f = d.blocks == TextureBlocks::dxt1   ? platform::kGlCompressedRgbaDxt1
                         : d.blocks == TextureBlocks::dxt3 ? platform::kGlCompressedRgbaDxt3
                                                           : platform::kGlCompressedRgbaDxt5;
        // The index in the list is the mip level, so the list has to run from the largest level
        // down.
        for (size_t i = 0; i < d.levels.size(); ++i) {
            const auto& l = d.levels[i];
            gl.CompressedTexImage2D(GL_TEXTURE_2D, GLint(i), f, l.width, l.height, 0, GLsizei(l.data.size()), l.data.data());
        }
        // Files may stop before the 1 by 1 level. Limiting the chain to what was uploaded keeps it
        // complete: three levels give a limit of 2.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(d.levels.size() - 1));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, d.levels.size() > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        upload_rgba(t, d.levels[0].width, d.levels[0].height, d.levels[0].data.data(), d.generate_mips);
    }
    // The size of the decoded picture replaces whatever was asked for, so FindTexture compares
    // later requests with these values.
    t.width = d.width;
    t.height = d.height;
    t.depth = d.depth;
    // The upload calls return nothing, so a refusal by the driver shows only in the GL error flag.
    return gl.GetError() == GL_NO_ERROR;
}

namespace {
// Leaves bytes untouched on failure and records the reason with texture_load_failure_note, so
// callers only need to pass the false on.
bool read_texture_file(const char* name, std::vector<uint8_t>& bytes) {
    vfs_file f(name);
    if (!f.IsOpen()) {
        texture_load_failure_note("not found");
        return false;
    }
    const int64_t n = f.Length();
    const uint8_t* data = f.ReadAll();
    if (!data || n <= 0) {
        texture_load_failure_note(n <= 0 ? "empty file" : "unreadable");
        return false;
    }
    bytes.assign(data, data + n);
    return true;
}
}  // namespace

// Reads, decodes and uploads the file named in the record. It does not set resident, which each
// caller does after success. A read or decode failure happens before any GL work, while a refused
// upload releases the half-made texture.
bool GfxD3D::create_texture_from_file(GfxTexture& t) {
    std::vector<uint8_t> bytes;
    if (!read_texture_file(t.name, bytes)) return false;
    TextureDecodeRequest req;
    req.flags = t.flags;
    // Only flag 8 passes the record's size to the decoder. The clamp matters for streamed records,
    // whose size is -1 until they are loaded: they ask for 0.
    req.width = (t.flags & 8) ? std::max(t.width, 0) : 0;
    req.height = (t.flags & 8) ? std::max(t.height, 0) : 0;
    req.s3tc = context_ && context_->has_s3tc();
    DecodedTexture d;
    std::string reason;
    if (!texture_decode(bytes.data(), bytes.size(), req, d, &reason)) {
        g_kv_debug_log.PrintPair("Failed to load texture from file: ", t.name);
        g_kv_debug_log.Print("died of invalid data.");
        texture_load_failure_note(reason.empty() ? "invalid data" : reason);
        return false;
    }
    if (!upload_decoded(t, d)) {
        g_kv_debug_log.PrintPair("Failed to load texture from file: ", t.name);
        g_kv_debug_log.Print("died of invalid call.");
        texture_load_failure_note("the graphics device refused it");
        release_resource(t);
        return false;
    }
    // Clears the note, so a reason from an earlier texture is not taken for this one.
    texture_load_failure_note("");
    // Streamed records are stored with format 0 and get a real one here on their first load.
    if (t.format == 0) t.format = default_texture_format;
    t.last_use = platform::now_ms();
    return true;
}

// Returns the lowest matching id without adding a reference, so a caller that keeps the id has to
// count it itself. A width or height of 0 matches any size. The lock is recursive because
// load_texture already holds it when it calls this.
int GfxD3D::FindTexture(const char* name, bool /*local_only*/, int w, int h, unsigned flags) {
    if (!name) return -1;
    const std::string bare = bare_name(name);
    std::lock_guard<std::recursive_mutex> hold(textures_.mutex());
    for (int id = 0; id < textures_.size(); ++id) {
        const GfxTexture* t = textures_.get(id);
        if (!t || !platform::iequals(t->name, bare) || t->owner != this) continue;
        // Flags of all ones match anything. Otherwise bits 0x1000 and 0x08 to 0x80 are ignored, so
        // a record made with 0x1080 satisfies a request with 0, but one with 0x800 does not.
        if (flags != ~0u && (t->flags & ~0x10f8u) != (flags & ~0x10f8u)) continue;
        if ((w && t->width != w) || (h && t->height != h)) continue;
        return id;
    }
    return -1;
}

int GfxD3D::LoadTexture(const char* file, int format, unsigned flags, int w, int h) {
    return load_texture(file, format, flags, w, h, nullptr);
}

// LoadTexture with the file's pixels already decoded (by a loader thread) when
// decoded is given; a found record is shared as always. On a loader thread
// (a model being preloaded) the record is made without its GL texture, which
// the window thread loads on first use like a streamed one. The table stays
// locked from the search to the new record, so two threads loading one file
// share one record.
int GfxD3D::load_texture(const char* file, int format, unsigned flags, int w, int h, const DecodedTexture* decoded) {
    if (!file || !*file) return -1;
    if (format == 0) format = default_texture_format;
    const std::string name = bare_name(file);
    const bool window = on_window_thread();
    std::lock_guard<std::recursive_mutex> hold(textures_.mutex());
    const int found = FindTexture(name.c_str(), false, w, h, flags);
    if (found >= 0) {
        GfxTexture* t = GetTexture(found);
        // A streamed request does not load here, and a loader thread must leave GL work to the
        // window thread. The reference below is counted in either case, so each successful call
        // needs its own FreeTexture.
        if (!(flags & 0x80) && window) EnsureTextureLoaded(t);
        ++t->refs;
        return found;
    }
    auto t = std::make_unique<GfxTexture>();
    std::snprintf(t->name, sizeof t->name, "%s", name.c_str());
    t->flags = flags;
    t->format = format;
    t->width = w;
    t->height = h;
    t->is_surface = (flags & (2 | 4)) != 0;
    t->file_backed = 1;
    t->keep = (flags & 0x1000) != 0;
    if (!window && !(flags & 0x80)) {
        t->last_use = platform::now_ms();
        return add_texture_record(std::move(t));  // not resident: loads on first use
    }
    if (!(flags & 0x80)) {
        if (decoded) {
            if (!upload_decoded(*t, *decoded)) {
                texture_load_failure_note("the graphics device refused it");
                release_resource(*t);
                return -1;
            }
            t->last_use = platform::now_ms();
        } else if (!create_texture_from_file(*t)) {
            return -1;
        }
    } else {
        // Nothing has been read yet, so size and format are marked as unknown until
        // create_texture_from_file fills them in.
        t->width = t->height = -1;
        t->format = 0;
    }
    t->bits_per_pixel = 32;
    t->resident = 1;
    t->last_use = platform::now_ms();
    // With deferred loading the file has just been loaded once and its GL texture is dropped
    // again. A bad file is thus reported at once and the record knows its true size. Streamed
    // records have no GL texture yet and only get resident cleared.
    if ((flags & 0x80) || (window && defer_texture_loading == 1 && !keep_textures_loaded_)) {
        release_resource(*t);
        t->resident = 0;
    }
    return add_texture_record(std::move(t));
}

// True does not mean that the texture is there: it is also returned for null, for records without
// a file, while loading is deferred and when a load was only queued. Callers that need the pixels
// have to check gl_name as well.
bool GfxD3D::EnsureTextureLoaded(GfxTexture* t) {
    if (!t || t->resident || !t->file_backed || (defer_texture_loading == 1 && !keep_textures_loaded_)) return true;
    if (t->flags & 0x80) {
        std::lock_guard<std::mutex> lock(stream_lock_);
        // The id is queued once however often the texture is asked for while it waits, for example
        // on every draw.
        if (std::find(stream_queue_.begin(), stream_queue_.end(), t->id) == stream_queue_.end()) {
            stream_queue_.push_back(t->id);
            stream_signal_.release();
        }
        if (!loaders_started_) {
            // No streamer running: load on the spot so the texture still shows.
            stream_queue_.erase(std::find(stream_queue_.begin(), stream_queue_.end(), t->id));
        } else {
            return true;
        }
    }
    // Reached by ordinary textures and by streamed ones without a running loader. stream_lock_ is
    // already released, so a slow file read does not block the queue.
    if (!create_texture_from_file(*t)) {
        g_kv_debug_log.PrintPair("Can't create surface during re-loading routine: ", t->name);
        return false;
    }
    if (t->flags & 0x80) t->format = t->format ? t->format : default_texture_format;
    t->resident = 1;
    t->last_use = platform::now_ms();
    return true;
}

void GfxD3D::FreeTexture(int id) {
    std::lock_guard<std::recursive_mutex> hold(textures_.mutex());
    GfxTexture* t = GetTexture(id);
    if (!t) return;
    // A texture that is not resident still holds its caller's reference: drop
    // it, or the record would never go. A queued streamed texture keeps its
    // record until the streamer is done with it.
    if (--t->refs > 0) return;
    {
        // stream_lock_ is taken inside the table's lock, as it is when load_texture calls
        // EnsureTextureLoaded. Code that takes both has to keep this order or two threads can
        // deadlock.
        std::lock_guard<std::mutex> lock(stream_lock_);
        if (std::find(stream_queue_.begin(), stream_queue_.end(), id) != stream_queue_.end()) {
            t->refs = 0;
            return;
        }
    }
    release_resource(*t);
    t->resident = 0;
    // Drops the buffer of a lock that was never unlocked, so a pointer from LockTexture ends here
    // too.
    if (on_window_thread()) locked_.erase(id);
    // Flag 0x40 gives up the GL texture but keeps the record in its slot, where FindTexture can
    // still return it.
    if (t->flags & 0x40) return;
    textures_.erase(id);
}

// Each reference added here has to be given back with FreeTexture. An unknown id is ignored.
void GfxD3D::AddTextureRef(int id) {
    std::lock_guard<std::recursive_mutex> hold(textures_.mutex());
    if (GfxTexture* t = GetTexture(id)) ++t->refs;
}

// Binds a texture to one stage, loading it if needed, and records name and target per unit. A
// negative id unbinds instead. Both ways end with unit 0 active.
void GfxD3D::SetTexture(int id, int stage) {
    if (!context_) return;
    if (id < 0) {
        // All eight units are cleared whichever stage was named, and only colour_op below depends
        // on the stage.
        for (int s = 0; s < 8; ++s) {
            gl.ActiveTexture(GL_TEXTURE0 + GLenum(s));
            gl.BindTexture(bound_targets_[s] ? bound_targets_[s] : GL_TEXTURE_2D, 0);
            bound_textures_[s] = 0;
            bound_targets_[s] = 0;
        }
        gl.ActiveTexture(GL_TEXTURE0);
        if (stage >= 0 && stage < kGfxStageCount) fixed_.stages[stage].colour_op = 1;
        return;
    }
    if (stage < 0 || stage > 7) return;
    GfxTexture* t = GetTexture(id);
    if (!t) return;
    EnsureTextureLoaded(t);
    t->last_use = platform::now_ms();
    fixed_.stages[stage].colour_op = 4;
    gl.ActiveTexture(GL_TEXTURE0 + GLenum(stage));
    // A GL unit keeps a separate binding for each target. When a stage changes from a volume to a
    // 2D texture, the volume would stay bound beside it unless it is removed first.
    if (bound_targets_[stage] && bound_targets_[stage] != (t->gl_target ? t->gl_target : GL_TEXTURE_2D))
        gl.BindTexture(bound_targets_[stage], 0);
    // A texture that is still queued or failed to load has name 0, so this unbinds the target and
    // the stage shows no stale picture.
    gl.BindTexture(t->gl_target ? t->gl_target : GL_TEXTURE_2D, t->gl_name);
    bound_textures_[stage] = t->gl_name;
    bound_targets_[stage] = t->gl_target ? t->gl_target : GL_TEXTURE_2D;
    gl.ActiveTexture(GL_TEXTURE0);
}

// The record goes on owning the returned name, and eviction or a reload may delete it, so ask
// again for each use. The result is 0 for an unknown id or a texture that is not loaded.
unsigned GfxD3D::GlTexture(int id) {
    GfxTexture* t = GetTexture(id);
    if (!t) return 0;
    EnsureTextureLoaded(t);
    return t->gl_name;
}

// Loads every named, file-backed record afresh, including those that were evicted or never
// resident. The first failure ends the pass, and records with higher ids keep what they had.
void GfxD3D::ReloadTextures() {
    std::lock_guard<std::recursive_mutex> hold(textures_.mutex());
    for (int id = 0; id < textures_.size(); ++id) {
        GfxTexture* t = textures_.get(id);
        if (!t || !t->file_backed || !t->name[0]) continue;
        release_resource(*t);
        if (!create_texture_from_file(*t)) {
            g_kv_debug_log.PrintPair("Texture reload failed: ", t->name);
            return;
        }
        t->resident = 1;
        g_kv_debug_log.PrintPair("Texture reloaded: ", t->name);
    }
}

void GfxD3D::EvictIdleTextures() {
    const uint32_t now = platform::now_ms();
    textures_.each([&](GfxTexture& t) {
        // Only textures that can be read from their file again may go. Surfaces, bitmap textures
        // and records with keep set stay.
        if (!t.file_backed || !t.resident || t.is_surface || t.keep || !t.has_resource()) return;
        // Evicts from 300000 ms on, which is five minutes. The unsigned difference survives a wrap
        // of the clock: now = 100 and last_use = 4294967196 give 200.
        if (now - t.last_use > 299999) {
            release_resource(t);
            // Lets EnsureTextureLoaded load the file again on the next use. The id and the
            // references stay valid.
            t.resident = 0;
        }
    });
}

int GfxD3D::CreateTextureFromBitmap(GfxBitmap* bitmap, int format, unsigned flags) {
    return create_from_bitmap(bitmap, format, flags, nullptr);
}

// Settles the format, uploads the pixels and only then adds the record, so a failure leaves no
// entry in the table. The record is not file-backed, which keeps it out of eviction and reloading.
int GfxD3D::create_from_bitmap(GfxBitmap* bitmap, int format, unsigned flags, const char* name) {
    if (!bitmap) {
        g_kv_debug_log.Print("Zero surface!");
        return -1;
    }
    if (bitmap->width <= 0 || bitmap->height <= 0) {
        g_kv_debug_log.Print("Zero bitmap width or height!");
        return -1;
    }
    if (format == 0) format = default_texture_format;
    // Takes the first format of the row that the device supports: if 23 is missing and 24 is
    // there, 24 is used. Flags 2 and 4 skip the search and always get 21, while 0x10 without them
    // or 0x800 keeps the format as asked.
    if (!(flags & (2 | 4 | 0x10))) {
        const std::vector<int>* row = fallback_row(format);
        int chosen = 0;
        if (row)
            for (int f : *row)
                if (std::find(supported_formats_.begin(), supported_formats_.end(), f) != supported_formats_.end()) {
                    chosen = f;
                    break;
                }
        if (!chosen) {
            g_kv_debug_log.Print("Can't find texture format!");
            return -1;
        }
        format = chosen;
    } else if (flags & (2 | 4 | 0x800)) {
        format = 21;
    }
    if (!context_) return -1;
    auto t = std::make_unique<GfxTexture>();
    if (name) std::snprintf(t->name, sizeof t->name, "%s", name);
    t->flags = flags;
    t->format = format;
    t->is_surface = (flags & (2 | 4)) != 0;
    const int w = bitmap->width, h = bitmap->height;
    const bool mips = !(flags & (1 | 2 | 4 | 0x800));
    // Surfaces start blank even if the bitmap has pixels. Otherwise the smaller count wins, so a
    // short array is not read past its end: 10 pixels for a 4 by 4 texture fill 10 texels.
    const size_t given = flags & (2 | 4) ? 0 : std::min(bitmap->pixels.size(), size_t(w) * h);
    if (given == 0) {
        if (!upload_blank(*t, w, h, mips)) return -1;
    } else {
        // A picture keeps the alpha its file gave, in any format: the sprites
        // and particles draw by it. Texels it does not cover stay zero.
        const std::unique_ptr<uint8_t, void (*)(void*)> rgba(static_cast<uint8_t*>(std::calloc(size_t(w) * h, 4)),
                                                             std::free);
        if (!rgba) return -1;
        uint8_t* px = rgba.get();
        for (size_t i = 0; i < given; ++i) {
            // Bitmap pixels hold alpha in the top byte, then red, green and blue: 0x80FF0000
            // becomes the bytes 255, 0, 0, 128.
            const uint32_t p = bitmap->pixels[i];
            px[i * 4] = uint8_t(p >> 16);
            px[i * 4 + 1] = uint8_t(p >> 8);
            px[i * 4 + 2] = uint8_t(p);
            px[i * 4 + 3] = uint8_t(p >> 24);
        }
        upload_rgba(*t, w, h, rgba.get(), mips);
    }
    t->resident = 1;
    // The GL storage is RGBA8 whatever format was chosen, so the size reported by GetTextureBytes
    // counts four bytes a texel.
    t->bits_per_pixel = 32;
    t->last_use = platform::now_ms();
    return add_texture_record(std::move(t));
}

int GfxD3D::CreateTexture(int w, int h, const char* name, int format, unsigned flags) {
    // A half-float render target (the HDR targets): colour beyond 1, no mips.
    if (format == kFormatHalfFloatRgba) {
        if (!(flags & 0x800) || w <= 0 || h <= 0 || !context_) return -1;
        auto t = std::make_unique<GfxTexture>();
        if (name) std::snprintf(t->name, sizeof t->name, "%s", name);
        t->flags = flags;
        t->format = format;
        // Four channels of 16 bits each, which GetTextureBytes counts as eight bytes a texel.
        t->bits_per_pixel = 64;
        upload_blank(*t, w, h, false);
        t->resident = 1;
        t->last_use = platform::now_ms();
        return add_texture_record(std::move(t));
    }
    GfxBitmap bitmap;  // no pixels: a blank texture
    bitmap.width = w;
    bitmap.height = h;
    return create_from_bitmap(&bitmap, format, flags, name);
}

// Makes a blank texture with the source's size, name and format, then copies the pixels over. The
// source is loaded first because a streamed one has no valid size before that. The copy is a
// record of its own with one reference.
int GfxD3D::CloneTexture(int id) {
    GfxTexture* src = GetTexture(id);
    if (!src) return -1;
    EnsureTextureLoaded(src);
    // Without 0x10 the format goes through the supported-format search, unless the source is a
    // surface.
    const int copy = CreateTexture(src->width, src->height, src->name, src->format, src->flags & ~0x10u);
    if (copy < 0) return -1;
    CopyTextureRect(copy, id, 0, 0, 0, 0, -1, -1, 0);
    GfxTexture* c = GetTexture(copy);
    // The smaller levels were generated from the blank picture, so they have to be rebuilt after
    // the copy or the clone would fade out at a distance.
    if (!c->is_surface && !(c->flags & 1)) {
        gl.ActiveTexture(platform::kGlScratchUnit);
        gl.BindTexture(GL_TEXTURE_2D, c->gl_name);
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    return copy;
}

// Returns level 0 as packed RGBA bytes, with GL converting from the stored format. The result is
// empty for an unknown id, a volume, a missing context or a texture that is not loaded.
std::vector<uint8_t> GfxD3D::ReadTexture(int id) {
    GfxTexture* t = GetTexture(id);
    if (!t || !context_) return {};
    EnsureTextureLoaded(t);
    if (!t->gl_name || t->gl_target == GL_TEXTURE_3D) return {};
    std::vector<uint8_t> px(size_t(t->width) * t->height * 4);
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, t->gl_name);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Hands out a copy in system memory, converted to the record's format. Edits reach GL only through
// UnlockTexture, and the pointer is good until then. Locking again refills the same buffer from GL
// and loses edits not yet unlocked.
void* GfxD3D::LockTexture(int id, int* format, int* pitch) {
    GfxTexture* t = GetTexture(id);
    if (!t || !EnsureTextureLoaded(t) || !t->gl_name) return nullptr;
    t->last_use = platform::now_ms();
    const int fmt = t->format == 0 ? 21 : t->format;
    if (fmt > 26 || t->gl_target == GL_TEXTURE_3D) return nullptr;  // block formats and volumes are not lockable
    const int bpp = bytes_per_pixel(fmt);
    auto& lock = locked_[id];
    // Rows carry no padding, so five texels of the three-byte format 20 take 15 bytes.
    lock.pitch = t->width * bpp;
    const std::vector<uint8_t> rgba = ReadTexture(id);
    lock.pixels.assign(size_t(lock.pitch) * t->height, 0);
    // The second test covers an empty result from ReadTexture, which leaves the buffer zeroed.
    for (size_t i = 0; i < size_t(t->width) * t->height && i * 4 < rgba.size(); ++i)
        from_rgba(fmt, &rgba[i * 4], &lock.pixels[i * bpp]);
    if (format) *format = fmt;
    if (pitch) *pitch = lock.pitch;
    return lock.pixels.data();
}

// Writes the whole of level 0 back, changed or not, and frees the buffer. An id that is not locked
// is ignored, and the result is 0 in every case.
int GfxD3D::UnlockTexture(int id, int) {
    auto it = locked_.find(id);
    GfxTexture* t = GetTexture(id);
    if (it == locked_.end() || !t) return 0;
    // Has to choose format and pixel size as LockTexture does, or the buffer would be read with
    // the wrong layout.
    const int fmt = t->format == 0 ? 21 : t->format;
    const int bpp = bytes_per_pixel(fmt);
    std::vector<uint8_t> rgba(size_t(t->width) * t->height * 4);
    for (size_t i = 0; i < size_t(t->width) * t->height; ++i) {
        to_rgba(fmt, &it->second.pixels[i * bpp], &rgba[i * 4]);
        if (t->opaque()) rgba[i * 4 + 3] = 255;
    }
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, t->gl_name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The flags are the same ones that create_from_bitmap checks for mips. Without this step the
    // smaller levels would still show the old picture.
    if (!(t->flags & (1 | 2 | 4 | 0x800))) gl.GenerateMipmap(GL_TEXTURE_2D);
    locked_.erase(it);
    return 0;
}

int GfxD3D::GetTextureWidth(int id) { GfxTexture* t = GetTexture(id); return t ? t->width : 0; }
int GfxD3D::GetTextureHeight(int id) { GfxTexture* t = GetTexture(id); return t ? t->height : 0; }
// Counts level 0 alone, without mips: 256 by 256 at 32 bits gives 262144.
int GfxD3D::GetTextureBytes(int id) {
    GfxTexture* t = GetTexture(id);
    return t ? t->width * t->height * t->bits_per_pixel / 8 : 0;
}
// An unknown id gives -1, while 0 means a streamed texture whose format is not known yet.
int GfxD3D::GetTextureFormat(int id) { GfxTexture* t = GetTexture(id); return t ? t->format : -1; }

int GfxD3D::GetTextureMemory() {
    if (!context_) return -1;
    // A fixed figure of 268435456 bytes, not a measurement, so it does not shrink as textures are
    // loaded.
    return 256 * 1024 * 1024;
}
