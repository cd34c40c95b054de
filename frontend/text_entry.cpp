#include "frontend/text_entry.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

struct program_entry {
    char* buffer = nullptr;
    const char* mask = "";
    EditField field;
    bool active = false;
} g_entry;

constexpr const char* kCursor = "_";

int char_width(char c) {
    const char text[2] = {c, 0};
    return fe_text_width(text);
}

// As wide as a full field of the font's widest letters and the cursor after them.
int widest_field(int capacity) {
    int widest = 0;
    for (int c = 32; c < 127; ++c) widest = std::max(widest, char_width(static_cast<char>(c)));
    return capacity * widest + fe_text_width(kCursor);
}

// The field's kept screen put back where the field last printed, then its
// text and, when shown, the cursor printed on it without a box: a removed
// letter or a moved cursor leaves the field's own picture, and no letter's
// edge is cut.
void draw_field(EditField* field, bool cursor_shown) {
    constexpr int kOverhang = 2;  // a glyph's edge may reach past its advance
    const int kept_to = field->left + field->under.width;
    if (field->drawn_to > field->left && field->under.texture >= 0)
        fe_draw_bitmap_part(&field->under, 0, 0, field->under.height, std::min(field->drawn_to, kept_to) - field->left,
                            field->cursor_y, field->left, false);
    fe_text_back_scope no_box;
    fe_draw_text(field->text, field->left, field->cursor_y, field->colour, 0, 0);
    field->drawn_to = field->left + fe_text_width(field->text) + kOverhang;
    if (cursor_shown) {
        fe_draw_text(kCursor, field->cursor_x, field->cursor_y, 0xffaaaaaa, 0, 0);
        field->drawn_to = std::max(field->drawn_to, field->cursor_x + fe_text_width(kCursor) + kOverhang);
    }
}

// The text cut or grown to `length` characters, the cursor after it.
void set_length(EditField* field, int length) {
    field->length = length;
    field->text[length] = '\0';
    field->cursor_x = field->left + fe_text_width(field->text);
}

}  // namespace

bool fe_mask_accepts(char mask, int key) {
    if (key < 32 || key > 255) return false;
    const unsigned char c = static_cast<unsigned char>(key);
    switch (mask) {
    case '9': return std::isdigit(c) != 0;
    case 'A': return std::isalpha(c) != 0;
    case 'X': return std::isprint(c) != 0;
    default: return false;
    }
}

void fe_edit_field_open(EditField* field, char* text, const char* mask, int x, int y) {
    fe_edit_field_close(field);
    field->text = text;
    field->mask = mask;
    // A buffer longer than its mask is cut to the mask, so that typing never runs past it.
    const int capacity = static_cast<int>(std::strlen(mask));
    if (static_cast<int>(std::strlen(text)) > capacity) text[capacity] = '\0';
    field->length = static_cast<int>(std::strlen(text));
    field->left = x;
    field->cursor_x = x + fe_text_width(text);
    field->cursor_y = y;
    field->colour = fe_text_colour();
    const int width = std::min(widest_field(capacity), kFeScreenWidth - x);
    const int height = fe_text_height(mask);
    if (width > 0 && height > 0) fe_make_target_bitmap(&field->under, y, x, height, width);
    draw_field(field, true);
}

void fe_edit_field_close(EditField* field) {
    fe_free_bitmap(&field->under);
    field->under.init();
    field->drawn_to = 0;
}

void fe_draw_cursor(EditField* field, bool shown) { draw_field(field, shown); }

int fe_edit_zone_key(EditField* field, int key) {
    const int capacity = static_cast<int>(std::strlen(field->mask));
    switch (key) {
    case 8:
        if (field->length > 0) {
            set_length(field, field->length - 1);
            draw_field(field, true);
        }
        return 0;
    case 13:
        draw_field(field, false);
        return 1;
    case 27:
        draw_field(field, false);
        set_length(field, 0);
        return -1;
    default:
        if (field->length >= capacity || !fe_mask_accepts(field->mask[field->length], key)) return 0;
        field->text[field->length] = static_cast<char>(key);
        set_length(field, field->length + 1);
        draw_field(field, true);
        return 0;
    }
}

void fe_edit_begin(const char* mask, int x, int y) {
    fe_edit_free();
    g_entry.mask = mask ? mask : "";
    const size_t size = std::strlen(g_entry.mask) + 1;
    g_entry.buffer = new char[size]();
    g_entry.field = EditField{};
    fe_edit_field_open(&g_entry.field, g_entry.buffer, g_entry.mask, x, y);
    g_entry.active = true;
}

const char* fe_edit_key(int key) {
    if (!g_entry.active) return nullptr;
    const int result = fe_edit_zone_key(&g_entry.field, key);
    if (result == 0) return nullptr;
    g_entry.active = false;
    return g_entry.buffer;
}

bool fe_edit_active() { return g_entry.active; }

void fe_edit_free() {
    fe_edit_field_close(&g_entry.field);
    delete[] g_entry.buffer;
    g_entry.buffer = nullptr;
    g_entry.active = false;
}
