// The message pump, frame pacing and the readers of the window's rings.
#pragma once
#include <cstdint>

inline constexpr uint32_t kPresentMinMs = 2;
inline constexpr uint32_t kPresentInactiveMs = 40;

// Updates the sound device, then drains the window's events through the
// window procedure. After the window was closed the process ends here with
// the quit code, as the quit message does.
int pump_messages();
// Two pumps when extra_pump is false and no debug log is open.
void pump_messages_twice();
// Presents the finished frame: at most every 2 ms, every 40 ms while the
// window is inactive.
void present_frame();
// Ends the open 2D frame (the frame_end seam), pumps and presents it: what a
// loop that draws its own frames does at each frame's end.
void frame_end_and_present();
// The next key ring entry or 0; the next typed character or 0. Both pump first.
uint32_t key_ring_pop();
int window_char_pop();

// Virtual back buffer offsets: where the 1024 x 768 front-end image sits in the client area.
extern int vbb_offset_x, vbb_offset_y;
void vbb_offsets_update();

// Asks the process to end with that code at the next pump (PostQuitMessage).
void post_quit_message(int code);
// What happens on the window's destruction (window_cleanup); set by start-up.
void set_window_destroy_handler(void (*handler)());
// Tests: forget the last present time and any quit request.
void message_pump_reset();
