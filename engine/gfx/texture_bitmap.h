// The in-memory image that CreateTextureFromBitmap takes: 32-bit pixels,
// 0xAARRGGBB, rows top to bottom (what a 32-bit top-down bitmap holds).
#pragma once
#include <cstdint>
#include <vector>

struct GfxBitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
