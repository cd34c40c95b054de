// An X display of the test's own for running the real programs with a window:
// an Xvfb server on a free display number, real key and mouse events sent with
// xdotool (so the program's own event pump, key queue and bindings carry them),
// and the screen read back with xwd for pixel checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct screen_rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// One read-back of the whole screen, pixels as 0xRRGGBB, row by row from the top.
class screen_image {
public:
    screen_image() = default;
    screen_image(int width, int height, std::vector<uint32_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    uint32_t at(int x, int y) const;

    // Pixels in the rectangle (clipped to the screen) with any channel above
    // the threshold, and their share of the rectangle.
    int lit_pixels(const screen_rect& r, int threshold = 24) const;
    double lit_share(const screen_rect& r, int threshold = 24) const;
    double lit_share(int threshold = 24) const { return lit_share({0, 0, width_, height_}, threshold); }
    // Pixels of the rectangle whose colour differs from the other image's.
    int differing_pixels(const screen_image& other, const screen_rect& r) const;
    // Pixels of the menus' green text (strong green, little red) in a rectangle.
    int green_text_pixels(const screen_rect& r) const;
    // Pixels within tolerance of 0xRRGGBB on every channel.
    int pixels_near(const screen_rect& r, uint32_t colour, int tolerance = 6) const;
    // A radar scope's contact dot centred at (x, y): a 5 x 5 square of one
    // bluish colour (the scope's rings are lines of one pixel).
    bool radar_dot_at(int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// Saves the image as "<name>" in the folder named by GAME_TEST_SHOTS, when
// that is set: screenshots for a report or a failing run.
void keep_screen(const screen_image& s, const char* name);

// Reads an XWD image (ZPixmap, 24 or 32 bits a pixel, either byte order); an
// empty image when the bytes are not one.
screen_image read_xwd(const std::vector<uint8_t>& bytes);

class x_display {
public:
    // Starts Xvfb with one screen of that size (black root) and points DISPLAY
    // and SDL's video driver at it, so every program the test starts from now
    // on opens its window there. The display's own tools (input, read-back)
    // address it even after a second display has taken DISPLAY over. A held
    // key repeats after `repeat_delay_ms`, 25 times a second: by default only
    // after 30 s, as on a busy machine a typed key's release can come late
    // enough to repeat it ("Kiraaaa"); a test of a held key's repeats gives
    // the usual delay of a desktop, 660 ms.
    static constexpr int kDesktopRepeatDelayMs = 660;
    explicit x_display(int width = 1024, int height = 768, int repeat_delay_ms = 30000);
    // Stops the server and puts DISPLAY back.
    ~x_display();
    x_display(const x_display&) = delete;
    x_display& operator=(const x_display&) = delete;

    bool ok() const { return server_pid_ > 0 && !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N"

    // The id of the first window of that class (xdotool's --class match), or
    // an empty string when none appears within the limit.
    std::string wait_for_window(const std::string& window_class, int limit_ms = 60000) const;
    // The id of the first shown window whose title matches the pattern
    // (xdotool's --name match: a message box by its title), or an empty
    // string when none appears within the limit.
    std::string wait_for_window_named(const std::string& title_pattern, int limit_ms = 60000) const;
    // The window's place and size on the screen.
    screen_rect window_rect(const std::string& window) const;
    // Gives the window the keyboard focus (there is no window manager).
    void focus(const std::string& window) const;
    // Sizes the window as a window manager does when a player drags its frame.
    void resize(const std::string& window, int width, int height) const;

    // Real input: keys by X keysym name ("Escape", "Return", "F1", "a", "ctrl+s").
    void key(const std::string& keysym) const;
    void key_down(const std::string& keysym) const;
    void key_up(const std::string& keysym) const;
    // The same key struck `count` times in one run, 40 ms apart, as a person
    // taps it quickly: several strokes may land in one slow frame.
    void key_strokes(const std::string& keysym, int count) const;
    // A key (or chord) held for a while, then a pause: keys the game reads as
    // held in a frame (the throttle, a question's answer) need a hold that
    // outlasts a busy machine's slow frame.
    void press(const std::string& keysym, int hold_ms = 500) const;
    void type(const std::string& text) const;
    void mouse_move(int x, int y) const;
    // A move that does not wait to arrive: for a program that warps the
    // pointer back to the middle as its mouse look does.
    void mouse_nudge(int x, int y) const;
    void click(int button = 1) const;
    // A button held down until mouse_up, as a player's click lasts.
    void mouse_down(int button = 1) const;
    void mouse_up(int button = 1) const;
    // A left click at (x, y) held for a few frames: the game reads the
    // button as a frame leaves it, so a click released within one slow
    // frame is never seen.
    void hold_click(int x, int y, int hold_ms = 500) const;
    // A person's left click at (x, y), held as long as asked and no longer:
    // the move, press, wait and release go to xdotool in one run, so a busy
    // machine's slow start of a second tool does not lengthen the hold (the
    // screens repeat a button held past a few 32 ms ticks).
    void short_click(int x, int y, int hold_ms = 100) const;

    screen_image grab() const;
    // Grabs until the predicate holds for the image or the time runs out; the
    // last image either way.
    template <typename Pred>
    screen_image grab_until(Pred pred, int limit_ms = 30000) const;
    // An action repeated until the screen shows its result, `tries` times at
    // most, each waited on for `wait_ms`: on a busy machine a page may miss a
    // key, a hover or a click it was not yet ready for. Only for actions that
    // do no harm when repeated.
    template <typename Act, typename Pred>
    screen_image act_until(Act act, Pred shown, int wait_ms, int tries = 3) const;
    // Grabs until what `same(first, now)` compares has held over `frames`
    // new frames in a row (a new frame: anything in `area` changed since the
    // grab before; `first`: the run's first frame), or the time runs out: a
    // read-out or a picture that has settled, judged by frames drawn rather
    // than by time, which a busy machine stretches. The last image either
    // way; *held tells which.
    template <typename Same>
    screen_image grab_until_held(const screen_rect& area, Same same, int frames, int limit_ms,
                                 bool* held = nullptr) const;

private:
    std::string run_tool(const std::vector<std::string>& args) const;
    // The first shown window xdotool's search finds by that match ("--class", "--name").
    std::string wait_for_search(const std::string& match, const std::string& pattern, int limit_ms) const;
    static void pause_ms(int ms);
    static long long now_ms();

    int server_pid_ = -1;
    std::string name_;
    std::string previous_display_;
    std::string previous_driver_;
    bool had_display_ = false;
};

template <typename Pred>
screen_image x_display::grab_until(Pred pred, int limit_ms) const {
    const long long end = now_ms() + limit_ms;
    screen_image image = grab();
    while (!pred(image) && now_ms() < end) {
        pause_ms(200);
        image = grab();
    }
    return image;
}

template <typename Act, typename Pred>
screen_image x_display::act_until(Act act, Pred shown, int wait_ms, int tries) const {
    screen_image image;
    for (int i = 0; i < tries; ++i) {
        act();
        image = grab_until(shown, wait_ms);
        if (shown(image)) break;
    }
    return image;
}

template <typename Same>
screen_image x_display::grab_until_held(const screen_rect& area, Same same, int frames, int limit_ms,
                                        bool* held) const {
    const long long end = now_ms() + limit_ms;
    screen_image last = grab();
    screen_image run_start = last;  // each frame of a run is judged against its first: a slow drift ends it too
    int run = 0;
    while (run < frames && now_ms() < end) {
        pause_ms(100);
        screen_image now = grab();
        if (now.differing_pixels(last, area) == 0) continue;  // no new frame yet
        if (same(run_start, now)) {
            ++run;
        } else {
            run_start = now;
            run = 0;
        }
        last = std::move(now);
    }
    if (held) *held = run >= frames;
    return last;
}

}  // namespace test_support
