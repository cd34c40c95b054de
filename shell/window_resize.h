// Fits the main window and the graphics device to a resolution.
#pragma once

inline constexpr int kMinWindowWidth = 1024;
inline constexpr int kMinWindowHeight = 768;

// Full screen: at least 1024 x 768, and only while window_ready and when the
// size changes. Windowed: the "Resolution" setting when it names a size.
void WindowResize(int width, int height);
