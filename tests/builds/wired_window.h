// The game's window opened in this process as the program opens it for
// "-w" (its size from the configuration in the working folder), with the
// programs' own installation of the subsystems. close() ends the game the
// way the program ends and takes the window and the wiring away again.
#pragma once

#include <optional>
#include <string>

#include "tests/support/installed_wiring.h"

namespace test_support {

class wired_window {
public:
    bool open(const char* title, std::string* reason);
    void close();

private:
    std::optional<installed_wiring> wiring_;
};

}  // namespace test_support
