// stb_image does the decoding; it is compiled into this file alone so that no
// other part of the game depends on it.
#include "platform/image_decode.h"

#include <climits>
#include <cstdio>

#define STBI_MAX_DIMENSIONS 16384
#define STBI_NO_STDIO
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

bool image_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string* reason) {
    out = RgbaImage{};
    if (!data || size == 0 || size > size_t(INT_MAX)) {
        if (reason) *reason = "empty image";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        if (reason) *reason = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

namespace {
void write_to_file(void* context, void* data, int size) {
    auto* state = static_cast<std::pair<FILE*, bool>*>(context);
    if (std::fwrite(data, 1, size_t(size), state->first) != size_t(size)) state->second = false;
}
}  // namespace

bool image_write_png(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::pair<FILE*, bool> state{f, true};
    const int ok = stbi_write_png_to_func(write_to_file, &state, width, height, 4, rgba, width * 4);
    const bool closed = std::fclose(f) == 0;
    if (!ok || !state.second || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
