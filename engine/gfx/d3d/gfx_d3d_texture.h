// One record of the hardware device's texture table.
#pragma once
#include <cstdint>

class Gfx;

struct GfxTexture {
    char name[64] = {};
    int32_t id = -1;
    int32_t width = 0, height = 0;
    int32_t bits_per_pixel = 32;
    int32_t format = 0;
    uint32_t flags = 0;
    Gfx* owner = nullptr;
    uint8_t file_backed = 0;
    uint8_t is_surface = 0;
    int32_t refs = 1;
    uint8_t resident = 0;
    uint8_t keep = 0;
    uint32_t last_use = 0;
    uint8_t prop[3] = {};
    int32_t prop_int = 0;

    // GL side: the texture object (0 while not resident), its target and size.
    unsigned gl_name = 0;
    unsigned gl_target = 0;
    int32_t depth = 1;
    bool has_resource() const { return gl_name != 0; }
    // 32-bit colour without alpha (R8G8B8, X8R8G8B8): its pixels read as
    // opaque whatever was written into them, so a blank one is opaque black.
    bool opaque() const { return format == 20 || format == 22; }
};
