// The screen kit: images and text drawn straight through the graphics device
// on the 1024 x 768 front-end screen, two page layers from which any rectangle
// is redrawn, saved screen rectangles, the slide and wipe animations, one
// tool-tip, the screenshot and the front-end clock.
// Positions are (y, x), rectangles (y1, x1, y2, x2) and sizes (height,
// width); only the fe_print family and fe_draw_text take (text, x, y).
#pragma once
#include <cstdint>

inline constexpr int kFeScreenWidth = 1024;
inline constexpr int kFeScreenHeight = 768;
inline constexpr uint32_t kFeKey = 0xff000000;  // opaque black: the colour key

// One image on the device; owns its texture (freed only by fe_free_bitmap).
// Callers keep pairs (normal, highlighted) as two consecutive records.
struct MenuBitmap {
    int32_t height = 0;
    int32_t width = 0;
    int32_t texture = -1;
    uint8_t target = 0;  // a render target made by the kit

    void init() { *this = MenuBitmap{}; }
};

// A device font id; -1 none.
struct MenuFont {
    int32_t id = -1;
};

// Bitmaps.
int fe_load_bitmap(const char* file, MenuBitmap* bitmap);
int fe_load_bitmap_alpha(const char* file, MenuBitmap* bitmap);
int fe_create_bitmap(MenuBitmap* bitmap, const MenuBitmap* source, int height, int width);
int fe_create_target_bitmap(MenuBitmap* bitmap, const MenuBitmap* source, int height, int width);
int fe_make_target_bitmap(MenuBitmap* bitmap, int y, int x, int height, int width);
int fe_copy_bitmap_rect(const MenuBitmap* source, MenuBitmap* target, int y, int x, int height, int width);
void fe_blit_to_bitmap(MenuBitmap* target, const MenuBitmap* source, int source_y, int source_x, int height, int width,
                       int target_y, int target_x, bool keyed);
void fe_draw_bitmap(const MenuBitmap* bitmap, int y, int x, bool keyed);
void fe_draw_bitmap_part(const MenuBitmap* bitmap, int source_y, int source_x, int height, int width, int target_y,
                         int target_x, bool keyed);
void fe_draw_bitmap_alpha(const MenuBitmap* bitmap, int y, int x);
void fe_free_bitmap(MenuBitmap* bitmap);

// Page layers.
const char* fe_default_background();
void fe_show_page(const char* background, const char* overlay);
void fe_show_page_default(const char* overlay);
void fe_restore_background(int y, int x, int height, int width);
void fe_free_page();

// Text.
uint32_t fe_set_text_colour(uint32_t argb);
// The text back colour: every other value than kFeNoTextBox, the default 0
// among them, fills the text's box with it first (opaque: the device's
// fill does not blend).
inline constexpr uint32_t kFeNoTextBox = 0xff000000;
// Sets the text back colour and returns it (the new one).
uint32_t fe_set_text_back(uint32_t argb);
uint32_t fe_text_back();
// Texts printed while it stands take its back colour (no box by default);
// the back colour before it comes back at its end.
class fe_text_back_scope {
public:
    explicit fe_text_back_scope(uint32_t argb = kFeNoTextBox) : earlier_(fe_text_back()) { fe_set_text_back(argb); }
    ~fe_text_back_scope() { fe_set_text_back(earlier_); }
    fe_text_back_scope(const fe_text_back_scope&) = delete;
    fe_text_back_scope& operator=(const fe_text_back_scope&) = delete;

private:
    uint32_t earlier_;
};
uint32_t fe_text_colour();
void fe_draw_text(const char* text, int x, int y, uint32_t colour, int halign, int valign);
int fe_text_width(const char* text);
int fe_text_height(const char* text);
int fe_text_x(int x, int alignment, const char* text);
void fe_print_aligned(int y, int x, int alignment, const char* text);
void fe_print_right(int y, int x, const char* text);
void fe_print_centred(int y, int x, const char* text);
void fe_print_left(int y, int x, const char* text);
void fe_text_right(const char* text, int y, int x);
void fe_text_centred(const char* text, int y, int x);
void fe_text_left(const char* text, int y, int x);
void fe_print(const char* text, int x, int y);
void fe_print_xy_right(const char* text, int x, int y);
void fe_print_xy_centred(const char* text, int x, int y);
void fe_show_error_text(const char* text);

// Fonts; the default font is made by the dispatcher's set-up.
bool fe_create_font(MenuFont* font);
void fe_release_font(MenuFont* font);
void fe_select_font(const MenuFont* font);
MenuFont* fe_default_font();
// Texts drawn while it stands take its font (the default font for none); the
// font selected before it is selected again at its end, so a page's field
// keeps drawing in its own.
class fe_font_scope {
public:
    explicit fe_font_scope(const MenuFont* font);
    ~fe_font_scope();
    fe_font_scope(const fe_font_scope&) = delete;
    fe_font_scope& operator=(const fe_font_scope&) = delete;

private:
    MenuFont earlier_;
};

// Animations, tool-tip, screenshot and clock.
void fe_slide_bitmaps(const MenuBitmap* old_image, const MenuBitmap* new_image, int y, int x, int direction);
int fe_wipe_bitmap(const MenuBitmap* bitmap, int y, int x, bool keyed, int step, bool wait_for_clock);
void fe_tooltip_show(int y, int x, const char* text);
void fe_tooltip_hide(bool force, bool restore);
void fe_screenshot();
// The front-end clock in ticks of 32 ms.
uint32_t fe_ticks();

// Plays a front-end sound ("fe01.wav" ...) at volume 0.5.
void fe_sound(const char* file);

// Tests: the kit's program-wide state back to its start.
void screen_kit_reset();
