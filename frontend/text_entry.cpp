#include "frontend/text_entry.h"

#include <cctype>
#include <cstring>

#include "frontend/screen_kit.h"

namespace {

struct program_entry {
    char* buffer = nullptr;
    const char* mask = "";
    EditField field;
    bool active = false;
} g_entry;

int char_width(char c) {
    const char text[2] = {c, 0};
    return fe_text_width(text);
}

void draw_char(char c, int x, int y, uint32_t colour) {
    const char text[2] = {c, 0};
    fe_draw_text(text, x, y, colour, 0, 0);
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

void fe_draw_cursor(const EditField* field, bool shown) {
    fe_draw_text("_", field->cursor_x, field->cursor_y, shown ? 0xffaaaaaa : field->erase_colour, 0, 0);
}

int fe_edit_zone_key(EditField* field, int key) {
    int result = 0;
    const int capacity = static_cast<int>(std::strlen(field->mask));
    switch (key) {
    case 8:
        if (field->length > 0) {
            fe_draw_cursor(field, false);
            const char gone = field->text[--field->length];
            field->cursor_x -= char_width(gone);
            draw_char(gone, field->cursor_x, field->cursor_y, field->erase_colour);
            fe_draw_cursor(field, true);
        }
        break;
    case 13:
        fe_draw_cursor(field, false);
        result = 1;
        break;
    case 27:
        fe_draw_cursor(field, false);
        field->length = 0;
        result = -1;
        break;
    default:
        if (field->length >= capacity || !fe_mask_accepts(field->mask[field->length], key)) return 0;
        fe_draw_cursor(field, false);
        draw_char(static_cast<char>(key), field->cursor_x, field->cursor_y, field->colour);
        field->cursor_x += char_width(static_cast<char>(key));
        field->text[field->length++] = static_cast<char>(key);
        fe_draw_cursor(field, true);
        break;
    }
    field->text[field->length] = '\0';
    return result;
}

void fe_edit_begin(const char* mask, int x, int y) {
    fe_edit_free();
    g_entry.mask = mask ? mask : "";
    const size_t size = std::strlen(g_entry.mask) + 1;
    g_entry.buffer = new char[size]();
    g_entry.field = EditField{};
    g_entry.field.text = g_entry.buffer;
    g_entry.field.mask = g_entry.mask;
    g_entry.field.cursor_x = x;
    g_entry.field.cursor_y = y;
    g_entry.field.colour = fe_text_colour();
    fe_draw_cursor(&g_entry.field, true);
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
    delete[] g_entry.buffer;
    g_entry.buffer = nullptr;
    g_entry.active = false;
}
