#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

std::function<void(const std::string&, const std::string&)>& handler() {
    static std::function<void(const std::string&, const std::string&)> h;
    return h;
}

// A dialog only makes sense when the game already runs a window on a real display.
bool can_show_dialog() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    return name != "offscreen" && name != "dummy";
}

}  // namespace

void message_box(const std::string& title, const std::string& text) {
    if (handler()) {
        handler()(title, text);
        return;
    }
    if (can_show_dialog() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), SDL_GL_GetCurrentWindow()) == 0)
        return;
    std::fprintf(stderr, "%s %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

void set_message_box_handler(std::function<void(const std::string&, const std::string&)> h) {
    handler() = std::move(h);
}

}  // namespace platform
