/*
 * Owns a single SDL window and translates SDL's events into window_event records. window_create
 * makes the window and remembers its thread; window_pump then polls SDL, fills a record for each
 * event it knows and passes it to the caller's handler before polling the next. A stop signal only
 * sets a flag, which the pump later turns into a close event, so the handler never runs inside the
 * signal. The window pointer doubles as the test for whether a window exists, and the size,
 * position and raise calls do nothing to SDL while it is null.
 */
#include "platform/window.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace platform {
namespace {

SDL_Window* g_window = nullptr;
// Meaningful only while g_window is set; window_destroy does not reset it.
SDL_threadID g_window_thread = 0;
// Set by the signal handler, read by window_stop_requested and cleared by window_pump.
std::atomic<bool> g_signal_close{false};

struct scan_pair {
    SDL_Scancode sdl;
    int game;
};

// The game's scan codes are the PC keyboard's set-1 codes; extended keys add 0x80.
const scan_pair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

// The character a key gives without Shift, as the Windows layout reports it.
int key_char_of(SDL_Scancode sc, SDL_Keycode key) {
    // These keys are decided by their place on the keyboard. SDL's key codes for the keypad
    // operators and keypad Enter lie outside ASCII, so the range tests below would give 0 for
    // them.
    switch (sc) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return ' ';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_PLUS: return '+';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    default: break;
    }
    // SDL names letter keys by their lower-case character, so 'q' (113) becomes 'Q' (81).
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    // The remaining printable ASCII passes unchanged. Arrows, function keys and letters outside
    // ASCII end up as 0, no character.
    if (key >= 32 && key < 127) return static_cast<int>(key);
    return 0;
}

// Gives -1 with NumLock off, when the same keys serve as arrows, Home, End and so on. Callers must
// test for >= 0, since 0 is a real digit.
int keypad_digit_of(SDL_Scancode sc, Uint16 mod) {
    if (!(mod & KMOD_NUM)) return -1;
    switch (sc) {
    case SDL_SCANCODE_KP_0: return 0;
    case SDL_SCANCODE_KP_1: return 1;
    case SDL_SCANCODE_KP_2: return 2;
    case SDL_SCANCODE_KP_3: return 3;
    case SDL_SCANCODE_KP_4: return 4;
    case SDL_SCANCODE_KP_5: return 5;
    case SDL_SCANCODE_KP_6: return 6;
    case SDL_SCANCODE_KP_7: return 7;
    case SDL_SCANCODE_KP_8: return 8;
    case SDL_SCANCODE_KP_9: return 9;
    default: return -1;
    }
}

// The bits have to be mapped one by one because the orders differ: SDL has middle as 2 and right
// as 4, while the game has right as 2 and middle as 4.
unsigned buttons_of(Uint32 sdl_state) {
    unsigned b = 0;
    if (sdl_state & SDL_BUTTON_LMASK) b |= 1;
    if (sdl_state & SDL_BUTTON_RMASK) b |= 2;
    if (sdl_state & SDL_BUTTON_MMASK) b |= 4;
    if (sdl_state & SDL_BUTTON_X1MASK) b |= 8;
    if (sdl_state & SDL_BUTTON_X2MASK) b |= 16;
    return b;
}

// Does nothing but set the flag, because little else may be done inside a signal handler; the work
// is left to window_pump.
void on_signal(int) { g_signal_close = true; }

}  // namespace

int scan_code_from_sdl(int sdl_scancode) {
    // Takes the first matching row, so an SDL scancode should appear only once in the table.
    for (const scan_pair& p : kScanCodes)
        if (p.sdl == sdl_scancode) return p.game;
    return 0;
}

bool window_create(const char* title, int width, int height, bool full_screen, bool opengl, std::string* reason) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (opengl) flags |= SDL_WINDOW_OPENGL;
    if (full_screen) flags |= SDL_WINDOW_FULLSCREEN;
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!g_window) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // window_thread_is_current compares against this; SDL expects events to be pumped on the
    // thread that set up the video system.
    g_window_thread = SDL_ThreadID();
    // Full screen keeps Alt+Tab, the system keys and Ctrl+Esc inside the game.
    if (full_screen) SDL_SetWindowKeyboardGrab(g_window, SDL_TRUE);
    // Makes SDL send the SDL_TEXTINPUT events from which the pump builds typed characters.
    SDL_StartTextInput();
    return true;
}

void window_destroy() {
    // A repeated call stops here, so the video subsystem is not released twice for one
    // window_create.
    if (!g_window) return;
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void* window_handle() { return g_window; }

void window_client_size(int* width, int* height) {
    *width = *height = 0;
    // Without a window the caller gets 0 by 0.
    if (g_window) SDL_GetWindowSize(g_window, width, height);
}

void window_set_client_size(int width, int height) {
    if (g_window) SDL_SetWindowSize(g_window, width, height);
}

void window_position(int* x, int* y) {
    *x = *y = 0;
    if (g_window) SDL_GetWindowPosition(g_window, x, y);
}

void window_raise() {
    if (g_window) SDL_RaiseWindow(g_window);
}

void window_close_on_signals() {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
}

// Only looks at the flag. Clearing it here would lose the close event that the next pump has to
// deliver.
bool window_stop_requested() { return g_signal_close; }

// False on every thread when there is no window.
bool window_thread_is_current() { return g_window && SDL_ThreadID() == g_window_thread; }

void window_pump(void (*handler)(const window_event&)) {
    // Comes before the window test so that a process without a window still hears of the signal.
    // The exchange reads and clears in one step; several signals between two pumps give a single
    // close.
    if (g_signal_close.exchange(false)) {
        window_event e;
        e.type = window_event_type::close;
        handler(e);
    }
    if (!g_window) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // A new record for each event, so fields that the event does not set keep their defaults
        // and nothing carries over from the previous one.
        window_event e;
        switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            e.type = ev.type == SDL_KEYDOWN ? window_event_type::key_down : window_event_type::key_up;
            const SDL_Scancode sc = ev.key.keysym.scancode;
            e.scan = scan_code_from_sdl(sc);
            e.key_char = key_char_of(sc, ev.key.keysym.sym);
            e.keypad_digit = keypad_digit_of(sc, ev.key.keysym.mod);
            e.repeat = ev.key.repeat != 0;
            // key_char_of gives 0 for keypad digits, so the character is put in here. Keypad 7
            // with NumLock on arrives as scan 0x47, keypad_digit 7 and key_char 55, the code of
            // '7'.
            if (e.keypad_digit >= 0) e.key_char = '0' + e.keypad_digit;
            handler(e);
            // Keys that type a control character do not come as text input.
            if (ev.type == SDL_KEYDOWN && (e.key_char == 13 || e.key_char == 8 || e.key_char == 9 || e.key_char == 27) &&
                !(ev.key.keysym.mod & (KMOD_ALT | KMOD_CTRL))) {
                // A separate record sent after the key event: Enter gives key_down and then
                // character 13. Auto-repeats of the key pass through here too, so a held Backspace
                // keeps sending character 8. With Alt or Ctrl down, only the key event is sent.
                window_event c;
                c.type = window_event_type::character;
                c.character = e.key_char;
                handler(c);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // One byte characters only: ASCII, or a two-byte UTF-8 Latin-1 letter.
            const auto* t = reinterpret_cast<const unsigned char*>(ev.text.text);
            // Stays 0 for anything that does not fit in one byte, and then nothing is sent. An e
            // with acute accent comes as C3 A9, which gives 3 * 64 + 41 = 233; the euro sign takes
            // three bytes and is dropped.
            int code = 0;
            if (t[0] < 0x80)
                code = t[0];
            else if ((t[0] & 0xE0) == 0xC0 && (t[1] & 0xC0) == 0x80 && ((t[0] & 0x1F) << 6 | (t[1] & 0x3F)) < 256)
                code = (t[0] & 0x1F) << 6 | (t[1] & 0x3F);
            if (code) {
                e.type = window_event_type::character;
                e.character = code;
                handler(e);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            e.type = window_event_type::mouse_move;
            e.x = ev.motion.x;
            e.y = ev.motion.y;
            e.buttons = buttons_of(ev.motion.state);
            handler(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.type = window_event_type::mouse_move;
            e.x = ev.button.x;
            e.y = ev.button.y;
            // A button event names only the button that changed, so the others held down are taken
            // from SDL's current state.
            e.buttons = buttons_of(SDL_GetMouseState(nullptr, nullptr));
            {
                // The game's bit for this button, numbered as in buttons_of. An unknown button
                // gives 0 and leaves the set as it is.
                const unsigned bit = ev.button.button == SDL_BUTTON_LEFT    ? 1u
                                     : ev.button.button == SDL_BUTTON_RIGHT ? 2u
                                     : ev.button.button == SDL_BUTTON_MIDDLE ? 4u
                                     : ev.button.button == SDL_BUTTON_X1     ? 8u
                                     : ev.button.button == SDL_BUTTON_X2     ? 16u
                                                                             : 0u;
                // The event's own button decides, whatever the polled state says.
                if (ev.type == SDL_MOUSEBUTTONDOWN) e.buttons |= bit; else e.buttons &= ~bit;
            }
            handler(e);
            break;
        case SDL_MOUSEWHEEL:
            e.type = window_event_type::mouse_wheel;
            // With flipped ("natural") scrolling SDL reports the opposite sign, so it is turned
            // back to keep steps away from the user positive.
            e.y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            handler(e);
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_LEAVE: e.type = window_event_type::mouse_leave; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = window_event_type::focus_gained; break;
            case SDL_WINDOWEVENT_FOCUS_LOST: e.type = window_event_type::focus_lost; break;
            case SDL_WINDOWEVENT_MINIMIZED: e.type = window_event_type::minimised; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                e.type = window_event_type::restored;
                // Asks the window for its size, since the restore event does not carry one.
                SDL_GetWindowSize(g_window, &e.width, &e.height);
                break;
            // By default SDL2 also posts SDL_QUIT when its last window is asked to close, so the
            // handler should expect more than one close event.
            case SDL_WINDOWEVENT_CLOSE: e.type = window_event_type::close; break;
            // Goes on to the next SDL event. A plain break would leave only the inner switch and
            // send the handler a record with its default type, key_down.
            default: continue;
            }
            handler(e);
            break;
        case SDL_QUIT:
            e.type = window_event_type::close;
            handler(e);
            break;
        default:
            break;
        }
    }
}

}  // namespace platform
