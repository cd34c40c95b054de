// A hardware device on a hidden headless GL window, in a scratch data directory.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"

struct D3DDevice {
    explicit D3DDevice(int w = 64, int h = 48) : width(w), height(h) {
        fs_init();
        device = std::make_unique<GfxD3D>();
        device->SetMode(true, w, h, 32);
        g_gfx = device.get();
        created = device->CreateDevice(nullptr, nullptr);
        device->SetKeepTexturesLoaded(true);
    }
    ~D3DDevice() {
        device->ReleaseDevice();
        device.reset();
        g_gfx = nullptr;
        fs_shutdown();
    }
    // Remounts the scratch directory after fixture files were written.
    void remount() { fs_init(); }

    // Viewport 0 over the whole mode with a 60-degree field and these planes,
    // selected.
    void select_whole_view(float znear, float zfar) {
        GfxViewport port;
        port.width = width;
        port.height = height;
        port.fov = 60.0f;
        port.znear = znear;
        port.zfar = zfar;
        device->SetViewport(0, port);
        device->SelectViewport(0);
    }

    // Pixel (x, y) of the back buffer, rows from the top, as 0xAARRGGBB.
    uint32_t pixel(int x, int y) {
        const auto p = device->ReadPixels(x, y, 1, 1);
        return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    int width, height;
    test_support::ScratchDir dir;
    std::unique_ptr<GfxD3D> device;
    int created = -1;
};

// Colour channels within a tolerance (llvmpipe rounding differs by CPU).
inline ::testing::AssertionResult near_colour(uint32_t got, uint32_t want, int tolerance = 3) {
    for (int shift : {16, 8, 0}) {
        const int a = int(got >> shift & 0xff), b = int(want >> shift & 0xff);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got 0x" << got << ", want 0x" << want;
    }
    return ::testing::AssertionSuccess();
}
