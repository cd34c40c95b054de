/*
 * Builds an OpenGL context through SDL, either on a hidden window created here or on one handed
 * in. Both factories set the SDL attributes first and then run the shared init, which creates the
 * context, makes it current, loads the functions behind the gl table and reads the capabilities.
 * Any failing step yields null, and destroying the half-built object releases whatever it already
 * held. The remaining methods pass the stored window and context on to SDL or query gl.
 */
#include "platform/gl_context.h"

#include <SDL.h>

#include <cstring>

#include "platform/gl_api.h"

namespace platform {
namespace {

// Starts SDL video only if it is not running yet, so a second context does not initialise it
// again. SDL_InitSubSystem returns 0 on success.
bool video_ready(std::string* reason) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (reason) *reason = SDL_GetError();
    return false;
}

// SDL keeps these attributes globally and reads them when a window or context is created, so this
// must run before either call. The bit sizes are minimums, not exact requests.
void request_core_profile() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::create_hidden(int width, int height, std::string* reason) {
    if (!video_ready(reason)) return nullptr;
    request_core_profile();
    SDL_Window* w = SDL_CreateWindow("gl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     width > 0 ? width : 1, height > 0 ? height : 1,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        if (reason) *reason = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<GlContext> c(new GlContext);
    // init records the window and its ownership before anything can fail, so dropping c here also
    // destroys the hidden window.
    if (!c->init(w, true, reason)) return nullptr;
    return c;
}

std::unique_ptr<GlContext> GlContext::create_on_window(void* sdl_window, std::string* reason) {
    if (!sdl_window) {
        if (reason) *reason = "no window";
        return nullptr;
    }
    request_core_profile();
    std::unique_ptr<GlContext> c(new GlContext);
    if (!c->init(sdl_window, false, reason)) return nullptr;
    return c;
}

bool GlContext::init(void* window, bool own_window, std::string* reason) {
    window_ = window;
    own_window_ = own_window;
    context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
    if (!context_) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // Function loading and the queries below act on the current context.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
    SDL_GL_SetSwapInterval(0);
    const char* missing = nullptr;
    if (!gl_load_functions(&missing)) {
        if (reason) *reason = std::string("missing GL function ") + missing;
        return false;
    }
    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Clip control is core from 4.5 and an extension before that: 4.6 passes by version, 4.4 needs
    // the extension. The function pointer must have loaded in either case.
    clip_control_ = gl.ClipControl && (major > 4 || (major == 4 && minor >= 5) ||
                                       SDL_GL_ExtensionSupported("GL_ARB_clip_control"));
    s3tc_ = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc");
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    return true;
}

// The context goes before the window it draws on. A window that was handed in stays alive for its
// owner.
GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (own_window_ && window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

void GlContext::make_current() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_); }

void GlContext::swap_buffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void GlContext::drawable_size(int& width, int& height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void GlContext::set_window_size(int width, int height) {
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

// Asks whichever context is current, so call make_current first when several exist. A null string
// becomes "?".
std::string GlContext::description() const {
    const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

}  // namespace platform
