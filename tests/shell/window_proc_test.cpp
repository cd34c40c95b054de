/*
 * Feeds hand-built window events to window_proc and checks the global state they leave behind: the
 * key and character rings, the mouse, focus and size variables, and the calls that reach the
 * device through shell_seams. Later cases drive present_frame on a manual clock to pin its pacing
 * and call order, and one checks the console's line store. The lambdas put into the seams capture
 * nothing, so they record into statics or through a file-level pointer that must be set before the
 * first event. Because the state is process-wide, the fixture resets it before each of its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "shell/console.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

using platform::window_event;
using platform::window_event_type;

namespace {

// The keypad digit defaults to -1 and not 0, because 0 is itself a digit.
window_event key(window_event_type type, int scan, int key_char = 0, int keypad_digit = -1) {
    window_event e;
    e.type = type;
    e.scan = scan;
    e.key_char = key_char;
    e.keypad_digit = keypad_digit;
    return e;
}
window_event down(int scan, int key_char = 0, int keypad_digit = -1) {
    return key(window_event_type::key_down, scan, key_char, keypad_digit);
}
window_event up(int scan) { return key(window_event_type::key_up, scan); }
window_event typed(int c) {
    window_event e;
    e.type = window_event_type::character;
    e.character = c;
    return e;
}

// Pops until the ring returns 0, so an entry of value 0 would end the drain early. It also empties
// the ring, which lets each later expectation list only the entries queued since the previous
// drain.
std::vector<uint32_t> drain(input_ring& ring) {
    std::vector<uint32_t> out;
    while (uint32_t v = ring.pop()) out.push_back(v);
    return out;
}

class WindowProc : public testing::Test {
protected:
    void SetUp() override {
        // The seams are saved before they are cleared, so TearDown can put back whatever was
        // installed. With cleared seams, a test sees only the hooks it sets itself.
        saved_ = shell_seams;
        shell_seams = shell_seams_t{};
        run_mode_reset();
        window_input_reset();
        message_pump_reset();
    }
    void TearDown() override {
        shell_seams = saved_;
        window_input_reset();
        run_mode_reset();
    }
    shell_seams_t saved_;
};

constexpr int kShift = 0x2A, kAlt = 0x38, kA = 0x1E, kF1 = 0x3B, kF4 = 0x3E, kF10 = 0x44, kKeypad5 = 0x4C, kEsc = 0x01;

}  // namespace

// A ring entry holds the character in its low byte, the scan code in the next byte and the
// modifier bits above. Key A without Shift gives 0x1E61, which is scan 0x1E with 'a', although the
// event carries 'A'; with Shift held the character stays 0x41.
TEST_F(WindowProc, KeyEntriesCarryCharacterScanCodeAndModifiers) {
    window_proc(down(kA, 'A'));
    window_proc(up(kA));
    window_proc(down(kShift));
    window_proc(down(kA, 'A'));
    window_proc(up(kShift));
    window_proc(down(0xC8));  // up arrow: the extended bit is not part of the window's scan code
    window_proc(down(0x9D));  // right Ctrl
    window_proc(down(kA, 'A'));
    window_proc(up(0x9D));
    // Eight events before the last release leave five entries: releases and the Shift press queue
    // nothing. 0xC8 is stored as 0x48 with its 0x80 bit removed. Right Ctrl does queue an entry,
    // and that entry already has the Ctrl bit, so the modifier is updated before the key is
    // stored.
    EXPECT_EQ(drain(key_ring),
              (std::vector<uint32_t>{0x1E61, kKeyEntryShift | 0x1E41, 0x4800, kKeyEntryCtrl | 0x1D00, kKeyEntryCtrl | 0x1E61}));
}

TEST_F(WindowProc, KeypadDigitTypesItsCharacterAndSuppressesTheEcho) {
    // The key down alone puts '5' in both rings. The character event that follows is the echo and
    // must be swallowed, or '5' would appear twice. S has no keypad digit, so its character
    // arrives only through the typed event.
    window_proc(down(kKeypad5, '5', 5));
    window_proc(typed('5'));
    window_proc(down(0x1F, 'S'));
    window_proc(typed('s'));
    EXPECT_EQ(drain(key_ring), (std::vector<uint32_t>{0x4C35, 0x1F73}));
    EXPECT_EQ(drain(char_ring), (std::vector<uint32_t>{'5', 's'}));

    // F1 suppresses the character that follows it; the next key down lifts it.
    window_proc(down(kF1));
    window_proc(typed('x'));
    window_proc(down(0x2D, 'X'));
    window_proc(typed('x'));
    EXPECT_EQ(drain(char_ring), (std::vector<uint32_t>{'x'}));
}

TEST_F(WindowProc, SystemKeysQueueButNeverReachTheSystem) {
    // F10 alone queues 0x4400 and nothing else.
    window_proc(down(kF10));
    EXPECT_EQ(drain(key_ring), (std::vector<uint32_t>{0x4400}));
    EXPECT_TRUE(drain(char_ring).empty());

    // Alt+F4 is an ordinary queued key with the Alt bit; its character is swallowed.
    window_proc(down(kAlt));
    // The flag holds 8 while Alt is down, not 1, so compare it with zero and not with true.
    EXPECT_EQ(alt_down, 8);
    window_proc(down(kF4));
    window_proc(typed('x'));
    window_proc(up(kAlt));
    EXPECT_EQ(alt_down, 0);
    // Pressing and releasing Alt leaves no entry of its own. 0x20000 is the Alt bit above the scan
    // byte, 0x3E is F4, and the character byte is 0.
    EXPECT_EQ(drain(key_ring), (std::vector<uint32_t>{0x20000 | 0x3E00}));
    EXPECT_TRUE(drain(char_ring).empty());
}

TEST_F(WindowProc, FullRingDropsTheNewKeyAndKeepsTheQueue) {
    // Sixteen presses use scan codes 0x10 to 0x1F, one more than the ring can hold.
    for (int i = 0; i < 16; ++i) {
        window_proc(down(0x10 + i, 'A' + i));
        window_proc(up(0x10 + i));
    }
    const std::vector<uint32_t> keys = drain(key_ring);
    // Fatal on purpose, since the loop below indexes fifteen elements.
    ASSERT_EQ(keys.size(), 15u);
    // The shift binds tighter than the mask, so this extracts the scan byte. Finding 0x10 to 0x1E
    // in order shows that the sixteenth key, 0x1F, was the one lost and that the oldest was not
    // overwritten.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(keys[i] >> 8 & 0xFF, static_cast<uint32_t>(0x10 + i));
    // The ring works on after the overflow.
    window_proc(down(kA, 'A'));
    EXPECT_EQ(drain(key_ring), (std::vector<uint32_t>{0x1E61}));

    for (int i = 0; i < 20; ++i) window_proc(typed('a' + i));
    EXPECT_EQ(drain(char_ring).size(), 15u);
}

TEST_F(WindowProc, MouseFocusAndEscape) {
    window_event m;
    m.type = window_event_type::mouse_move;
    m.x = 300;
    m.y = 200;
    m.buttons = 1;
    window_proc(m);
    EXPECT_EQ(mouse_x, 300);
    EXPECT_EQ(mouse_buttons, 1u);
    window_event leave;
    leave.type = window_event_type::mouse_leave;
    window_proc(leave);  // a button is down: the position stays
    EXPECT_EQ(mouse_x, 300);
    // The move with no buttons shifts the old state, 1, into mouse_buttons_previous. Only after
    // this release may a leave event set the position to -1, -1.
    m.buttons = 0;
    window_proc(m);
    EXPECT_EQ(mouse_buttons_previous, 1u);
    window_proc(leave);
    EXPECT_EQ(mouse_x, -1);
    EXPECT_EQ(mouse_y, -1);

    window_event focus;
    focus.type = window_event_type::focus_lost;
    window_proc(focus);
    EXPECT_FALSE(app_active);
    EXPECT_FALSE(focus_lost);  // full screen does not track the focus
    // In mode 2 the same event sets focus_lost as well, even though the application was already
    // inactive from the first one.
    window_mode = 2;
    window_proc(focus);
    EXPECT_TRUE(focus_lost);
    focus.type = window_event_type::focus_gained;
    window_proc(focus);
    EXPECT_TRUE(app_active);
    EXPECT_FALSE(focus_lost);

    static int stops;
    stops = 0;
    shell_seams.cutscene_stop = [] { ++stops; };
    window_proc(down(kEsc, 27));
    window_proc(up(kEsc));
    // Escape calls the stop hook on the press and again on the release, so the hook has to
    // tolerate repeated calls.
    EXPECT_EQ(stops, 2);
}

TEST_F(WindowProc, MinimisedDeviceIsResetOnRestore) {
    static int resets;
    resets = 0;
    shell_seams.graphics_device = [] { return true; };
    shell_seams.device_reset = [] { ++resets; };
    window_event e;
    e.type = window_event_type::minimised;
    window_proc(e);
    EXPECT_TRUE(device_lost);
    e.type = window_event_type::restored;
    e.width = 1280;
    e.height = 720;
    window_proc(e);
    EXPECT_FALSE(device_lost);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(client_width, 1280);
    // A second restore finds the device no longer lost, so the reset count stays at 1.
    window_proc(e);
    EXPECT_EQ(resets, 1);
}

namespace {
struct device_calls {
    std::vector<int> cursor_shown;
    std::vector<std::pair<int, int>> cursor_pos, presents;
    int cutscene_resizes = 0;
    std::vector<std::string> texts;
    std::vector<float> fractions;
};
// Points at the running test's local recorder; the seam lambdas dereference it, so it must be
// valid while they can be called.
device_calls* calls = nullptr;
}  // namespace

TEST_F(WindowProc, DeviceFollowsTheCursorFocusAndSize) {
    device_calls c;
    calls = &c;
    shell_seams.graphics_device = [] { return true; };
    shell_seams.device_show_cursor = [](bool v) { calls->cursor_shown.push_back(v); };
    shell_seams.device_cursor_pos = [](int x, int y) { calls->cursor_pos.push_back({x, y}); };
    shell_seams.present = [](int x, int y) { calls->presents.push_back({x, y}); };
    shell_seams.cutscene_resize = [] { ++calls->cutscene_resizes; };

    // Only a changed wish reaches the device.
    cursor_wanted = true;
    // The wish starts as true, so the first call changes nothing. The first false sends 0, the
    // repeated false is dropped and the final true sends 1.
    for (bool wish : {true, false, false, true}) cursor_show(wish);
    EXPECT_EQ(c.cursor_shown, (std::vector<int>{0, 1}));

    // The hardware cursor follows the mouse in full screen only.
    window_event move;
    move.type = window_event_type::mouse_move;
    move.x = 30;
    move.y = 40;
    full_screen = false;
    window_proc(move);
    full_screen = true;
    move.x = 50;
    window_proc(move);
    // Only the second move is recorded, with x 50 and the y of 40 left from the first; the
    // windowed move to 30, 40 never reached the device.
    EXPECT_EQ(c.cursor_pos, (std::vector<std::pair<int, int>>{{50, 40}}));

    window_event e;
    e.type = window_event_type::focus_gained;
    window_proc(e);
    EXPECT_EQ(c.presents, (std::vector<std::pair<int, int>>{{0, 0}}));
    e.type = window_event_type::minimised;
    window_proc(e);
    e.type = window_event_type::restored;
    window_proc(e);
    EXPECT_EQ(c.cutscene_resizes, 2);

    // A reset's progress: one text frame before the reload, the loading screen during it.
    shell_seams.status_text_frame = [](const char* text) { calls->texts.push_back(text); };
    shell_seams.loading_screen = [](float f, const char* a, const char* b) {
        calls->fractions.push_back(f);
        calls->texts.push_back(std::string(a) + "/" + b);
    };
    // At progress 0 only the status text hook runs. At 0.5 the loading screen gets the fraction
    // and both strings, which is why a single fraction is recorded for two calls.
    device_reset_progress(0.0f);
    device_reset_progress(0.5f);
    EXPECT_EQ(c.texts, (std::vector<std::string>{"RELOAD_RESOURCES", "RELOAD_RESOURCES/PLEASE_WAIT"}));
    EXPECT_EQ(c.fractions, std::vector<float>{0.5f});
    calls = nullptr;
}

TEST_F(WindowProc, PresentsAtMostEvery2msAndEvery40msWhileInactive) {
    platform::ManualClock clock(1000);
    static int presents;
    presents = 0;
    shell_seams.graphics_device = [] { return true; };
    shell_seams.present = [](int, int) { ++presents; };
    struct pace {
        int at_ms;
        bool active;
        int presents_after;
    };
    // The wait is measured from the last present, not from the last call. At 1041 an inactive
    // window is 39 ms past the present at 1002 and skips; at 1042 it is 40 ms past and presents.
    // Active again at 1043, it is 1 ms past and waits until 1044.
    const pace steps[] = {{1000, true, 1}, {1001, true, 1}, {1002, true, 2}, {1010, false, 2},
                          {1041, false, 2}, {1042, false, 3}, {1043, true, 3}, {1044, true, 4}};
    for (const pace& p : steps) {
        SCOPED_TRACE(p.at_ms);
        clock.set(p.at_ms);
        app_active = p.active;
        present_frame();
        EXPECT_EQ(presents, p.presents_after);
    }
    // Without a device nothing is presented.
    shell_seams.graphics_device = nullptr;
    // At 2000 the pacing would allow a present, so the unchanged count can only come from the
    // missing device.
    clock.set(2000);
    present_frame();
    EXPECT_EQ(presents, 4);
}

TEST_F(WindowProc, FrontEndFrameIsShownFromTheVirtualBackBuffer) {
    static std::vector<std::string> calls;
    calls.clear();
    vbb_offset_x = 128;
    vbb_offset_y = 16;
    shell_seams.graphics_device = [] { return true; };
    shell_seams.front_end_mode = [] { return true; };
    shell_seams.scene_end = [] { calls.push_back("end"); };
    shell_seams.fe_menu_blur_draw = [] { calls.push_back("blur"); };
    shell_seams.present = [](int x, int y) { calls.push_back("flip " + std::to_string(x) + "," + std::to_string(y)); };
    shell_seams.scene_begin = [] { calls.push_back("begin"); };
    present_frame();
    // The scene is closed before the blur is drawn and opened again after the flip, and the flip
    // ignores the 128, 16 offset. Outside the front end only the flip happens, and there the
    // offset is used.
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "blur", "flip 0,0", "begin"}));
    calls.clear();
    // Clears the pacing state; otherwise the second present could fall within 2 ms of the first
    // and be skipped.
    message_pump_reset();
    shell_seams.front_end_mode = [] { return false; };
    present_frame();
    EXPECT_EQ(calls, std::vector<std::string>{"flip 128,16"});
    vbb_offset_x = vbb_offset_y = 0;
}

TEST(Console, KeepsTheNewest16384Lines) {
    run_mode_reset();
    console_clear();
    console_print("ignored without the console device");
    EXPECT_EQ(console_line_count(), 0);
    console_device = true;
    for (int i = 0; i <= kConsoleLines; ++i) console_print(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(console_line_count(), kConsoleLines);
    EXPECT_STREQ(console_line(0), "line 1");
    EXPECT_STREQ(console_line(kConsoleLines - 1), ("line " + std::to_string(kConsoleLines)).c_str());
    EXPECT_EQ(console_line(kConsoleLines), nullptr);
    console_clear();
    run_mode_reset();
}
