/*
 * Draws and measures text through the global device, using a table of fonts that are created when
 * first selected. The palette functions look up their colours and hand over to g2d_text and
 * g2d_text_box, which translate the placement flags and reorder colours for the device. Drawing
 * and measuring both pass through select_font, which also guarantees that a device exists.
 * g2d_fonts_release empties the table, after which the next use creates a font again.
 */
#include "engine/gfx/twod/g2d_text.h"

#include <cstdio>

#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_batch.h"
#include "shell/palette.h"

uint8_t diag_disable_font_display = 0;
g2d_font_slot g2d_fonts[kG2dFontCount];

namespace {

constexpr uint8_t kDefaultCharSet = 1, kProofQuality = 2, kDefaultPitch = 0, kFixedPitch = 1;
// Handed to the device in place of a box colour for unboxed text and for shadows.
constexpr uint32_t kNoBox = 0xFF000000u;

struct font_description {
    const char* face;       // given to the device
    int height, width;
    const char* log_face;   // in the description
    uint8_t pitch;
};

const font_description kFonts[6] = {
    {"Courier New Bold", 16, 0, "Tahoma Bold", kDefaultPitch},
    {"Courier New Bold", 20, 0, "Tahoma Bold", kDefaultPitch},
    {"Arial", 12, 4, "Arial", kFixedPitch},
    {"Arial", 18, 6, "Arial", kFixedPitch},
    {"Courier New Bold", 8, 0, "Courier New Bold", kFixedPitch},
    {"Courier New Bold", 8, 0, "Courier New Bold", kFixedPitch},  // height scaled to the screen
};

// Swaps red and blue and forces full alpha: red as 0x000000FF becomes 0xFFFF0000.
uint32_t opaque_argb(uint32_t bgr) {
    return 0xFF000000u | (bgr & 0xff) << 16 | (bgr & 0xff00) | (bgr >> 16 & 0xff);
}

// The box colour with red and blue exchanged and its top byte kept as alpha.
uint32_t box_argb(uint32_t box) { return (box & 0xFF00FF00u) | (box & 0xff) << 16 | (box >> 16 & 0xff); }

// Components are scaled by 4, so 63 becomes 252; one above 63 would spill out of its byte. The
// index wraps at 256.
uint32_t palette_bgr(int index) {
    const palette_rgb& p = palette_live[index & 0xff];
    return uint32_t(p.b * 4) << 16 | uint32_t(p.g * 4) << 8 | uint32_t(p.r * 4);
}

bool select_font(int font) {
    if (font < 0 || font >= kG2dFontCount || !g_gfx) return false;
    if (!g2d_fonts[font].created) g2d_create_font(font);
    g_gfx->SelectFont(g2d_fonts[font].id);
    return true;
}

// The device numbers vertical placement the other way round from the flags, so 1 and 2 change
// places, while horizontal values pass through. The unused value 3 falls back to 0 in both.
void device_alignment(int flags, int* halign, int* valign) {
    const int v = flags & 3, h = flags >> 2 & 3;
    *valign = v == 1 ? 2 : v == 2 ? 1 : 0;
    *halign = h == 1 ? 1 : h == 2 ? 2 : 0;
}

// Colours of the palette text functions: text and box, and whether a shadow goes under.
void palette_colours(uint32_t pair, uint32_t* text, uint32_t* box, bool* shadow) {
    // The pair 0x0005000F means text 15 on box 5. Box index 0 is not looked up but becomes a
    // near-black that is not zero, so it still permits a shadow; text index 0 gets none.
    const int text_index = int(pair & 0xff), box_index = int(pair >> 16 & 0xff);
    *text = palette_bgr(text_index);
    *box = box_index ? palette_bgr(box_index) : 0x010101u;
    *shadow = text_index != 0 && *box != 0;
}

}  // namespace

void g2d_create_font(int font) {
    if (font < 0 || font >= kG2dFontCount || !g_gfx) return;
    // Set whatever id the device returns, so creation is not repeated on each use before a
    // release.
    g2d_fonts[font].created = true;
    if (font == 6) {
        g2d_fonts[font].id = g_gfx->CreateFont("Courier New", 14, 1);
        return;
    }
    const g2d_font_spec spec = g2d_font_description(font, g_gfx->height);
    g2d_fonts[font].id = g_gfx->CreateFontIndirect(spec.face, &spec.description);
}

g2d_font_spec g2d_font_description(int font, int screen_height) {
    g2d_font_spec spec;
    if (font < 0 || font >= int(sizeof kFonts / sizeof kFonts[0])) return spec;
    const font_description& d = kFonts[font];
    GfxLogFont& lf = spec.description;
    spec.face = d.face;
    // Font 5 keeps its proportion to a 480-line screen: 8 pixels there, 18 at 1080, fractions cut
    // off.
    lf.height = font == 5 ? int32_t(8.0f * float(screen_height) / 480.0f) : d.height;
    lf.width = d.width;
    lf.char_set = kDefaultCharSet;
    lf.quality = kProofQuality;
    lf.pitch_and_family = d.pitch;
    std::snprintf(lf.face_name, sizeof lf.face_name, "%s", d.log_face);
    return spec;
}

void g2d_text(const char* text, int x, int y, int flags, int font, uint32_t colour, uint32_t box_colour, bool clip,
              bool shadow) {
    if (diag_disable_font_display || !text || !select_font(font)) return;
    int halign = 0, valign = 0;
    device_alignment(flags, &halign, &valign);
    const uint32_t box = (flags & g2d_text_boxed) ? box_argb(box_colour) : kNoBox;
    GfxRect rect{g2d_clip.left, g2d_clip.top, g2d_clip.right, g2d_clip.bottom};
    const GfxRect* clip_rect = clip ? &rect : nullptr;
    // The shadow goes first so the text lies over it, and it carries no box of its own.
    if (shadow) g_gfx->DrawText(text, x + 1, y + 1, 0xFF000000u, halign, valign, clip_rect, kNoBox);
    g_gfx->DrawText(text, x, y, opaque_argb(colour), halign, valign, clip_rect, box);
}

int g2d_text_box(const char* text, int left, int top, int right, int bottom, int flags, int font, uint32_t colour,
                 uint32_t box_colour, bool clip) {
    // DrawTextBox belongs to GfxD3D, so the cast needs the Is3D test; select_font must come before
    // it because it rejects a null device.
    if (diag_disable_font_display || !text || !select_font(font) || !g_gfx->Is3D()) return 0;
    int halign = 0, valign = 0;
    device_alignment(flags, &halign, &valign);
    const uint32_t box = (flags & g2d_text_boxed) ? box_argb(box_colour) : kNoBox;
    return static_cast<GfxD3D*>(g_gfx)->DrawTextBox(text, left, top, right, bottom, opaque_argb(colour), halign,
                                                    valign, clip, box);
}

void g2d_text_pal(const char* text, int x, int y, int flags, int font, uint32_t colour_pair, bool clip) {
    uint32_t colour = 0, box = 0;
    bool shadow = false;
    palette_colours(colour_pair, &colour, &box, &shadow);
    g2d_text(text, x, y, flags, font, colour, box, clip, shadow);
}

int g2d_text_box_pal(const char* text, int left, int top, int right, int bottom, int flags, int font,
                     uint32_t colour_pair, bool clip) {
    uint32_t colour = 0, box = 0;
    bool shadow = false;
    palette_colours(colour_pair, &colour, &box, &shadow);
    // The shadow choice is dropped here, since g2d_text_box takes none.
    return g2d_text_box(text, left, top, right, bottom, flags, font, colour, box, clip);
}

// Measuring ignores the diagnostic switch, so layouts keep their sizes while text is hidden.
int g2d_text_width(int font, const char* text) {
    if (!text || !select_font(font)) return 0;
    return g_gfx->GetTextWidth(text, -1);
}

int g2d_text_height(int font, const char* text) {
    if (!text || !select_font(font)) return 0;
    return g_gfx->GetTextHeight(text, -1);
}

void g2d_fonts_release() {
    for (g2d_font_slot& f : g2d_fonts) {
        if (f.created && g_gfx) g_gfx->DeleteFont(f.id);
        // The slot is reset even without a device, so a stale id is not selected later.
        f = g2d_font_slot{-1, false};
    }
}
