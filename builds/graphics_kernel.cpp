// The graphics kernel: makes the device of the main window and applies the
// quality settings that the device itself owns.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "builds/install_subsystems.h"
#include "builds/wiring/drawing/effects_wiring.h"
#include "builds/wiring/drawing/particles_wiring.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/gfx_con.h"
#include "shell/config/customized_config.h"
#include "shell/fatal_error.h"
#include "shell/message_pump.h"
#include "shell/program_entry.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "shell/window_proc.h"
#include "shell/window_resize.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/twod/g2d_bitmaps.h"
#include "engine/gfx/twod/g2d_frame.h"
#include "engine/gfx/twod/g2d_projection.h"
#include "engine/model/draw/skinned_mesh_renderer.h"
#include "scene/shader_manager.h"
#include "scene/terrain/space/planet_sphere.h"

namespace {

int g_virtual_back_buffer = -1;

// What only the world draws, its programs, the HDR targets, the planets'
// meshes and the skinned meshes' and the effects' device objects, is made once
// the start screen's first frame is shown: that screen draws none of it, and
// the player waits for that frame.
bool g_world_device_objects_pending = false;

void make_world_device_objects() {
    g_world_device_objects_pending = false;
    kvShaderManager::Instance().MakeDeferredWorldObjects();
    SkinnedMeshRenderer::Instance().Init();
    effects_device_objects_make();
    planet_init();
}

// What the first frame made goes with the device it was made on, so that a
// later device makes its own at its first frame rather than drawing with the
// programs, targets and meshes of one that is gone.
void release_world_device_objects() {
    kvShaderManager& shaders = kvShaderManager::Instance();
    shaders.ReleaseHdrTargets();
    shaders.ReleaseShaders();
    // The next device's creation is a first one, not a reset of this one.
    shaders.ready = 0;
    effects_device_objects_release();
    planet_shutdown();
}

int config_text_int(const char* key) {
    const char* text = g_config.GetString(key);
    return text ? std::atoi(text) : 0;
}

// "OFF", or the gamma as a number.
float config_gamma() {
    const char* text = g_config.GetString("Gamma");
    if (!text || std::strcmp(text, "OFF") == 0) return 1.0f;
    return static_cast<float>(std::strtod(text, nullptr));
}

GfxD3D* hardware_device() { return g_gfx && g_gfx->Is3D() ? static_cast<GfxD3D*>(g_gfx) : nullptr; }

void device_resize(bool full, int width, int height, void (*progress)(float)) {
    if (!g_gfx) return;
    if (GfxD3D* d3d = hardware_device()) d3d->SetMultisample(config_text_int("FullScreenAA"));
    if (full) g_gfx->SetMode(false, width, height, 32, 2, 0);
    g_gfx->ResetDevice(progress);
}

void install_device_seams() {
    shell_seams_t& s = shell_seams;
    s.graphics_device = [] { return g_gfx != nullptr; };
    s.frame_begin = g2d_frame_begin;
    s.frame_end = g2d_frame_end;
    s.scene_begin = [] {
        if (g_gfx) g_gfx->BeginScene();
    };
    s.scene_end = [] {
        if (g_gfx) g_gfx->EndScene();
    };
    s.present = [](int x, int y) {
        if (!g_gfx) return;
        g_gfx->Flip(-1, x, y);
        if (g_world_device_objects_pending) make_world_device_objects();
    };
    s.device_reset = [] {
        if (!g_gfx) return;
        g_gfx->EndRenderToTexture();
        g_gfx->ResetDevice(nullptr);
    };
    s.device_resize = device_resize;
    s.device_session_options = [] {
        if (!g_gfx) return;
        g_gfx->SetRenderOption(1);
        g_gfx->SetKeepTexturesLoaded(true);
        g_gfx->SetSpecular(true);
    };
    s.cursor_image = [](const char* file, int x, int y) {
        if (g_gfx) g_gfx->SetCursorImage(file, x, y);
    };
    s.device_show_cursor = [](bool visible) {
        if (g_gfx) g_gfx->ShowCursor(visible);
    };
    s.device_cursor_pos = [](int x, int y) {
        if (g_gfx) g_gfx->SetCursorPos(x, y);
    };
    s.screen_save = [](const char* file) {
        if (!g_gfx) return false;
        g_gfx->FlushText();
        return g_gfx->SaveScreenshot(file) != 0;
    };
    s.graphics_release = graphics_kernel_release;
}

}  // namespace

int virtual_back_buffer() { return g_virtual_back_buffer; }

void graphics_kernel_release() {
    g_world_device_objects_pending = false;
    kvShaderManager::Instance().defer_world_objects = false;
    if (!g_gfx) return;
    if (g_gfx->Is3D()) release_world_device_objects();
    g_gfx->StopLoaders();
    g2d_frame_end();
    g_gfx->EndScene();
    particles_graphics_stop();
    g2d_shutdown();
    if (g_virtual_back_buffer >= 0) g_gfx->FreeTexture(g_virtual_back_buffer);
    g_virtual_back_buffer = -1;
    if (g_gfx->Is3D()) SkinnedMeshRenderer::Instance().Release();
    g_gfx->ReleaseDevice();
    delete g_gfx;
    g_gfx = nullptr;
}

int graphics_kernel_init(void* window, bool console) {
    g_gfx = console ? static_cast<Gfx*>(new GfxCon()) : static_cast<Gfx*>(new GfxD3D());
    int width = 0, height = 0;
    program_window_size(&width, &height);
    g_gfx->SetMode(!full_screen, width, height, full_screen ? 32 : 0, 2, 0);
    if (!console) static_cast<GfxD3D*>(g_gfx)->SetMultisample(config_text_int("FullScreenAA"));
    kvShaderManager::Instance().defer_world_objects = !console;
    if (g_gfx->CreateDevice(nullptr, window) == -1) {
        fatal_error("Graphics Kernel Init Failed!");
        delete g_gfx;
        g_gfx = nullptr;
        return -1;
    }
    // The device may not get the size asked for: the window and the setting follow it.
    if (g_gfx->width != client_width || g_gfx->height != client_height) {
        const int device_width = g_gfx->width, device_height = g_gfx->height;
        WindowResize(device_width, device_height);
        char text[32];
        std::snprintf(text, sizeof text, "%dx%d", device_width, device_height);
        g_config.SetString("Resolution", text);
    }
    if (!console && (g_gfx->GetVertexShaderVersion() < 2.0f || g_gfx->GetPixelShaderVersion() < 2.0f)) {
        fatal_error("FATAL: Video card does not support pixel and vertex shader 2.0");
        delete g_gfx;
        g_gfx = nullptr;
        return -1;
    }
    g2d_init_sqrt_table(g2d_sqrt_table);
    g_gfx->default_texture_format = 0x31545844;  // 'DXT1'
    g_gfx->SetKeepTexturesLoaded(true);
    g_gfx->SetSpecular(true);
    g_gfx->SetRenderOption(1);
    if (!console) {
        static_cast<GfxD3D*>(g_gfx)->SetGamma(config_gamma());
        g_world_device_objects_pending = true;
    }
    g_gfx->StartLoaders((std::string(game_directory()) + "/Assets/").c_str(), false);
    vbb_offsets_update();
    g_gfx->Clear(1);
    g_virtual_back_buffer = g_gfx->CreateTexture(1024, 768, "Virtual Backbuffer", 0, 2048);
    if (g_virtual_back_buffer < 0) fatal_error("Can't create virtual framebuffer!");

    install_device_seams();
    effects_graphics_start();
    particles_graphics_start();
    return 0;
}
