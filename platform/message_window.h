// The message box the program draws itself: a small window of its own over
// the game's, the title in bold above the text and an OK button below it.
// It needs none of the X server's core fonts (a bare server has none, and a
// toolkit's box then never shows), and it ends when a stop signal comes,
// where a toolkit's box would hold the program until someone answered it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The text's lines as the box shows them: broken at its own line ends, and
// between words wherever a line would be wider than max_width (a single word
// wider than that keeps a line of its own). Carriage returns are dropped.
std::vector<std::string> message_lines(const std::string& text, int max_width,
                                       const std::function<int(const std::string&)>& width_of);

// Shows the box on the game window's thread until the player answers it (OK,
// Enter, Space, Esc or closing it), a stop signal comes or the game's window
// is closed; the game's own releases and window events that came meanwhile
// are handed back to its event queue. False, with nothing shown, when no
// font could be had or the window could not be made.
bool message_window_show(const std::string& title, const std::string& text);

}  // namespace platform
