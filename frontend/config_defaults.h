// The configuration object's share that needs the devices: the commander's
// portrait file and the stop of the pad's rumble.
#pragma once

// The first of "player_img.tga", ".bmp", ".png" that exists and loads as a
// 128 x 128 texture becomes the portrait file; none otherwise.
void player_image_file();
// Stops both rumble motors of pad 0 when "Controller" is 4 (Xbox 360 pad).
void controller_vibration_stop();
