// The game's one window on SDL2 and its event pump. Events reach the game as
// window_event records (keys by the game's scan codes, typed characters, mouse,
// focus, size) that the shell's window procedure logic turns into input state.
#pragma once
#include <string>

namespace platform {

enum class window_event_type {
    key_down,
    key_up,
    character,      // one typed character (a WM_CHAR)
    mouse_move,     // also carries button changes: buttons is the state after the event
    mouse_leave,    // the pointer left the client area
    mouse_wheel,    // y carries the wheel's steps, away from the user positive
    focus_gained,
    focus_lost,
    minimised,
    restored,       // also a size change: width and height are the client size
    close,          // the user asked to close the window (or the process got SIGINT/SIGTERM)
};

struct window_event {
    window_event_type type = window_event_type::key_down;
    int scan = 0;          // the game's scan code (extended keys carry 0x80); 0 unknown
    int key_char = 0;      // the key's unshifted character as the keyboard layout gives it
                           // (letters upper case, Enter 13, Backspace 8); 0 none
    int keypad_digit = -1; // 0-9 for a keypad digit while NumLock is on
    bool repeat = false;   // a key down that is a held key's auto-repeat
    int character = 0;     // for character events
    int x = 0, y = 0;      // mouse position in client pixels
    unsigned buttons = 0;  // 1 left, 2 right, 4 middle, 8 and 16 the side buttons
    int width = 0, height = 0;
};

// Creates the window centred on the desktop with that client size; full screen
// grabs the keyboard so that the system's switching keys reach the game. With
// opengl the window can carry the hardware device's context.
bool window_create(const char* title, int width, int height, bool full_screen, bool opengl, std::string* reason);
void window_destroy();
// The SDL_Window* (opaque), none without a window.
void* window_handle();
void window_client_size(int* width, int* height);
void window_set_client_size(int width, int height);
void window_position(int* x, int* y);
void window_raise();

// Drains pending events into the handler. Without a window only the close
// request of a signal is reported.
void window_pump(void (*handler)(const window_event&));

// Turns SIGINT and SIGTERM into a close event (the console server).
void window_close_on_signals();
// True while a stop signal's close event waits for the next pump: a modal loop
// of our own (a message box) ends on it and leaves the event to the pump.
bool window_stop_requested();
// True on the thread that made the window, the one that may pump its events.
bool window_thread_is_current();

// The game's scan code of an SDL scancode (0 when the game has none).
int scan_code_from_sdl(int sdl_scancode);

}  // namespace platform
