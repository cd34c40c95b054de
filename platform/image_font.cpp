/*
 * Turns a face name into a font file and single characters into coverage bitmaps. The name is
 * first reduced to a family and style flags, fontconfig picks a file for them, and FreeType opens
 * and sizes that file. The ascent and descent fixed at opening then place each glyph in its cell.
 * Rendering reuses the face's single glyph slot, so one rasterizer must not render from two
 * threads at once.
 */
#include "platform/image_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/paths.h"

namespace platform {
namespace {

// Held for a whole lookup, so only one thread at a time runs the fontconfig calls here.
std::mutex g_fontconfig_mutex;

// Fontconfig answers with the nearest font it has, so an unknown family usually yields another
// font's file; an empty result means there was no usable match.
std::string find_font_file(const std::string& family, bool bold, bool italic) {
    std::lock_guard<std::mutex> lock(g_fontconfig_mutex);
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects the configuration's rules and
    // the defaults to be filled in already.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the match, so it is copied into the string before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// True when the name ends in " <word>" (any case); the word is taken off.
bool take_style_word(std::string& name, const char* word) {
    const std::string suffix = std::string(" ") + word;
    // The <= keeps a name from being emptied: "Bold" alone, or " Bold", stays a family name.
    if (name.size() <= suffix.size() || !iequals(name.substr(name.size() - suffix.size()), suffix)) return false;
    name.resize(name.size() - suffix.size());
    return true;
}

}  // namespace

FontFamily font_face_substitute(const std::string& game_face) {
    FontFamily f;
    f.family = game_face;
    // Repeats until a pass takes nothing, so the words may come in either order. "Courier New Bold
    // Italic" loses Italic in the first pass and Bold in the second.
    for (bool more = true; more;) {
        more = false;
        if (take_style_word(f.family, "Bold")) more = f.bold = true;
        if (take_style_word(f.family, "Italic")) more = f.italic = true;
    }
    const std::string& name = f.family;
    if (iequals(name, "Arial") || iequals(name, "Tahoma") || iequals(name, "Verdana"))
        f.family = "Liberation Sans";
    else if (iequals(name, "Courier New") || iequals(name, "Courier"))
        f.family = "Liberation Mono";
    else if (iequals(name, "Times New Roman"))
        f.family = "Liberation Serif";
    return f;
}

uint32_t cp1252_to_unicode(uint8_t code) {
    static const uint16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only 0x80-0x9F differ from Unicode's first 256 code points: 0x80 becomes 0x20AC, while 0xE9
    // stays 0xE9.
    return code >= 0x80 && code < 0xA0 ? high[code - 0x80] : code;
}

std::unique_ptr<FontRasterizer> FontRasterizer::open(const std::string& game_face, int height, bool bold,
                                                     bool italic, std::string* reason) {
    const FontFamily family = font_face_substitute(game_face);
    bold = bold || family.bold;
    italic = italic || family.italic;
    const std::string file = find_font_file(family.family, bold, italic);
    if (file.empty()) {
        if (reason) *reason = "no font for " + game_face;
        return nullptr;
    }
    // Created before FreeType starts, so that on an early return its destructor releases whatever
    // has been stored in it by then.
    std::unique_ptr<FontRasterizer> r(new FontRasterizer);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        if (reason) *reason = "FreeType failed to start";
        return nullptr;
    }
    r->library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
        if (reason) *reason = "cannot open font " + file;
        return nullptr;
    }
    r->face_ = face;
    r->file_ = file;
    // A cell height takes the whole line, ascent and descent, as Windows does.
    FT_Size_RequestRec request{};
    request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
    // Sizes are in 64ths of a pixel: a height of 20 or -20 requests 1280. Zero is raised to one
    // pixel.
    request.height = FT_Long(std::max(1, std::abs(height))) * 64;
    FT_Request_Size(face, &request);
    r->ascent_ = int(std::lround(face->size->metrics.ascender / 64.0));
    // FreeType gives the descender as negative below the baseline, hence the sign change: -270 /
    // 64 rounds to a descent of 4.
    r->descent_ = int(std::lround(-face->size->metrics.descender / 64.0));
    // The rounded metrics can make the line a pixel off the cell asked for.
    if (height > 0) r->descent_ = std::max(0, height - r->ascent_);
    // Thickening is needed only when bold was asked for and the file found is not a bold face.
    r->synthetic_bold_ = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    return r;
}

FontRasterizer::~FontRasterizer() {
    // The face goes first: FT_Done_FreeType also destroys the faces of its library, so the reverse
    // order would release it twice.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontRasterizer::Glyph FontRasterizer::render(uint8_t code) {
    Glyph g;
    g.cell_height = line_height();
    auto face = static_cast<FT_Face>(face_);
    // On failure here or in FT_Render_Glyph the glyph keeps the line height but has zero width and
    // no coverage.
    if (FT_Load_Char(face, cp1252_to_unicode(code), FT_LOAD_DEFAULT) != 0) return g;
    // A strength of 64 is one pixel. Only the outline grows, not the advance, which the widening
    // of the cell below makes up for.
    if (synthetic_bold_ && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&face->glyph->outline, 64);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    g.cell_width = int(std::lround(slot->advance.x / 64.0));
    const FT_Bitmap& bm = slot->bitmap;
    // A glyph that reaches past its advance (italics, some bold shapes) widens
    // the cell so nothing is cut.
    g.cell_width = std::max({g.cell_width, slot->bitmap_left + int(bm.width), 1});
    g.coverage.assign(size_t(g.cell_width) * g.cell_height, 0);
    for (int row = 0; row < int(bm.rows); ++row) {
        // bitmap_top counts up from the baseline: with an ascent of 15 and a top of 11, the first
        // bitmap row lands on cell row 4. Rows and columns outside the cell are dropped.
        const int y = ascent_ - slot->bitmap_top + row;
        if (y < 0 || y >= g.cell_height) continue;
        for (int col = 0; col < int(bm.width); ++col) {
            const int x = slot->bitmap_left + col;
            if (x < 0 || x >= g.cell_width) continue;
            // Bitmap rows lie pitch bytes apart, which may differ from the width.
            g.coverage[size_t(y) * g.cell_width + x] = bm.buffer[row * bm.pitch + col];
        }
    }
    return g;
}

}  // namespace platform
