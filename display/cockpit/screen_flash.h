// The screen flash: a tint of the frame's background that fades from half
// intensity to black in 500 ms. Kinds: 0 red (a hit), 1 white, 2 cyan, 3
// brown (jumps, strikes, scripts).
#pragma once

inline constexpr int kScreenFlashMs = 500;
void screen_flash(int kind);
// The session loop's countdown of the flash.
void screen_flash_tick(int frame_ms);
