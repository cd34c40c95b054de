// Masked text entry: the fields of text-entry zones and the one program-wide
// entry. Mask characters: '9' a digit, 'A' a letter, 'X' a printable
// character; the mask's length is the field's capacity.
#pragma once
#include <cstdint>

#include "frontend/screen_kit.h"

struct HotZone;

struct EditField {
    char* text = nullptr;      // the caller's buffer
    const char* mask = "";
    int cursor_x = 0, cursor_y = 0;
    uint32_t colour = 0;
    int length = 0;
    HotZone* zone = nullptr;
    // The screen under the field as it was when the field was made, from its
    // left edge: a hidden cursor and a removed letter give it back, so the
    // letters stand on the field's own picture (a dialog's, a black panel's).
    MenuBitmap under;
    int left = 0;
    int drawn_to = 0;  // the right end of what the field last printed
};

// True when the mask character takes the key.
bool fe_mask_accepts(char mask, int key);
// A field at (x, y) over the caller's buffer (cut to the mask): the screen
// under it kept, its text and cursor drawn in the current text colour.
void fe_edit_field_open(EditField* field, char* text, const char* mask, int x, int y);
// Frees what the field keeps of the screen.
void fe_edit_field_close(EditField* field);
// One key into a field: 1 Enter, -1 Escape, else 0.
int fe_edit_zone_key(EditField* field, int key);
void fe_draw_cursor(EditField* field, bool shown);

// The program-wide entry (the roster's rename).
void fe_edit_begin(const char* mask, int x, int y);
// The buffer on Enter or Escape (empty after Escape), none otherwise.
const char* fe_edit_key(int key);
bool fe_edit_active();
void fe_edit_free();
