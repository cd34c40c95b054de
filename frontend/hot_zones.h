// Hot zones: clickable rectangles in eight layers, newest first within a
// layer, layer 7 on top; text-entry zones with their masked fields.
#pragma once
#include <cstdint>

#include "frontend/screen_kit.h"

struct EditField;

inline constexpr int kZoneLayers = 8;

enum HotZoneFlags : uint32_t {
    kZoneHover = 1,    // the callback also runs while the mouse rests on the zone
    kZonePassive = 2,  // never hit; its callback runs while the mouse is over no other zone
    kZoneEdit = 4,     // a text-entry zone
    kZoneResult = 8,   // a non-zero callback result ends the event loop
};

struct HotZone;
using zone_callback = int32_t (*)(HotZone zone);

struct HotZone {
    int32_t y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    int32_t id = 0;
    zone_callback callback = nullptr;
    const MenuBitmap* bitmap = nullptr;
    int32_t user_value = 0;
    int32_t event = 0;  // in a callback's copy: 1 click or hover, 0 passive call
    HotZone* next = nullptr;
    uint32_t flags = 0;
    EditField* edit = nullptr;
};

// The eight layer heads.
extern HotZone* zone_layers[kZoneLayers];

HotZone* fe_new_zone(HotZone** layer, int y1, int x1, int y2, int x2, int id, const MenuBitmap* unused,
                     zone_callback callback);
HotZone* fe_add_zone(int y1, int x1, int y2, int x2, int layer, int id, zone_callback callback);
HotZone* fe_add_bitmap_zone(const MenuBitmap* bitmap, int y, int x, int layer, int id, zone_callback callback);
HotZone* fe_add_text_zone_aligned(int y, int x, int alignment, const char* text, int layer, int id,
                                  zone_callback callback);
HotZone* fe_add_text_zone(int y, int x, const char* text, int layer, int id, zone_callback callback);
HotZone* fe_add_text_zone_right(int y, int x, const char* text, int layer, int id, zone_callback callback);
HotZone* fe_add_text_zone_centred(int y, int x, const char* text, int layer, int id, zone_callback callback);
HotZone* fe_add_edit_zone(int y, int x, const char* mask, char* text, int layer, int id, zone_callback callback);
void fe_free_zones(HotZone** layer);
int fe_clear_zones(int first, bool all);
// Mode 0: the topmost non-passive zone at (y, x), or none. Mode 1: runs the
// passive zones' callbacks (event 0), top layer first; none.
HotZone* fe_hit_zone(int y, int x, HotZone** layers, int layer_count, int mode);
bool fe_point_in_rect(int y, int x, int y1, int x1, int y2, int x2);
HotZone* fe_focus_first_edit();
HotZone* fe_next_edit();

// The focused text-entry zone, and the hover record (id -1 when none).
HotZone* fe_focused_zone();
void fe_set_focus(HotZone* zone);
HotZone& fe_hover_record();
// Ends a hover highlight: highlight reset, record cleared.
void fe_hover_reset();

// Tests: every layer freed, focus and hover forgotten.
void hot_zones_reset();
