// The bitmap cache: every 2D image of the HUD, cockpit, menus, maps and icons
// is a `bitmap`, loaded by name once and kept in one list (most recent first)
// until it is purged or freed. A bitmap holds pixels decoded from a TGA or
// BMP file in a requested pixel format, or wraps a device texture. Window
// thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum bitmap_flag : int32_t {
    bitmap_purgeable = 0x1,
    bitmap_decoded = 0x2,   // decoded from a TGA or BMP file
    bitmap_1555 = 0x4,
    bitmap_565 = 0x8,
    bitmap_8888 = 0x10,     // 0xAARRGGBB words
    bitmap_marked = 0x20,   // marked for purging
    bitmap_device = 0x40,   // owns a device texture
};
// None of 1555, 565, 8888: one byte per pixel (palette indexes).

// Pixel formats the callers ask for; raw keeps the file's bytes (8-bit files).
enum bitmap_format : int { bitmap_format_raw = 0, bitmap_format_565 = 565, bitmap_format_1555 = 1555, bitmap_format_8888 = 8888 };
// Where bitmap_load finds the image.
enum bitmap_source : int { bitmap_from_tga = 1, bitmap_from_bmp = 2, bitmap_from_device = 3 };

struct bitmap {
    bitmap* next = nullptr;
    int32_t last_use = 0;   // bitmap clock when made, found again or touched
    int32_t width = 0;      // 0 for a device texture until its size is known
    int32_t height = 0;
    std::vector<uint8_t*> rows;  // row r of the pixels; all null without pixels
    int32_t flags = 0;
    std::string name;
    int32_t texture_id = -1;
    std::vector<uint8_t> pixels;  // rows back to back

    int bytes_per_pixel() const;
};

// A new record, not yet in the list: last use = the clock, no texture. The
// pixels are allocated unless width is 0 or no_pixels is set.
bitmap* bitmap_new(int width, int height, const char* name, int32_t flags, bool no_pixels);
// The bitmap of that name (any letter case), or a newly loaded one; none when
// the file is missing or refused, or the format does not fit the source.
bitmap* bitmap_load(const char* name, int source, int format, int32_t caller_flags);
// Icon sheet n (0-3): "icons%d.tga" as 8888, loaded once.
bitmap* bitmap_icons(int n);
void bitmap_touch(bitmap* b);
// Advances the clock; frees every purgeable bitmap unused for 30 s of clock,
// or all of them when forced (or when the clock wrapped).
void bitmap_purge(int32_t elapsed_ms, bool force);
// Clears every slot that points at it, unlinks and frees it with its device texture.
void bitmap_free(bitmap* b);
void bitmap_free_all();
bitmap* bitmap_list_head();
void bitmap_reset_clock();
int32_t bitmap_clock();

// Other subsystems' caches of bitmap pointers (planet textures, wreck decals)
// register their slots so that bitmap_free clears them.
void bitmap_watch_slots(bitmap** slots, int count);
