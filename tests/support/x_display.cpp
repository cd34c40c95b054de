/*
 * Runs a private Xvfb server for tests, drives it with xdotool and reads its screen back through
 * xwd. The constructor starts the server, waits for its display number and then points the
 * environment at it; the destructor stops it and restores what was there. Input, window searches
 * and screen grabs each start a tool as a child process, whose standard output comes back as a
 * string. A grab is parsed from XWD bytes into an image of 0xRRGGBB pixels, on which the counting
 * methods work. Failures show as empty strings or images rather than exceptions, so callers check
 * ok() and the results.
 */
#include "tests/support/x_display.h"


#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/writers/image_files.h"
#include "tests/support/scratch_dir.h"

namespace test_support {

namespace {

// XWD header fields, all 32-bit big-endian words.
enum xwd_field {
    // These are word indices, not byte offsets: kWidth, 4, is read at byte 16.
    kHeaderSize = 0,
    kFileVersion = 1,
    kPixmapFormat = 2,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourCount = 19,
    // 25 words, so read_xwd refuses anything shorter than 100 bytes before it reads a field.
    kFieldCount = 25,
};

// The caller makes sure that four bytes exist from `at` on.
uint32_t big_endian_word(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The mask's channel as 0-255.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    // Without this an empty mask would keep the loop below searching for a set bit that never
    // comes.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    // Dividing by the channel's own maximum stretches narrow channels to the full range: mask
    // 0x7c00 gives shift 10 and max 31, so 31 becomes 255 and 16 becomes 131.
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

// Runs a program found on PATH with its standard output into a string, on
// that X display (empty: the inherited one).
std::string capture_output(const std::vector<std::string>& args, const std::string& display = {}) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2);
        // Set in the child only, so the test process keeps its own DISPLAY.
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv;
        // execvp wants writable char pointers; they point into this copy, which must stay alive
        // until the program is replaced.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when the program could not be started. _exit skips the exit handlers and
        // stdio buffers inherited from the test process, which must not run or be flushed twice.
        _exit(127);
    }
    // The parent's write end has to go, or read would never report end of file after the child
    // exits.
    close(out[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    // Reaps the child only after its output is drained; waiting first could hang both sides once
    // the pipe is full. The exit status is dropped, so a failed tool shows only in what it
    // printed.
    waitpid(pid, nullptr, 0);
    return text;
}

}  // namespace

screen_image::screen_image(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {}

uint32_t screen_image::at(int x, int y) const {
    // Outside the image reads as black, so callers may probe past an edge without checking.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

int screen_image::lit_pixels(const screen_rect& r, int threshold) const {
    int lit = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height_); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, width_); ++x) {
            const uint32_t p = at(x, y);
            if (int(p >> 16 & 0xff) > threshold || int(p >> 8 & 0xff) > threshold || int(p & 0xff) > threshold) ++lit;
        }
    return lit;
}

// The share is of the part on the screen: a rectangle at x = -10 with width 20 is measured over 10
// columns. One wholly outside gives 0, which also avoids dividing by zero.
double screen_image::lit_share(const screen_rect& r, int threshold) const {
    const int w = std::min(r.x + r.width, width_) - std::max(r.x, 0);
    const int h = std::min(r.y + r.height, height_) - std::max(r.y, 0);
    if (w <= 0 || h <= 0) return 0.0;
    return double(lit_pixels(r, threshold)) / (double(w) * double(h));
}

int screen_image::pixels_near(const screen_rect& r, uint32_t colour, int tolerance) const {
    // Compares one channel, picked by its shift; a difference equal to the tolerance still counts
    // as near.
    const auto close = [&](uint32_t p, int shift) {
        return std::abs(int(p >> shift & 0xff) - int(colour >> shift & 0xff)) <= tolerance;
    };
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height_); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, width_); ++x) {
            const uint32_t p = at(x, y);
            if (close(p, 16) && close(p, 8) && close(p, 0)) ++n;
        }
    return n;
}

bool screen_image::radar_dot_at(int x, int y) const {
    const uint32_t c = at(x, y);
    // Blue must be bright and lead red by more than 60, which rules out white and grey; green is
    // not looked at.
    const bool bluish = (c & 0xff) > 150 && int(c & 0xff) > int(c >> 16 & 0xff) + 60;
    if (!bluish) return false;
    // All 25 pixels must match the centre exactly. A dot cut off by the screen's edge fails, as
    // the pixels outside read as 0.
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i)
            if (at(x + i, y + j) != c) return false;
    return true;
}

int screen_image::green_text_pixels(const screen_rect& r) const {
    int n = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height_); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, width_); ++x) {
            const uint32_t c = at(x, y);
            if ((c >> 8 & 0xff) > 200 && (c >> 16 & 0xff) < 170) ++n;
        }
    return n;
}

// Clipped to this image only; where the other one is smaller, its missing pixels compare as black.
int screen_image::differing_pixels(const screen_image& other, const screen_rect& r) const {
    int differing = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height_); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, width_); ++x)
            if (at(x, y) != other.at(x, y)) ++differing;
    return differing;
}

screen_image read_xwd(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kFieldCount * 4) return {};
    auto field = [&](int f) { return big_endian_word(bytes, size_t(f) * 4); };
    const uint32_t header_size = field(kHeaderSize);
    const uint32_t width = field(kWidth), height = field(kHeight);
    const uint32_t bits = field(kBitsPerPixel), line = field(kBytesPerLine);
    // File version 7 and format 2, ZPixmap, are the one layout the pixel loop below understands.
    if (field(kFileVersion) != 7 || field(kPixmapFormat) != 2 || (bits != 24 && bits != 32)) return {};
    // The caps keep the 32-bit products small. A line may be longer than its pixels need, since
    // rows can be padded, but not shorter.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || line < width * (bits / 8)) return {};
    // The colour table, 12 bytes an entry, lies between the header and the pixels, and the
    // header's own size varies, so both come from the file. 64-bit sums keep large values from
    // wrapping past the length check.
    const uint64_t image_at = uint64_t(header_size) + uint64_t(field(kColourCount)) * 12;
    if (image_at + uint64_t(line) * height > bytes.size()) return {};

    const bool msb_first = field(kByteOrder) != 0;
    const uint32_t red = field(kRedMask), green = field(kGreenMask), blue = field(kBlueMask);
    const uint32_t bytes_per_pixel = bits / 8;
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes.data() + image_at + uint64_t(line) * y;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bytes_per_pixel;
            // Assembles the pixel in the file's byte order: the bytes 11 22 33 00 become
            // 0x11223300 with the most significant first, otherwise 0x00332211. The masks then
            // pick the channels out of that value.
            uint32_t value = 0;
            for (uint32_t i = 0; i < bytes_per_pixel; ++i)
                value |= uint32_t(p[i]) << (msb_first ? 8 * (bytes_per_pixel - 1 - i) : 8 * i);
            pixels[size_t(y) * width + x] = channel(value, red) << 16 | channel(value, green) << 8 | channel(value, blue);
        }
    }
    return screen_image(int(width), int(height), std::move(pixels));
}

// Each failure returns early and leaves ok() false: without a pipe or child there is no server
// pid, and without a reported number there is no name. DISPLAY is saved before anything can fail,
// because the destructor restores it in every case.
x_display::x_display(int width, int height, int repeat_delay_ms) {
    if (const char* d = std::getenv("DISPLAY")) {
        // Kept apart from the string, so that an unset DISPLAY is unset again later rather than
        // left empty.
        had_display_ = true;
        previous_display_ = d;
    }
    // Xvfb picks a free display number itself and writes it to this pipe once it accepts clients.
    int ready[2];
    if (pipe(ready) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid < 0) return;
    if (pid == 0) {
        close(ready[0]);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        // The write end stays open across exec under the same descriptor number, which is what
        // -displayfd is told.
        const std::string fd = std::to_string(ready[1]), delay = std::to_string(repeat_delay_ms);
        // -noreset keeps the server from resetting when its last client leaves, which would
        // otherwise happen between short-lived tools. An -arinterval of 40 ms gives the 25 repeats
        // a second.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br", "-nolisten",
               "tcp", "-noreset", "-ardelay", delay.c_str(), "-arinterval", "40", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this copy closed, a server that dies early gives end of file, and the loop below stops
    // at once instead of sitting out its 30 s.
    close(ready[1]);
    server_pid_ = pid;
    std::string number;
    pollfd wait_for{ready[0], POLLIN, 0};
    const long long end = now_ms() + 30000;
    // The number may arrive in pieces, so reading goes on until the newline that ends it. Polling
    // in 200 ms slices lets the deadline be checked while nothing comes.
    while (number.find('\n') == std::string::npos && now_ms() < end) {
        if (poll(&wait_for, 1, 200) <= 0) continue;
        char c[16];
        const ssize_t n = read(ready[0], c, sizeof c);
        if (n <= 0) break;
        number.append(c, size_t(n));
    }
    close(ready[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    // The environment is still untouched here; the server's pid is already recorded, so the
    // destructor stops it all the same.
    if (number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    // The tests' environment sends SDL to its offscreen driver; programs started on this display use X.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) previous_driver_ = driver;
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

// Puts back the values found at construction, so displays that overlap must be destroyed in
// reverse order, or DISPLAY ends up naming a server already stopped.
x_display::~x_display() {
    if (server_pid_ > 0) {
        kill(server_pid_, SIGTERM);
        // Waits for the server to end, so that no zombie process is left behind.
        waitpid(server_pid_, nullptr, 0);
    }
    if (had_display_)
        setenv("DISPLAY", previous_display_.c_str(), 1);
    else
        unsetenv("DISPLAY");
    // The video driver was changed only once the display had a name, so only then is it put back.
    if (!name_.empty()) {
        if (previous_driver_.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", previous_driver_.c_str(), 1);
    }
}

// The tools address this display whichever display programs start on now (a
// test may run two).
std::string x_display::run_tool(const std::vector<std::string>& args) const { return capture_output(args, name_); }

void x_display::pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long long x_display::now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string x_display::wait_for_window(const std::string& window_class, int limit_ms) const {
    return wait_for_search("--class", window_class, limit_ms);
}

std::string x_display::wait_for_window_named(const std::string& title_pattern, int limit_ms) const {
    return wait_for_search("--name", title_pattern, limit_ms);
}

// Searches at least once, even with a limit of 0. The limit is checked between searches, so a slow
// xdotool run can overshoot it.
std::string x_display::wait_for_search(const std::string& match, const std::string& pattern, int limit_ms) const {
    const long long end = now_ms() + limit_ms;
    do {
        std::istringstream ids(run_tool({"xdotool", "search", "--onlyvisible", match, pattern}));
        std::string first;
        // xdotool prints one id a line; no match means no output, the extraction fails and the
        // search is repeated.
        if (ids >> first) return first;
        pause_ms(100);
    } while (now_ms() < end);
    return {};
}

// Parses lines such as "WIDTH=1024" and passes over other keys. When the tool prints nothing, the
// result is a rectangle of zeros.
screen_rect x_display::window_rect(const std::string& window) const {
    std::istringstream lines(run_tool({"xdotool", "getwindowgeometry", "--shell", window}));
    screen_rect r;
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") r.x = value;
        if (key == "Y") r.y = value;
        if (key == "WIDTH") r.width = value;
        if (key == "HEIGHT") r.height = value;
    }
    return r;
}

void x_display::focus(const std::string& window) const { run_tool({"xdotool", "windowfocus", "--sync", window}); }

void x_display::resize(const std::string& window, int width, int height) const {
    run_tool({"xdotool", "windowsize", "--sync", window, std::to_string(width), std::to_string(height)});
}

void x_display::key(const std::string& keysym) const { run_tool({"xdotool", "key", "--delay", "60", keysym}); }

// All the strokes go into one xdotool run, since starting a process for each would stretch the
// gaps between them.
void x_display::key_strokes(const std::string& keysym, int count) const {
    std::vector<std::string> args{"xdotool", "key", "--delay", "40"};
    for (int i = 0; i < count; ++i) args.push_back(keysym);
    run_tool(args);
}

void x_display::key_down(const std::string& keysym) const { run_tool({"xdotool", "keydown", keysym}); }

void x_display::key_up(const std::string& keysym) const { run_tool({"xdotool", "keyup", keysym}); }

void x_display::press(const std::string& keysym, int hold_ms) const {
    key_down(keysym);
    pause_ms(hold_ms);
    key_up(keysym);
    // Gives the program time to act on the release before the test's next step.
    pause_ms(500);
}

void x_display::type(const std::string& text) const { run_tool({"xdotool", "type", "--delay", "60", text}); }

void x_display::mouse_move(int x, int y) const {
    run_tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void x_display::mouse_nudge(int x, int y) const {
    run_tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

void x_display::click(int button) const { run_tool({"xdotool", "click", std::to_string(button)}); }

void x_display::mouse_down(int button) const { run_tool({"xdotool", "mousedown", std::to_string(button)}); }

void x_display::mouse_up(int button) const { run_tool({"xdotool", "mouseup", std::to_string(button)}); }

// Press and release are separate tool runs, so the real hold is hold_ms plus the time the second
// one takes to start.
void x_display::hold_click(int x, int y, int hold_ms) const {
    mouse_move(x, y);
    mouse_down();
    pause_ms(hold_ms);
    mouse_up();
}

void x_display::short_click(int x, int y, int hold_ms) const {
    char hold[16];
    // xdotool's sleep takes seconds, so 100 ms becomes "0.100".
    std::snprintf(hold, sizeof hold, "%.3f", hold_ms / 1000.0);
    run_tool({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep", hold,
              "mouseup", "1"});
}

// A failed xwd gives no bytes, which read_xwd turns into an empty image; the predicates of the
// waiting methods must cope with that.
screen_image x_display::grab() const {
    const std::string bytes = run_tool({"xwd", "-root", "-silent"});
    return read_xwd(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void keep_screen(const screen_image& s, const char* name) {
    const char* dir = std::getenv("GAME_TEST_SHOTS");
    if (!dir || s.empty()) return;
    // The PNG writer gets four bytes a pixel in the order red, green, blue, alpha, so 0x102030 is
    // stored as 10 20 30 ff, fully opaque.
    std::vector<uint8_t> rgba(size_t(s.width()) * s.height() * 4);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            const uint32_t c = s.at(x, y);
            uint8_t* p = &rgba[(size_t(y) * s.width() + x) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
        }
    write_file(std::filesystem::path(dir) / name, png_file(s.width(), s.height(), rgba));
}

}  // namespace test_support
