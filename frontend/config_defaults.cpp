/*
 * Chooses the portrait by loading candidate images through the graphics device, and stops the
 * rumble when the Xbox pad is configured.
 */
#include "frontend/config_defaults.h"

#include "engine/gfx/gfx.h"
#include "shell/input/pad_link.h"
#include "shell/config/customized_config.h"
#include "shell/files/vfs.h"

void player_image_file() {
    // Cleared first, so no earlier portrait remains when nothing fits or there is no device.
    g_config.SetPortraitFile(nullptr);
    if (!g_gfx) return;
    for (const char* file : {"player_img.tga", "player_img.bmp", "player_img.png"}) {
        if (!fs_exists(file)) continue;
        const int texture = g_gfx->LoadTexture(file, 0, 8, 0, 0);
        if (texture < 0) continue;
        // The size must be read before the texture is freed.
        const bool fits = g_gfx->GetTextureWidth(texture) == 128 && g_gfx->GetTextureHeight(texture) == 128;
        g_gfx->FreeTexture(texture);
        if (fits) {
            g_config.SetPortraitFile(file);
            return;
        }
    }
}

void controller_vibration_stop() {
    if (g_config.GetController() == kControllerXbox && pad_link.rumble) pad_link.rumble(0, 0);
}
