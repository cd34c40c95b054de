#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>

#include "platform/message_window.h"
#include "platform/window.h"

namespace platform {
namespace {

std::function<void(const std::string&, const std::string&)>& handler() {
    static std::function<void(const std::string&, const std::string&)> h;
    return h;
}

// A box only makes sense when the game already runs a window on a real
// display, and only its own thread may run the box's event loop.
bool can_show_box() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !window_thread_is_current()) return false;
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
    // The operator's record, whether or not a box can show it.
    std::fprintf(stderr, "%s %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (can_show_box()) message_window_show(title, text);
}

void set_message_box_handler(std::function<void(const std::string&, const std::string&)> h) {
    handler() = std::move(h);
}

}  // namespace platform
