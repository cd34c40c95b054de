// Bitmaps, page layers, text and fonts of the screen kit.
#include "frontend/screen_kit.h"

#include <cctype>
#include <cstring>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"

namespace {

// Draws pictures and text straight through the device in g_gfx and keeps the current page as two
// layers, a background and an overlay, so that rectangles of it can be redrawn later. Loading
// fills a MenuBitmap record that the drawing calls then read; a texture of -1 makes them do
// nothing. Text colour, back colour and selected font are shared state that stays set until the
// next change. Picture drawing first flushes the device's queued text, so call order decides what
// covers what. Kit calls mostly take y before x, while the device takes x first.
uint32_t g_text_colour = 0xffffffff;
uint32_t g_text_back = 0;
MenuBitmap g_page_background;
MenuBitmap g_page_overlay;
MenuFont g_default_font;
MenuFont g_selected_font;  // the font last selected through the kit

// Rounds up to a power of two: 640 gives 1024, 1024 stays, and 0 or less gives 1. It stops at
// 16384, so a larger size comes back smaller than asked.
int next_power_of_two(int v) {
    int p = 1;
    while (p < v && p < (1 << 14)) p <<= 1;
    return p;
}

// Returns the height as the success value and 0 for no device, no name or a failed load. The
// record is reset first without freeing its texture, so one that still owns a texture goes through
// fe_free_bitmap before it is loaded again.
int load_into(const char* file, MenuBitmap* bitmap, int format, unsigned flags) {
    bitmap->init();
    if (!g_gfx || !file) return 0;
    const int texture = g_gfx->LoadTexture(file, format, flags, 0, 0);
    if (texture < 0) return 0;
    bitmap->texture = texture;
    bitmap->width = g_gfx->GetTextureWidth(texture);
    bitmap->height = g_gfx->GetTextureHeight(texture);
    return bitmap->height;
}

// The screens draw in order and erase by drawing over: text the device still
// holds in its queue goes to the screen before a picture covers it or the
// screen is saved, so neither a covered text shows nor a saved one is lost.
void keep_drawing_order() {
    if (g_gfx) g_gfx->FlushText();
}

}  // namespace

void kit_tooltip_drop();  // screen_kit_effects.cpp

int fe_load_bitmap(const char* file, MenuBitmap* bitmap) { return load_into(file, bitmap, 0, 9); }

int fe_load_bitmap_alpha(const char* file, MenuBitmap* bitmap) { return load_into(file, bitmap, 21, 25); }

// With a source, the size and texture come from it and the height and width arguments are ignored;
// without one, a new texture of the given size is made. As in load_into, the old texture id is
// overwritten, not freed. A failed creation leaves the size set and the texture at -1.
int fe_create_bitmap(MenuBitmap* bitmap, const MenuBitmap* source, int height, int width) {
    bitmap->init();
    if (!g_gfx) return -1;
    if (source) {
        bitmap->height = source->height;
        bitmap->width = source->width;
        bitmap->texture = source->texture >= 0 ? g_gfx->CloneTexture(source->texture) : -1;
    } else {
        bitmap->height = height;
        bitmap->width = width;
        bitmap->texture = g_gfx->CreateTexture(width, height, nullptr, 20, 9);
    }
    if (bitmap->texture < 0) bitmap->texture = -1;
    return bitmap->texture;
}

// The record keeps the size asked for while the texture is rounded up: 14 high and 90 wide gets a
// texture of 16 by 128. Drawing goes by the record's size, so the padding stays off the screen.
int fe_create_target_bitmap(MenuBitmap* bitmap, const MenuBitmap* source, int height, int width) {
    bitmap->init();
    if (source) {
        height = source->height;
        width = source->width;
    }
    bitmap->height = height;
    bitmap->width = width;
    bitmap->target = 1;
    if (!g_gfx || height <= 0 || width <= 0) return -1;
    const int texture =
        g_gfx->CreateTexture(next_power_of_two(width), next_power_of_two(height), "Subscreened texture", 0, 0x800);
    bitmap->texture = texture < 0 ? -1 : texture;
    return bitmap->texture;
}

// Saves a screen rectangle into the bitmap. A texture is made only when the record has none, and
// an existing one is reused with its recorded size unchanged. The result is 1 in either case; the
// record's texture tells whether there is a picture.
int fe_make_target_bitmap(MenuBitmap* bitmap, int y, int x, int height, int width) {
    if (bitmap->texture < 0) fe_create_target_bitmap(bitmap, nullptr, height, width);
    bitmap->target = 1;
    keep_drawing_order();
    if (g_gfx && bitmap->texture >= 0) g_gfx->CopyScreenToTexture(bitmap->texture, x, y, 0, 0, width, height);
    return 1;
}

// Frees the target first, so source and target must be different records and the target's texture
// must be valid or -1. With no source texture the target still gets its new size.
int fe_copy_bitmap_rect(const MenuBitmap* source, MenuBitmap* target, int y, int x, int height, int width) {
    fe_free_bitmap(target);
    fe_create_bitmap(target, nullptr, height, width);
    if (g_gfx && target->texture >= 0 && source->texture >= 0)
        g_gfx->CopyTextureRect(target->texture, source->texture, 0, 0, x, y, width, height, 0);
    return 1;
}

// Copies between textures and leaves the screen alone, so no text flush is needed. A target
// without a texture is created at the size of the copied part, not at the source's full size.
void fe_blit_to_bitmap(MenuBitmap* target, const MenuBitmap* source, int source_y, int source_x, int height, int width,
                       int target_y, int target_x, bool keyed) {
    if (target->texture < 0) fe_create_bitmap(target, nullptr, height, width);
    if (!g_gfx || target->texture < 0 || source->texture < 0) return;
    g_gfx->CopyTextureRect(target->texture, source->texture, target_x, target_y, source_x, source_y, width, height,
                           keyed ? kFeKey : 0);
}

void fe_draw_bitmap(const MenuBitmap* bitmap, int y, int x, bool keyed) {
    fe_draw_bitmap_part(bitmap, 0, 0, bitmap->height, bitmap->width, y, x, keyed);
}

void fe_draw_bitmap_part(const MenuBitmap* bitmap, int source_y, int source_x, int height, int width, int target_y,
                         int target_x, bool keyed) {
    if (!g_gfx || bitmap->texture < 0) return;
    keep_drawing_order();
    g_gfx->Blit(bitmap->texture, target_x, target_y, source_x, source_y, width, height, keyed ? kFeKey : 0, 1.0f);
}

void fe_draw_bitmap_alpha(const MenuBitmap* bitmap, int y, int x) {
    if (!g_gfx || bitmap->texture < 0) return;
    keep_drawing_order();
    // AlphaBlit belongs to GfxD3D, so the cast is made only after Is3D; another device draws
    // nothing here.
    if (g_gfx->Is3D())
        static_cast<GfxD3D*>(g_gfx)->AlphaBlit(bitmap->texture, x, y, 0, 0, bitmap->width, bitmap->height, 0);
}

// Setting the id to -1 makes a second call harmless. Height and width stay as they were.
void fe_free_bitmap(MenuBitmap* bitmap) {
    if (bitmap->texture >= 0 && g_gfx) g_gfx->FreeTexture(bitmap->texture);
    bitmap->texture = -1;
}

const char* fe_default_background() { return "locbak.bmp"; }

// The layers stay loaded after drawing because fe_restore_background reads them. Each is freed
// before its record is loaded again, since loading overwrites the texture id.
void fe_show_page(const char* background, const char* overlay) {
    // The tool-tip's saved rectangle shows the old screen; kept, it would later be painted over
    // the new page.
    kit_tooltip_drop();
    fe_free_bitmap(&g_page_background);
    fe_load_bitmap(background, &g_page_background);
    fe_free_bitmap(&g_page_overlay);
    // Without an overlay the record must be empty, so that restoring a rectangle skips this layer.
    g_page_overlay.init();
    if (overlay) {
        fe_load_bitmap(overlay, &g_page_overlay);
        if (g_gfx) g_gfx->Clear(1);
        fe_draw_bitmap(&g_page_background, 0, 0, false);
        fe_draw_bitmap(&g_page_overlay, 0, 0, true);
    } else {
        fe_draw_bitmap(&g_page_background, 0, 0, false);
    }
}

void fe_show_page_default(const char* overlay) {
    kit_tooltip_drop();
    fe_show_page(fe_default_background(), overlay);
}

// Both layers were drawn at (0, 0), so screen and layer positions are the same. The order repeats
// fe_show_page: background first, then the keyed overlay on top.
void fe_restore_background(int y, int x, int height, int width) {
    fe_draw_bitmap_part(&g_page_background, y, x, height, width, y, x, false);
    fe_draw_bitmap_part(&g_page_overlay, y, x, height, width, y, x, true);
}

void fe_free_page() {
    fe_free_bitmap(&g_page_background);
    fe_free_bitmap(&g_page_overlay);
    // Freeing leaves the old sizes in the records, so they are cleared as well.
    g_page_background.init();
    g_page_overlay.init();
}

// Returns the new colour, so a caller that wants the old one back reads fe_text_colour first.
uint32_t fe_set_text_colour(uint32_t argb) { return g_text_colour = argb; }
uint32_t fe_set_text_back(uint32_t argb) { return g_text_back = argb; }
uint32_t fe_text_colour() { return g_text_colour; }
uint32_t fe_text_back() { return g_text_back; }

// The colour is the caller's, but the back colour is the shared one, so fe_text_back_scope affects
// these texts too.
void fe_draw_text(const char* text, int x, int y, uint32_t colour, int halign, int valign) {
    if (g_gfx && text) g_gfx->DrawText(text, x, y, colour, halign, valign, nullptr, g_text_back);
}

int fe_text_width(const char* text) { return g_gfx && text ? g_gfx->GetTextWidth(text, -1) : 0; }
int fe_text_height(const char* text) { return g_gfx && text ? g_gfx->GetTextHeight(text, -1) : 0; }

// Turns an anchor into the left edge: 1 puts the text's right end at x, 2 its middle, and other
// values leave x alone. A text 71 wide centred on 512 starts at 512 - 35 = 477. Null text has
// width 0 and leaves x unchanged.
int fe_text_x(int x, int alignment, const char* text) {
    const int width = fe_text_width(text);
    if (alignment == 1) return x - width;
    if (alignment == 2) return x - width / 2;
    return x;
}

// The left edge is already worked out, so the device gets alignment 0; passing the code on would
// shift the text twice.
void fe_print_aligned(int y, int x, int alignment, const char* text) {
    fe_draw_text(text, fe_text_x(x, alignment, text), y, g_text_colour, 0, 0);
}
void fe_print_right(int y, int x, const char* text) { fe_print_aligned(y, x, 1, text); }
void fe_print_centred(int y, int x, const char* text) { fe_print_aligned(y, x, 2, text); }
void fe_print_left(int y, int x, const char* text) { fe_print_aligned(y, x, 0, text); }
void fe_text_right(const char* text, int y, int x) { fe_print_aligned(y, x, 1, text); }
void fe_text_centred(const char* text, int y, int x) { fe_print_aligned(y, x, 2, text); }
void fe_text_left(const char* text, int y, int x) { fe_print_aligned(y, x, 0, text); }
void fe_print(const char* text, int x, int y) { fe_draw_text(text, x, y, g_text_colour, 0, 0); }
// Unlike fe_print_right, this hands x to the device unchanged and leaves the alignment to it.
void fe_print_xy_right(const char* text, int x, int y) { fe_draw_text(text, x, y, g_text_colour, 1, 0); }
void fe_print_xy_centred(const char* text, int x, int y) { fe_draw_text(text, x, y, g_text_colour, 2, 0); }

void fe_show_error_text(const char* text) {
    // Zero-filled, and at most 259 characters are copied, so the last byte always ends the string.
    // Null text prints as an empty one.
    char copy[260] = {};
    if (text) std::strncpy(copy, text, sizeof copy - 1);
    // toupper needs a value in the unsigned char range; a negative char would be undefined
    // behaviour.
    for (char& c : copy) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The default font and the error colour stay selected after the call.
    fe_select_font(nullptr);
    fe_set_text_colour(0xffaa0000);
    fe_print_centred(kFeScreenHeight / 2, kFeScreenWidth / 2, copy);
}

// The kit's "Courier New" 12 is 12 pixels high, not 12 points (16 pixels):
// the computers and the front end set their lines 14 to 17 pixels apart and
// their columns for 7-pixel characters, which a 16-pixel face overruns.
bool fe_create_font(MenuFont* font) {
    if (!g_gfx) {
        font->id = -1;
        return false;
    }
    GfxLogFont description;
    description.height = -12;  // the character height, as a description gives it
    description.weight = 700;  // bold
    std::strncpy(description.face_name, "Courier New", sizeof description.face_name - 1);
    font->id = g_gfx->CreateFontIndirect(description.face_name, &description);
    return font->id >= 0;
}

// g_selected_font and a running fe_font_scope hold copies of the id that are not reset here, so
// release a font only when no scope will return to it.
void fe_release_font(MenuFont* font) {
    if (font->id < 0) return;
    if (g_gfx) g_gfx->DeleteFont(font->id);
    font->id = -1;
}

void fe_select_font(const MenuFont* font) {
    if (!g_gfx) return;
    if (!font) font = &g_default_font;
    // Kept by value for fe_font_scope, so going back does not depend on the caller's record still
    // existing.
    g_selected_font = *font;
    // A font that was never made has id -1, and the device is given its font 1 instead.
    g_gfx->SelectFont(font->id < 0 ? 1 : font->id);
}

// The member is initialised before the body runs, so it holds the font from before this scope.
// Nested scopes therefore unwind in the right order.
fe_font_scope::fe_font_scope(const MenuFont* font) : earlier_(g_selected_font) { fe_select_font(font); }
fe_font_scope::~fe_font_scope() { fe_select_font(&earlier_); }

MenuFont* fe_default_font() { return &g_default_font; }

const MenuBitmap* kit_page_background() { return &g_page_background; }

// Only forgets ids and frees nothing on the device, so pages and fonts still held there are
// released beforehand.
void screen_kit_text_reset() {
    g_text_colour = 0xffffffff;
    g_text_back = 0;
    g_page_background.init();
    g_page_overlay.init();
    g_default_font.id = -1;
    g_selected_font.id = -1;
}
