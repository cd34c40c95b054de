/*
 * Keeps 2D images in a linked list and hands out the same record each time a name is asked for
 * again. bitmap_load searches the list, and on a miss decodes a file or wraps a device texture and
 * puts the new record at the head. Records are stamped from g_clock, which advances only by the
 * time passed to bitmap_purge, and purging compares those stamps with it. bitmap_free clears the
 * known pointers to a record before deleting it, so a cache that holds bitmap pointers must
 * register its slots.
 */
#include "engine/gfx/twod/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <strings.h>

#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "engine/gfx/twod/image_readers.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/files/vfs.h"

namespace {

constexpr int32_t kPurgeAfterMs = 30000;

bitmap* g_head = nullptr;
int32_t g_clock = 0;
bitmap* g_icons[4] = {};

struct watched_slots {
    bitmap** slots;
    int count;
};
// The list is built on first use, so slots can be registered even while other files' globals are
// still being initialised.
std::vector<watched_slots>& watched() {
    static std::vector<watched_slots> list;
    return list;
}

// Goes through every slot without stopping at a match, as one bitmap may sit in several.
void forget(bitmap** slots, int count, const bitmap* b) {
    for (int i = 0; i < count; ++i)
        if (slots[i] == b) slots[i] = nullptr;
}

// The flags decide how many bytes bitmap_new gives each row, while format tells the reader what to
// write there, so callers must pass a matching pair. A file that can't be opened or parsed gives
// null before any record is made.
template <class Reader>
bitmap* decode_file(const char* name, int format, int32_t flags) {
    vfs_file file(name);
    const uint8_t* data = file.IsOpen() ? file.ReadAll() : nullptr;
    if (!data) return nullptr;
    Reader reader;
    if (!reader.open(data, size_t(file.Length()))) return nullptr;
    bitmap* b = bitmap_new(reader.width(), reader.height(), name, flags, false);
    for (int r = 0; r < b->height; ++r) reader.read_row(b->rows[size_t(r)], r, format);
    return b;
}

}  // namespace

int bitmap::bytes_per_pixel() const {
    if (flags & bitmap_8888) return 4;
    if (flags & (bitmap_1555 | bitmap_565)) return 2;
    return 1;
}

bitmap* bitmap_new(int width, int height, const char* name, int32_t flags, bool no_pixels) {
    bitmap* b = new (std::nothrow) bitmap;
    if (!b) fatal_out_of_memory("Bitmap", 32);
    b->width = std::max(width, 0);
    b->height = std::max(height, 0);
    b->flags = flags;
    b->name = name ? name : "";
    b->last_use = g_clock;
    try {
        b->rows.assign(size_t(b->height), nullptr);
        if (b->width > 0 && !no_pixels) {
            const size_t row_bytes = size_t(b->width) * size_t(b->bytes_per_pixel());
            b->pixels.assign(row_bytes * size_t(b->height), 0);
            // Rows point into pixels, so resizing that vector later would leave them dangling.
            // With 10 pixels of 2 bytes, rows start at bytes 0, 20, 40 and so on.
            for (size_t r = 0; r < size_t(b->height); ++r) b->rows[r] = b->pixels.data() + r * row_bytes;
        }
    } catch (const std::bad_alloc&) {
        fatal_out_of_memory("Bitmap", 63);
    }
    return b;
}

bitmap* bitmap_load(const char* name, int source, int format, int32_t caller_flags) {
    if (!name) return nullptr;
    // The name alone decides a match: a cached bitmap comes back in the format it was first loaded
    // with, whatever source, format or flags this call asks for.
    for (bitmap* b = g_head; b; b = b->next)
        if (strcasecmp(b->name.c_str(), name) == 0) {
            b->last_use = g_clock;
            return b;
        }

    bitmap* b = nullptr;
    switch (source) {
    case bitmap_from_tga: {
        // A TGA is kept as 8888, 565 or (for any other format) 1555.
        const int packed = format == bitmap_format_8888 || format == bitmap_format_565 ? format : bitmap_format_1555;
        // Each value is bitmap_decoded plus one format bit: 0x12 is 8888, 0xA is 565, 0x6 is 1555.
        // They are added to the caller's flags, not ORed, so the caller must not pass these bits
        // itself.
        const int32_t kind = packed == bitmap_format_8888 ? 0x12 : packed == bitmap_format_565 ? 0xA : 0x6;
        b = decode_file<tga_reader>(name, packed, caller_flags + kind);
        break;
    }
    case bitmap_from_bmp: {
        int32_t kind = 0;
        switch (format) {
        case bitmap_format_8888: kind = 0x12; break;
        case bitmap_format_1555: kind = 0x6; break;
        case bitmap_format_565: kind = 0xA; break;
        // With no format bit set, bytes_per_pixel gives 1, which suits palette indexes.
        case bitmap_format_raw: kind = 0x2; break;
        default: return nullptr;
        }
        b = decode_file<bmp_reader>(name, format, caller_flags + kind);
        break;
    }
    case bitmap_from_device: {
        if (!g_gfx) return nullptr;
        const int id = g_gfx->LoadTexture(name, 0, 0, 0, 0);
        if (id < 0) return nullptr;
        // Made without pixels; the real size is filled in below, and rows is then resized to one
        // null per line.
        b = bitmap_new(0, 1, name, caller_flags + bitmap_device, true);
        b->texture_id = id;
        b->width = g_gfx->GetTextureWidth(id);
        b->height = g_gfx->GetTextureHeight(id);
        b->rows.assign(size_t(std::max(b->height, 1)), nullptr);
        break;
    }
    default: return nullptr;
    }
    if (!b) return nullptr;
    debug_log_printf("%s texture: %s (%d,%d)loaded\n", (b->flags & bitmap_decoded) ? "Opaque" : "Transparent", name,
                     b->width, b->height);
    // Linked only after success, so a failed load leaves nothing cached and the next request tries
    // again.
    b->next = g_head;
    g_head = b;
    return b;
}

bitmap* bitmap_icons(int n) {
    if (n < 0 || n > 3) return nullptr;
    // An empty slot means not loaded yet, failed last time, or cleared by bitmap_free; each case
    // leads to a new load.
    if (!g_icons[n]) {
        char name[32];
        std::snprintf(name, sizeof name, "icons%d.tga", n);
        g_icons[n] = bitmap_load(name, bitmap_from_tga, bitmap_format_8888, 0);
    }
    return g_icons[n];
}

void bitmap_touch(bitmap* b) {
    if (b) b->last_use = g_clock;
}

void bitmap_purge(int32_t elapsed_ms, bool force) {
    // Added as unsigned because signed overflow is undefined. A wrapped clock shows up as negative
    // and restarts at 0, and the purge is forced because old stamps would otherwise lie far in the
    // future.
    g_clock = int32_t(uint32_t(g_clock) + uint32_t(elapsed_ms));
    if (g_clock < 0) {
        g_clock = 0;
        force = true;
    }
    bool any = false;
    for (bitmap* b = g_head; b; b = b->next) {
        if (!(b->flags & bitmap_purgeable)) continue;
        // The sum is 64-bit so that a late stamp can't overflow. A bitmap stamped 1000 goes once
        // the clock reads 31001.
        if (force || int64_t(b->last_use) + kPurgeAfterMs < g_clock) {
            b->flags |= bitmap_marked;
            any = true;
        }
    }
    if (!any) return;
    for (bitmap* b = g_head; b;) {
        // Read before the free, which deletes b.
        bitmap* next = b->next;
        if (b->flags & bitmap_marked) bitmap_free(b);
        b = next;
    }
}

void bitmap_free(bitmap* b) {
    if (!b) return;
    forget(g_icons, 4, b);
    if (g2d_state.current_bitmap == b) g2d_state.current_bitmap = nullptr;
    if (g2d_state.current_texture == b) g2d_state.current_texture = nullptr;
    for (const watched_slots& w : watched()) forget(w.slots, w.count, b);
    // Walks the links rather than the records, so the head needs no special case. A record that
    // was never linked is simply not found and is still deleted below.
    for (bitmap** link = &g_head; *link; link = &(*link)->next)
        if (*link == b) {
            *link = b->next;
            break;
        }
    if ((b->flags & bitmap_device) && b->texture_id != -1 && g_gfx) g_gfx->FreeTexture(b->texture_id);
    delete b;
}

void bitmap_free_all() {
    if (debug_log && debug_level > 1) {
        int64_t total = 0;
        for (const bitmap* b = g_head; b; b = b->next)
            total += int64_t(b->height) * 4 + 48 + int64_t(b->width) * b->height * b->bytes_per_pixel();
        debug_log_printf("Total bitmaps loaded: %d bytes\n", int(total));
    }
    // bitmap_free moves g_head on to the next record, which is what ends this loop. Records
    // without the purgeable flag go too.
    while (g_head) {
        debug_log_printf("Freeing texture %s\n", g_head->name.c_str());
        bitmap_free(g_head);
    }
}

bitmap* bitmap_list_head() { return g_head; }

void bitmap_reset_clock() { g_clock = 0; }

int32_t bitmap_clock() { return g_clock; }

// Only the address is kept and there is no way to unregister, so the array must live as long as
// bitmaps are freed.
void bitmap_watch_slots(bitmap** slots, int count) {
    if (slots && count > 0) watched().push_back({slots, count});
}
