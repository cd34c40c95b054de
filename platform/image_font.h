// Glyph images of a named font face, found through fontconfig and drawn by
// FreeType. The game's faces map to metric-compatible free fonts: "Arial" and
// "Tahoma" to Liberation Sans, "Courier New" to Liberation Mono. A face named
// with its style ("Tahoma Bold", "Courier New Bold Italic") is that family in
// that style.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The family the game's face name stands for on this system (before
// fontconfig), with the style words of the name taken off into the flags.
struct FontFamily {
    std::string family;
    bool bold = false, italic = false;
};
FontFamily font_face_substitute(const std::string& game_face);

// Unicode code point of a Windows-1252 character code (0-255).
uint32_t cp1252_to_unicode(uint8_t code);

class FontRasterizer {
public:
    // height in pixels as a Windows font height gives it: negative the
    // character (em) height, positive the cell height (ascent + descent, the
    // line). Null with a reason when no font file can be had.
    static std::unique_ptr<FontRasterizer> open(const std::string& game_face, int height, bool bold, bool italic,
                                                std::string* reason = nullptr);
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    // One character drawn into its cell: cell_width is the advance, cell_height
    // the line height (ascent + descent); coverage is 0-255 per pixel, rows top
    // to bottom, the baseline at ascent.
    struct Glyph {
        int cell_width = 0, cell_height = 0;
        std::vector<uint8_t> coverage;
    };
    Glyph render(uint8_t cp1252_code);

    int line_height() const { return ascent_ + descent_; }
    int ascent() const { return ascent_; }
    const std::string& file() const { return file_; }

private:
    FontRasterizer() = default;
    void* library_ = nullptr;
    void* face_ = nullptr;
    int ascent_ = 0, descent_ = 0;
    bool synthetic_bold_ = false;
    std::string file_;
};

}  // namespace platform
