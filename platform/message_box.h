// Modal message box for fatal errors and questions before or outside the game
// window. Without a display (console server, tests) the text goes to stderr.
#pragma once
#include <functional>
#include <string>

namespace platform {

void message_box(const std::string& title, const std::string& text);

// Lets tests (and the console server) see message boxes instead of showing them.
// An empty function restores the default.
void set_message_box_handler(std::function<void(const std::string& title, const std::string& text)> handler);

}  // namespace platform
