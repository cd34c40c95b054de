/*
 * Raises the requested size to the minimum, sizes the window, records the client size, and hands
 * the size to the graphics device last, after the offsets are updated.
 */
#include "shell/window_resize.h"

#include "platform/window.h"
#include "shell/config/customized_config.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

void WindowResize(int width, int height) {
    if (width < kMinWindowWidth) width = kMinWindowWidth;
    if (height < kMinWindowHeight) height = kMinWindowHeight;
    if (full_screen) {
        if (!window_ready || (width == client_width && height == client_height)) return;
        // Held false until the device is done, so a full screen call arriving during the steps
        // below returns at once.
        window_ready = false;
    } else {
        resolution_setting(&width, &height);
    }
    platform::window_set_client_size(width, height);
    if (platform::window_handle()) {
        platform::window_client_size(&client_width, &client_height);
    } else {
        client_width = width;
        client_height = height;
    }
    vbb_offsets_update();
    const shell_seams_t& s = shell_seams;
    if (s.graphics_device && s.graphics_device() && s.device_resize)
        s.device_resize(full_screen, width, height, device_reset_progress);
    if (full_screen) window_ready = true;
}
