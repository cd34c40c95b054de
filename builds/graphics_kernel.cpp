// The graphics kernel: makes the device of the main window and applies the
// quality settings that the device itself owns.
#include <cstring>

#include "builds/install_subsystems.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gfx_con.h"
#include "shell/customized_config.h"
#include "shell/fatal_error.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "engine/gfx/gfx_d3d.h"

namespace {

int g_virtual_back_buffer = -1;

void release_graphics() {
    if (!g_gfx) return;
    g_gfx->StopLoaders();
    g_gfx->EndScene();
    if (g_virtual_back_buffer >= 0) g_gfx->FreeTexture(g_virtual_back_buffer);
    g_virtual_back_buffer = -1;
    g_gfx->ReleaseDevice();
    delete g_gfx;
    g_gfx = nullptr;
}

}  // namespace

int graphics_kernel_init(void* window, bool console) {
    g_gfx = console ? static_cast<Gfx*>(new GfxCon()) : static_cast<Gfx*>(new GfxD3D());
    int width = 1024, height = 768;
    resolution_parse(g_config.GetResolution(), &width, &height);
    g_gfx->SetMode(!full_screen, width, height, full_screen ? 32 : 0, 2, 0);
    if (g_gfx->CreateDevice(nullptr, window) == -1) {
        fatal_error("Graphics Kernel Init Failed!");
        delete g_gfx;
        g_gfx = nullptr;
        return -1;
    }
    if (!console && (g_gfx->GetVertexShaderVersion() < 2.0f || g_gfx->GetPixelShaderVersion() < 2.0f)) {
        fatal_error("FATAL: Video card does not support pixel and vertex shader 2.0");
        delete g_gfx;
        g_gfx = nullptr;
        return -1;
    }
    g_gfx->default_texture_format = 0x31545844;  // 'DXT1'
    g_gfx->SetKeepTexturesLoaded(true);
    g_gfx->SetSpecular(true);
    g_gfx->SetRenderOption(1);
    if (!console) g_gfx->ResetDevice(nullptr);
    g_gfx->StartLoaders((std::string(game_directory()) + "/Assets/").c_str(), false);
    vbb_offsets_update();
    g_gfx->Clear(1);
    g_virtual_back_buffer = g_gfx->CreateTexture(1024, 768, "Virtual Backbuffer", 0, 2048);
    if (g_virtual_back_buffer < 0) fatal_error("Can't create virtual framebuffer!");

    shell_seams.graphics_device = [] { return g_gfx != nullptr; };
    shell_seams.frame_begin = [] {
        if (g_gfx) g_gfx->BeginScene();
    };
    shell_seams.frame_end = [] {
        if (g_gfx) g_gfx->EndScene();
    };
    shell_seams.present = [](int x, int y) {
        if (g_gfx) g_gfx->Flip(-1, x, y);
    };
    shell_seams.device_reset = [] {
        if (g_gfx) g_gfx->ResetDevice(nullptr);
    };
    shell_seams.graphics_release = release_graphics;
    return 0;
}
