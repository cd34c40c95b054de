/*
 * Feeds moving pictures to textures, either by decoding a video frame into a locked texture or by
 * loading numbered images as separate textures. Both paths check the name with safe_media_name
 * before they touch a file. For a video, Open must succeed before CopyFrame, which seeks through
 * decode and then converts the RGBA picture with write_video_pixels. For images, Load fills the
 * list of texture ids that GetFrame picks from and Free releases.
 */
#include "scene/effects/particles/animated_textures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/gfx/gfx.h"
#include "engine/gfx/kv_debug_log.h"
#include "platform/video_decoder.h"
#include "shell/files/vfs.h"

// The limit of 200 characters also leaves room in the 300-byte buffer of frame_name for the number
// and extension. Any double dot is refused, even inside a name such as "a..b".
bool safe_media_name(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

kvAviTexture::kvAviTexture() = default;
kvAviTexture::~kvAviTexture() { Close(); }

int kvAviTexture::Open(const char* video) {
    Close();
    // Material names come from model files: only a bare name is looked up,
    // and only through the file layer (the videos live in its "video" folder).
    const std::string base = video ? video : "";
    // Every failure goes through Close, so a half-opened video leaves no decoder or length behind.
    auto fail = [this](int code, const char* message) {
        g_kv_debug_log.Print(message);
        Close();
        return code;
    };
    if (!safe_media_name(base)) return fail(1, "Can't open AVI stream");
    vfs_file file((base + ".avi").c_str());
    if (!file.IsOpen() || file.Length() <= 0) return fail(1, "Can't open AVI stream");
    const uint8_t* data = file.ReadAll();
    if (!data) return fail(1, "Can't open AVI stream");
    // The bytes are copied before the file is closed, and the copy is then moved into the decoder
    // call.
    std::vector<uint8_t> bytes(data, data + file.Length());
    file.Close();
    platform::video_open_result result = platform::video_open_result::unreadable;
    decoder = platform::VideoDecoder::open_bytes(std::move(bytes), "avi", &result);
    if (!decoder) return fail(result == platform::video_open_result::no_decoder ? 2 : 1, "Can't open AVI stream");
    length = decoder->frame_count();
    if (length <= 0) return fail(3, "Can't get AVI stream info");
    next_index = 0;
    // Decoding frame 0 here proves that the stream yields a picture before isOpen is set.
    if (!decode(0)) return fail(4, "Can't get AVI frame");
    switch (decoder->source_bits_per_pixel()) {
        case 16: pixelFormat = 23; break;
        case 24: pixelFormat = 20; break;
        case 32: pixelFormat = 21; break;
        default: break;
    }
    width = decoder->width();
    height = decoder->height();
    isOpen = 1;
    return 0;
}

// Width, height and pixelFormat keep their last values; isOpen is what makes CopyFrame refuse a
// closed video.
void kvAviTexture::Close() {
    decoder.reset();
    rgba.clear();
    isOpen = 0;
    length = 0;
    next_index = 0;
}

// The decoder only runs forward, so an earlier frame means rewinding and decoding from 0. With
// next_index 5, frame 7 reads 5, 6 and 7 and leaves next_index at 8. Asking for 7 again then
// rewinds too, since that frame has already been passed.
bool kvAviTexture::decode(unsigned frame) {
    if (!decoder) return false;
    if (int64_t(frame) < next_index) {
        if (!decoder->rewind()) return false;
        next_index = 0;
    }
    platform::video_frame f;
    while (next_index <= int64_t(frame)) {
        if (!decoder->next_frame(&f)) return false;
        ++next_index;
    }
    // CopyFrame indexes rgba by the size read at Open, so a frame of another size must not replace
    // the stored picture.
    if (f.width != decoder->width() || f.height != decoder->height()) return false;
    rgba = std::move(f.rgba);
    return true;
}

bool write_video_pixels(const uint8_t* src, int w, int h, uint8_t* dst, int pitch, int format) {
    if (!src || !dst || w <= 0 || h <= 0) return false;
    const int bpp = format == 20 ? 3 : (format == 21 || format == 22) ? 4 : format == 23 ? 2 : 0;
    // The pitch may exceed the row's bytes, as padding, but a shorter one would make rows overlap.
    if (bpp == 0 || pitch < w * bpp) return false;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dst + size_t(y) * size_t(pitch);
        const uint8_t* in = src + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x, in += 4) {
            const uint8_t r = in[0], g = in[1], b = in[2];
            uint8_t* out = row + size_t(x) * bpp;
            if (bpp == 2) {
                // Keeps the top 5, 6 and 5 bits: red 255, green 128, blue 0 become 0xFC00, stored
                // as the bytes 00 FC.
                const uint16_t p = uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
                out[0] = uint8_t(p & 0xFF), out[1] = uint8_t(p >> 8);
            } else {
                out[0] = b, out[1] = g, out[2] = r;  // little-endian (A)RGB
                // The picture's own alpha is ignored and the texture is written opaque.
                if (bpp == 4) out[3] = 0xFF;
            }
        }
    }
    return true;
}

int kvAviTexture::CopyFrame(int texture, unsigned frame, bool loop) {
    if (texture < 0) {
        g_kv_debug_log.Print("Attempt to write to empty surface!");
        return 4;
    }
    if (!isOpen) {
        g_kv_debug_log.Print("Trying to read uninitialized AVI stream!");
        return 1;
    }
    if (int64_t(frame) >= length) {
        if (!loop) return 0;
        // With 30 frames, frame 65 wraps to 5. Without loop the texture simply keeps its last
        // picture and the call still succeeds.
        frame = unsigned(int64_t(frame) % length);
    }
    if (!decode(frame)) {
        g_kv_debug_log.Print("Can't get AVI frame");
        return 2;
    }
    int format = 0, pitch = 0;
    auto* dst = g_gfx ? static_cast<uint8_t*>(g_gfx->LockTexture(texture, &format, &pitch)) : nullptr;
    if (!dst) {
        g_kv_debug_log.Print("Can't lock texture surface");
        return 3;
    }
    const int tw = g_gfx->GetTextureWidth(texture), th = g_gfx->GetTextureHeight(texture);
    // The picture is not scaled: only the top left part that fits both video and texture is
    // copied.
    const int w = tw > 0 ? std::min(tw, width) : width, h = th > 0 ? std::min(th, height) : height;
    // Rows of the decoded picture are whole (width * 4); the texture's are at its pitch.
    if (w == width) {
        write_video_pixels(rgba.data(), w, h, dst, pitch, format);
    } else {
        // write_video_pixels takes source rows to be exactly w * 4 bytes, so a narrower copy has
        // to be packed first. Cutting the height alone needs no packing.
        std::vector<uint8_t> cropped(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&cropped[size_t(y) * w * 4], &rgba[size_t(y) * width * 4], size_t(w) * 4);
        write_video_pixels(cropped.data(), w, h, dst, pitch, format);
    }
    g_gfx->UnlockTexture(texture, 0);
    return 0;
}

// --- image sequences -------------------------------------------------------------

namespace {

std::string frame_name(const char* base, int j, const char* ext) {
    char text[300];
    // The number has at least two digits: base "fire", 7 and "tga" give "fire07.tga".
    std::snprintf(text, sizeof text, "%s%2.2d.%s", base, j, ext);
    return text;
}

}  // namespace

// Image 00 decides the extension for the whole series, tried in the order bmp, tga, png. Loading
// stops at the first gap: a count of 10 with images 00 to 03 gives frameCount 4, while the other
// entries stay -1.
int kvImageSequence::Load(const char* baseName, int count) {
    Free();
    if (!baseName || !safe_media_name(baseName)) return 1;
    const char* ext = nullptr;
    for (const char* e : {"bmp", "tga", "png"})
        if (fs_exists(frame_name(baseName, 0, e).c_str())) {
            ext = e;
            break;
        }
    if (!ext) return 1;
    count = std::clamp(count, 0, 100);
    frames.assign(size_t(count), -1);
    frameCount = count;
    for (int j = 0; j < count; ++j) {
        const std::string name = frame_name(baseName, j, ext);
        const int id = fs_exists(name.c_str()) && g_gfx ? g_gfx->LoadTexture(name.c_str(), 21, 1, 0, 0) : -1;
        if (id < 0) {
            frames[size_t(j)] = -1;
            frameCount = j;
            return 0;
        }
        frames[size_t(j)] = id;
    }
    return 0;
}

// Without g_gfx the ids are only forgotten. Clearing the list and count makes a second call
// harmless.
void kvImageSequence::Free() {
    if (g_gfx)
        for (int i = 0; i < frameCount && i < int(frames.size()); ++i)
            if (frames[size_t(i)] >= 0) g_gfx->FreeTexture(frames[size_t(i)]);
    frames.clear();
    frameCount = 0;
}

int kvImageSequence::GetFrame(unsigned index, bool loop) const {
    if (frameCount <= 0) {
        // No texture rather than whichever texture holds id 1.
        g_kv_debug_log.Print("Trying to read uninitialized BMP!");
        return -1;
    }
    // With 4 frames, index 9 gives frame 1 when looping and frame 3 otherwise.
    if (index >= unsigned(frameCount)) {
        if (!loop) return frames[size_t(frameCount - 1)];
        index %= unsigned(frameCount);
    }
    return frames[index];
}
