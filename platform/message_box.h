// Modal message box for errors the player must be told of. The text always
// goes to stderr; with the game's window on a display it also shows in a box
// of the program's own (platform/message_window.h) until the player answers
// it or a stop signal comes.
#pragma once
#include <functional>
#include <string>

namespace platform {

void message_box(const std::string& title, const std::string& text);

// Lets tests (and the console server) see message boxes instead of showing them.
// An empty function restores the default.
void set_message_box_handler(std::function<void(const std::string& title, const std::string& text)> handler);

}  // namespace platform
