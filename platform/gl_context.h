// The OpenGL 3.3 core context the hardware graphics device draws with. The
// context lives on a window: its own hidden one (tests, start-up before the
// shell's window exists) or a window the shell hands in.
#pragma once
#include <memory>
#include <string>

namespace platform {

class GlContext {
public:
    // Creates a hidden window of that size with a 3.3 core context, makes it
    // current and loads the entry points; null with a reason on failure.
    static std::unique_ptr<GlContext> create_hidden(int width, int height, std::string* reason = nullptr);
    // The same on an existing SDL window (an SDL_Window*, kept opaque here).
    static std::unique_ptr<GlContext> create_on_window(void* sdl_window, std::string* reason = nullptr);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    void make_current();
    void swap_buffers();
    // Size of the drawable in pixels (the client area).
    void drawable_size(int& width, int& height) const;
    // Changes the size of the context's own hidden window (tests of resizing).
    void set_window_size(int width, int height);
    // Renderer and version text ("llvmpipe ... / 4.5 (Core Profile) ...").
    std::string description() const;
    // The SDL_Window* the context draws on (opaque).
    void* window() const { return window_; }
    bool has_clip_control() const { return clip_control_; }
    bool has_s3tc() const { return s3tc_; }
    int max_texture_size() const { return max_texture_size_; }

private:
    GlContext() = default;
    bool init(void* window, bool own_window, std::string* reason);

    void* window_ = nullptr;
    void* context_ = nullptr;
    bool own_window_ = false;
    bool clip_control_ = false;
    bool s3tc_ = false;
    int max_texture_size_ = 0;
};

}  // namespace platform
