/*
 * Keeps the front end's clickable rectangles in one linked list per layer, together with the
 * text-entry focus and the hover record. The text and bitmap add calls draw their picture first,
 * then push a zone onto the front of a layer, and fe_hit_zone searches from the highest layer
 * down. A layer owns its zones: freeing it closes and deletes their edit fields too, and moves the
 * focus on if it was lost. A zone pointer is therefore good only until its layer is freed.
 */
#include "frontend/hot_zones.h"

#include <cstring>
#include <new>

#include "frontend/seams.h"
#include "frontend/text_entry.h"
#include "shell/message_pump.h"

HotZone* zone_layers[kZoneLayers] = {};

namespace {

HotZone* g_focus = nullptr;
HotZone g_hover = [] {
    HotZone z;
    z.id = -1;
    return z;
}();

// Compares addresses and never reads through the argument, so it can be asked about a zone that
// has already been deleted.
bool zone_is_live(const HotZone* zone) {
    for (HotZone* head : zone_layers)
        for (HotZone* z = head; z; z = z->next)
            if (z == zone) return true;
    return false;
}

}  // namespace

HotZone* fe_focused_zone() { return g_focus; }
void fe_set_focus(HotZone* zone) { g_focus = zone; }
HotZone& fe_hover_record() { return g_hover; }

void fe_hover_reset() {
    seam_ui_highlight_zone(nullptr);
    g_hover = HotZone{};
    // A blank record has id 0, which a real zone may carry (the first list row, for one), so
    // "none" has to be set as -1.
    g_hover.id = -1;
}

// Both edges count: a zone from y 686 to 732 is hit at 732 but not at 733.
bool fe_point_in_rect(int y, int x, int y1, int x1, int y2, int x2) { return y1 <= y && y <= y2 && x1 <= x && x <= x2; }

HotZone* fe_new_zone(HotZone** layer, int y1, int x1, int y2, int x2, int id, const MenuBitmap* /*unused*/,
                     zone_callback callback) {
    HotZone* zone = new (std::nothrow) HotZone{};
    if (!zone) return nullptr;
    zone->y1 = y1;
    zone->x1 = x1;
    zone->y2 = y2;
    zone->x2 = x2;
    zone->id = id;
    zone->callback = callback;
    // Pushed at the head, so of two overlapping zones in one layer the later one is hit first.
    zone->next = *layer;
    *layer = zone;
    return zone;
}

HotZone* fe_add_zone(int y1, int x1, int y2, int x2, int layer, int id, zone_callback callback) {
    // A layer outside 0 to 7 gives null, as does failed memory, so callers test the result before
    // setting flags.
    if (layer < 0 || layer >= kZoneLayers) return nullptr;
    return fe_new_zone(&zone_layers[layer], y1, x1, y2, x2, id, nullptr, callback);
}

HotZone* fe_add_bitmap_zone(const MenuBitmap* bitmap, int y, int x, int layer, int id, zone_callback callback) {
    fe_draw_bitmap(bitmap, y, x, true);
    HotZone* zone = fe_add_zone(y, x, y + bitmap->height, x + bitmap->width, layer, id, callback);
    if (zone) zone->bitmap = bitmap;
    return zone;
}

HotZone* fe_add_text_zone_aligned(int y, int x, int alignment, const char* text, int layer, int id,
                                  zone_callback callback) {
    // Characters still queued from earlier typing are dropped before the new zone appears.
    while (window_char_pop() != 0) {
    }
    fe_print_aligned(y, x, alignment, text);
    const int left = fe_text_x(x, alignment, text);
    const int w = fe_text_width(text), h = fe_text_height(text);
    // Two pixels of margin on each side: a text 50 wide and 16 high with its left edge at 115 and
    // y 140 gives x 113 to 167 and y 138 to 158.
    return fe_add_zone(y - 2, left - 2, y + h + 2, left + w + 2, layer, id, callback);
}

HotZone* fe_add_text_zone(int y, int x, const char* text, int layer, int id, zone_callback callback) {
    return fe_add_text_zone_aligned(y, x, 0, text, layer, id, callback);
}
HotZone* fe_add_text_zone_right(int y, int x, const char* text, int layer, int id, zone_callback callback) {
    return fe_add_text_zone_aligned(y, x, 1, text, layer, id, callback);
}
HotZone* fe_add_text_zone_centred(int y, int x, const char* text, int layer, int id, zone_callback callback) {
    return fe_add_text_zone_aligned(y, x, 2, text, layer, id, callback);
}

HotZone* fe_add_edit_zone(int y, int x, const char* mask, char* text, int layer, int id, zone_callback callback) {
    while (window_char_pop() != 0) {
    }
    HotZone* zone = fe_add_zone(y, x, y + 14, x + fe_text_width(mask), layer, id, callback);
    if (!zone) return nullptr;
    EditField* field = new (std::nothrow) EditField{};
    // Without a field the zone stays as a plain clickable one; the edit flag is set only once
    // there is a field to go with it.
    if (!field) return zone;
    zone->flags |= kZoneEdit;
    zone->edit = field;
    field->zone = zone;
    fe_edit_field_open(field, text, mask, x, y);
    // The old field's cursor is dealt with before the focus moves, while g_focus still leads to
    // it.
    if (g_focus && g_focus->edit) fe_draw_cursor(g_focus->edit, false);
    g_focus = zone;
    return zone;
}

void fe_free_zones(HotZone** layer) {
    bool lost_focus = false;
    // The list is detached before anything is deleted, so the search for a new focus below cannot
    // walk into freed zones.
    HotZone* zone = *layer;
    *layer = nullptr;
    while (zone) {
        HotZone* next = zone->next;
        if (zone == g_focus) lost_focus = true;
        if (zone->edit) fe_edit_field_close(zone->edit);
        delete zone->edit;
        delete zone;
        zone = next;
    }
    // Done after the loop, when the zones left in the layers are all live; null if none of them
    // takes text.
    if (lost_focus) g_focus = fe_focus_first_edit();
}

// Frees one layer, or that layer and all above it, and returns the number after the last one
// freed: (2, false) gives 3, (1, true) gives 8. The hover record is reset even when there is no
// layer to free.
int fe_clear_zones(int first, bool all) {
    fe_hover_reset();
    if (first < 0) first = 0;
    if (first >= kZoneLayers) return kZoneLayers;
    const int last = all ? kZoneLayers - 1 : first;
    for (int layer = first; layer <= last; ++layer) fe_free_zones(&zone_layers[layer]);
    return last + 1;
}

HotZone* fe_hit_zone(int y, int x, HotZone** layers, int layer_count, int mode) {
    for (int layer = layer_count - 1; layer >= 0; --layer) {
        for (HotZone* z = layers[layer]; z;) {
            HotZone* next = z->next;  // a passive callback may free its layer
            if (mode == 0) {
                if (!(z->flags & kZonePassive) && fe_point_in_rect(y, x, z->y1, z->x1, z->y2, z->x2)) return z;
            } else if ((z->flags & kZonePassive) && z->callback) {
                // The callback gets a copy, so it can free the zone it was called for.
                HotZone copy = *z;
                copy.event = 0;
                z->callback(copy);
                // If the callback freed the following zone, the rest of this layer is abandoned
                // and the search goes on with the layer below.
                if (next && !zone_is_live(next)) break;
            }
            z = next;
        }
    }
    return nullptr;
}

HotZone* fe_focus_first_edit() {
    for (HotZone* head : zone_layers)
        for (HotZone* z = head; z; z = z->next)
            if (z->flags & kZoneEdit) return z;
    return nullptr;
}

// Walks from layer 0 up, head first, and does not wrap: null after the last edit zone, and also
// when nothing has the focus.
HotZone* fe_next_edit() {
    bool after = false;
    for (HotZone* head : zone_layers)
        for (HotZone* z = head; z; z = z->next) {
            if (after && (z->flags & kZoneEdit)) return z;
            if (z == g_focus) after = true;
        }
    return nullptr;
}

void hot_zones_reset() {
    for (HotZone*& head : zone_layers) fe_free_zones(&head);
    // Freeing one layer may have passed the focus to a later one, so it is cleared once all are
    // gone.
    g_focus = nullptr;
    g_hover = HotZone{};
    g_hover.id = -1;
}
