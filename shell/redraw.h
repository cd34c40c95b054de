// The per-frame drawing of a flight and the screenshot taken at its end. The
// drawing itself is the display's; this decides what is drawn and the cursor.
#pragma once

// 1 in the first two of every four tenths of a second of unpaused time: the
// HUD's blinking items show.
extern int hud_blink;

inline constexpr int kScreenshotLimit = 999;

// Resets the drawing subsystems' per-frame switches and, in flight, draws the
// frame, takes a requested screenshot and updates the craft's loops and the listener.
void Redraw_The_World();
// Asks for a screenshot at the end of the next drawn flight frame.
void screenshot_request();
// Saves the requested screenshot as the first free "SHOTS/PHOTOnnn.PNG" (000-998);
// true when a file was written.
bool screenshot();
// Tests: no request, the name counter back at 0.
void screenshot_reset_for_tests();
