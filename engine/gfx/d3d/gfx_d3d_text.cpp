// Fonts and text of the hardware device, pixel shaders and the cursor.
#include <cctype>
#include <string>

#include "engine/gfx/font_texture.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/shader_program.h"
#include "platform/cursor.h"
#include "platform/gl_context.h"
#include "shell/files/vfs.h"

// Without a context the font is still made, with a null device, and gets its id. Ids come from a
// counter shared with CreateFontIndirect and are not reused after DeleteFont, so an old id cannot
// come to name another font.
int GfxD3D::CreateFont(const char* face, int points, int style) {
    auto font = std::make_unique<TextureFont>(face, points, style);
    font->InitDeviceObjects(context_ ? this : nullptr);
    font->RestoreDeviceObjects();
    const int id = next_font_++;
    fonts_[id] = std::move(font);
    return id;
}

int GfxD3D::CreateFontIndirect(const char* face, const GfxLogFont* logfont) {
    auto font = std::make_unique<TextureFont>(face, 20, 0, logfont);
    font->InitDeviceObjects(context_ ? this : nullptr);
    font->RestoreDeviceObjects();
    const int id = next_font_++;
    fonts_[id] = std::move(font);
    return id;
}

void GfxD3D::DeleteFont(int id) {
    auto it = fonts_.find(id);
    if (it == fonts_.end()) return;
    // Its text still waiting for the scene's end is drawn now, not lost with it.
    it->second->Flush();
    // Id 0 is the fallback selection, as in SelectFont for an id that names no font.
    if (current_font_ == id) current_font_ = 0;
    fonts_.erase(it);
}

void GfxD3D::SelectFont(int id) { current_font_ = fonts_.count(id) ? id : 0; }

void GfxD3D::FlushText() {
    for (auto& [id, font] : fonts_) font->Flush();
}

// A missing font and a failed measurement both answer 0, so DrawTextBox sees such text as fitting
// any box that is not of negative width.
int GfxD3D::GetTextWidth(const char* text, int length) {
    auto it = fonts_.find(current_font_);
    int w = 0, h = 0;
    if (it == fonts_.end() || it->second->GetTextExtent(text, &w, &h, length) != 0) return 0;
    return w;
}

int GfxD3D::GetTextHeight(const char* text, int length) {
    auto it = fonts_.find(current_font_);
    int w = 0, h = 0;
    if (it == fonts_.end() || it->second->GetTextExtent(text, &w, &h, length) != 0) return 0;
    return h + 1;
}

// Aligns the measured text around (x, y). With x 100 and a width of 40, halign 1 ends the text at
// 100 (starts at 60), 2 centres it (starts at 80), and other values start it at 100; valign works
// the same way on y.
void GfxD3D::DrawText(const char* text, int x, int y, uint32_t colour, int halign, int valign, const GfxRect* clip,
                      uint32_t background) {
    if (!text) return;
    if (!fonts_.count(current_font_)) current_font_ = 0;
    auto it = fonts_.find(current_font_);
    if (it == fonts_.end()) return;
    int w = 0, h = 0;
    it->second->GetTextExtent(text, &w, &h, -1);
    if (w == 0 || h == 0) return;
    if (halign == 1) x -= w;
    if (halign == 2) x -= w / 2;
    if (valign == 1) y -= h;
    if (valign == 2) y -= h / 2;
    // The value 0xff000000 stands for no background, so opaque black is not filled.
    if (background != 0xff000000) FillRect(x, y, x + w, y + h, background);
    // Opens a scene only when none is open, and closes only the one it opened, so a caller's scene
    // goes on after the text.
    const bool own_scene = scene_level_ == 0;
    if (own_scene) BeginScene();
    if (it->second->DrawText(float(x), float(y), colour, text, clip) != 0) record_error(-1);
    if (own_scene) EndScene();
}

// Greedy word wrap between x and right; the answer is the height the lines took. White space of
// any kind is turned into the same number of blanks, so a newline in the text does not end a line.
int GfxD3D::DrawTextBox(const char* text, int x, int top, int right, int, uint32_t colour, int halign, int valign, int,
                        uint32_t background) {
    if (!text) return 0;
    int y = top;
    std::string line;
    const char* p = text;
    auto draw_line = [&]() {
        DrawText(line.c_str(), x, y, colour, halign, valign, nullptr, background);
        y += GetTextHeight(line.c_str(), -1);
    };
    while (*p && std::isspace(uint8_t(*p))) ++p;
    while (*p) {
        std::string word;
        while (*p && !std::isspace(uint8_t(*p))) word += *p++;
        int blanks = 0;
        while (*p && std::isspace(uint8_t(*p))) ++blanks, ++p;
        const std::string joined = line + word;
        // A first word wider than the box ends the (empty) line before it too.
        if (GetTextWidth(joined.c_str(), -1) > right - x) {
            draw_line();
            line = word;
        } else {
            line = joined;
        }
        line.append(size_t(blanks), ' ');
    }
    // The last line is still pending when the text runs out, as the loop draws a line only when
    // the next word overflows it.
    draw_line();
    return y - top;
}

int GfxD3D::CreatePixelShader(const char* text, int length) {
    // Assembly-text pixel shaders are replaced by the programs of the callers'
    // effects; the text is kept so that the id stays valid across resets.
    if (!text) return -1;
    // A negative length means the text ends at its null character.
    const size_t n = length < 0 ? std::char_traits<char>::length(text) : size_t(length);
    const std::string source(text, n);
    if (source.find("ps") == std::string::npos) return -1;
    const int id = next_pixel_shader_++;
    pixel_shaders_[id] = source;
    return id;
}

bool GfxD3D::SetPixelShader(int id) {
    // An unknown id selects -1, no shader, and still counts as success.
    current_pixel_shader_ = pixel_shaders_.count(id) ? id : -1;
    return true;
}

void GfxD3D::SetPixelShaderConstants(int, const float*, int) {}

void GfxD3D::UnregisterShaderProgram(ShaderProgram* program) {
    for (auto it = programs_.begin(); it != programs_.end(); ++it)
        if (*it == program) {
            programs_.erase(it);
            // The erase invalidates the iterator, so the search must end here; the program object
            // itself is not deleted.
            return;
        }
}

// The cursor image is read as a plain A8R8G8B8 surface of its exact size
// (texture flags 0x1a) and handed to the window system; the texture table is
// not touched, as the surface would be released at once.
int GfxD3D::SetCursorImage(const char* file, int hot_x, int hot_y) {
    DecodedTexture image;
    bool ok = false;
    if (file && *file) {
        vfs_file f(file);
        const uint8_t* data = f.IsOpen() ? f.ReadAll() : nullptr;
        TextureDecodeRequest req;
        req.flags = 0x1a;
        req.s3tc = false;  // RGBA texels
        // Block-compressed images are refused because cursor_create is handed the first level's
        // bytes as plain texels.
        ok = data && texture_decode(data, size_t(f.Length()), req, image) && !image.levels.empty() &&
             image.blocks == TextureBlocks::none;
    }
    if (ok && platform::cursor_supported()) {
        const TextureLevel& l = image.levels[0];
        void* cursor = platform::cursor_create(l.width, l.height, l.data.data(), hot_x, hot_y);
        if (cursor) {
            // The new cursor is set before the old one is freed, so the one in use is not pulled
            // away. If creation fails, the old one stays.
            platform::cursor_set(cursor);
            platform::cursor_free(cursor_image_);
            cursor_image_ = cursor;
        }
        ok = cursor != nullptr;
    }
    if (!ok) {
        record_error(-1);
        return -1;
    }
    // Reached only on success, so a failed call leaves the recorded file and hot spot as they
    // were. Where cursors are not supported, a decoded image is enough to get here.
    cursor_file_ = file;
    cursor_hot_x_ = hot_x;
    cursor_hot_y_ = hot_y;
    return 0;
}

int GfxD3D::ShowCursor(bool visible) {
    // Remembered even without a context, when there is no window to apply it to.
    cursor_visible_ = visible;
    if (context_) platform::cursor_show(visible);
    return 0;
}

int GfxD3D::SetCursorPos(int x, int y) {
    platform::cursor_warp(context_ ? context_->window() : nullptr, x, y);
    return 0;
}
