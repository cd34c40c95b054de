// Masked text entry: the fields of text-entry zones and the one program-wide
// entry. Mask characters: '9' a digit, 'A' a letter, 'X' a printable
// character; the mask's length is the field's capacity.
#pragma once
#include <cstdint>

struct HotZone;

struct EditField {
    char* text = nullptr;      // the caller's buffer
    const char* mask = "";
    int cursor_x = 0, cursor_y = 0;
    uint32_t colour = 0;
    uint32_t erase_colour = 0;
    int length = 0;
    HotZone* zone = nullptr;
};

// True when the mask character takes the key.
bool fe_mask_accepts(char mask, int key);
// One key into a field: 1 Enter, -1 Escape, else 0.
int fe_edit_zone_key(EditField* field, int key);
void fe_draw_cursor(const EditField* field, bool shown);

// The program-wide entry (the roster's rename).
void fe_edit_begin(const char* mask, int x, int y);
// The buffer on Enter or Escape (empty after Escape), none otherwise.
const char* fe_edit_key(int key);
bool fe_edit_active();
void fe_edit_free();
