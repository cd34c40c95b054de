// The cut-scene player: shows one video file in the game window, frame by
// frame at the video's own rate, until it ends or the player presses Esc.
#pragma once
#include <cstdint>

// The window a video plays in: the graphics device once it exists, a frame
// sink in tests. Its message pump is where the keyboard hook sees Esc and
// calls cutscene_stop.
class cutscene_window {
public:
    virtual ~cutscene_window() = default;
    // One decoded picture (RGBA, top row first) for the given window rectangle.
    virtual void present(const uint8_t* rgba, int width, int height, int x, int y, int shown_width,
                         int shown_height) = 0;
    virtual void pump_messages() = 0;
    // The client area; false when it cannot be read.
    virtual bool client_size(int* width, int* height) = 0;
    // Waits between frames (the real clock by default).
    virtual void wait_ms(uint32_t ms);
};

// Results besides 0 (played to the end) and 1 (stopped by Esc).
inline constexpr int32_t kCutsceneNoPath = int32_t(0x80004003);       // E_POINTER
inline constexpr int32_t kCutsceneNoWindow = int32_t(0x80004005);     // E_FAIL
inline constexpr int32_t kCutsceneNotFound = int32_t(0x80070002);     // file not found
inline constexpr int32_t kCutsceneUnsupported = int32_t(0x8004022F);  // cannot decode the file
inline constexpr int32_t kCutsceneNoVideo = int32_t(0x80004002);      // no picture to show

// Plays the file in the window; without a window there is nowhere to show it
// (a window of the player's own comes with the graphics device).
int32_t play_cutscene(const char* path, cutscene_window* parent);
// Stops the video that plays; nothing when none does.
void cutscene_stop();
// Keeps the 640 x 480 picture centred in the window.
void cutscene_resize(cutscene_window* window);
// The same for the window of the video that plays (the game window changed size).
void cutscene_window_resized();
