// A windowed local game on the demo tree restarted into flight in Earth's
// region, flown by the programs' own wiring: the installed key commands run
// in every frame, and a script of the test sees each call's outcome and
// sends the next frame's keys as SDL events (or through the key queue).
#pragma once
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

class demo_flight {
public:
    // The script: called after the installed key commands of each frame with
    // the number of that call (from 1); it returns false to end the session.
    using step = std::function<bool(int call)>;

    // The single-player program's wiring and command line instead of the
    // multiplayer program's.
    bool single_player = false;
    // The career's scenario file in place of the demo scenario, when given.
    const char* scenario = nullptr;
    // The base the pilot is docked at, in place of none: a new pilot's is the
    // base chosen on the creation screen.
    const char* dock_location = nullptr;
    // Called once the demo tree is written: files of the test's own.
    std::function<void(const std::filesystem::path&)> tree;
    // Called at the end of every frame with its number (from 1), also while
    // a transit sequence holds the controls and the key commands (and so the
    // script) do not run; false ends the session.
    step every_frame;

    // Flies the asset class named (the carrier "CARRIER" or "FIGHTER"), the
    // program started with the command line given.
    int fly(const char* asset_class, const step& script, const char* command_line = "-w");

    // The crew messages posted (their texts) since the last clear.
    static std::vector<std::string>& messages();
    static bool said(const std::string& text);

    // Real SDL key events for the window: down, up, or a tap.
    static void key(SDL_Scancode sc, bool down);
    static void tap(SDL_Scancode sc);
    static void text(const char* typed);

};

}  // namespace test_support
