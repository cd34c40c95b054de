// Loaded into a program with LD_PRELOAD by the start-up benchmark: at each
// buffer swap it reads the frame back, and at the first frame with a picture
// on it (more than a fiftieth of its pixels lit) writes the monotonic clock's
// time and the frame itself, so the benchmark learns when a person would
// first have seen something. Every swap after that passes straight through.
//   FIRST_FRAME_FILE  where the time goes ("<ns>\n", written whole by rename);
//                     the frame goes beside it as "<file>.rgba" (width and
//                     height as two 32-bit words, then RGBA rows from the bottom).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern "C" {
void* SDL_GL_GetProcAddress(const char* name);
void SDL_GL_GetDrawableSize(void* window, int* w, int* h);
}

namespace {

constexpr unsigned kReadFramebuffer = 0x8CA8, kReadFramebufferBinding = 0x8CAA, kBack = 0x0405,
                   kReadBuffer = 0x0C02, kRgba = 0x1908, kUnsignedByte = 0x1401, kPackAlignment = 0x0D05;

bool g_reported = false;

template <typename F>
F gl_function(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

bool has_a_picture(const std::vector<uint8_t>& px) {
    size_t lit = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        if (px[i] > 24 || px[i + 1] > 24 || px[i + 2] > 24) ++lit;
    return lit * 50 > px.size() / 4;
}

void write_whole(const std::string& path, const void* data, size_t bytes) {
    const std::string part = path + ".part";
    if (FILE* f = std::fopen(part.c_str(), "wb")) {
        std::fwrite(data, 1, bytes, f);
        std::fclose(f);
        std::rename(part.c_str(), path.c_str());
    }
}

void report_if_first_picture(void* window) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);  // the swap asked for, before the read-back
    const char* file = std::getenv("FIRST_FRAME_FILE");
    if (!file) {
        g_reported = true;
        return;
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    using get_integer = void (*)(unsigned, int*);
    using bind_framebuffer = void (*)(unsigned, unsigned);
    using read_buffer = void (*)(unsigned);
    using pixel_store = void (*)(unsigned, int);
    using read_pixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    int read_binding = 0, read_from = 0;
    gl_function<get_integer>("glGetIntegerv")(kReadFramebufferBinding, &read_binding);
    gl_function<get_integer>("glGetIntegerv")(kReadBuffer, &read_from);
    gl_function<bind_framebuffer>("glBindFramebuffer")(kReadFramebuffer, 0);
    gl_function<read_buffer>("glReadBuffer")(kBack);
    gl_function<pixel_store>("glPixelStorei")(kPackAlignment, 1);
    std::vector<uint8_t> frame(8 + size_t(w) * size_t(h) * 4);
    const int32_t size[2] = {w, h};
    __builtin_memcpy(frame.data(), size, 8);
    gl_function<read_pixels>("glReadPixels")(0, 0, w, h, kRgba, kUnsignedByte, frame.data() + 8);
    gl_function<bind_framebuffer>("glBindFramebuffer")(kReadFramebuffer, unsigned(read_binding));
    if (read_binding == 0) gl_function<read_buffer>("glReadBuffer")(unsigned(read_from));
    const std::vector<uint8_t> pixels(frame.begin() + 8, frame.end());
    if (!has_a_picture(pixels)) return;
    g_reported = true;
    write_whole(std::string(file) + ".rgba", frame.data(), frame.size());
    const std::string ns = std::to_string(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec) + "\n";
    write_whole(file, ns.data(), ns.size());
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    using swap = void (*)(void*);
    static const swap real = reinterpret_cast<swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (!g_reported) report_if_first_picture(window);
    real(window);
}
