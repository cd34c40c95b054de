/*
 * Draws a small modal box in software and runs its own event loop until something ends it.
 * message_lines wraps the text, lay_out turns the lines and font measures into positions, and
 * draw_box paints them into an off-screen surface that the loop copies to the window. The loop
 * takes events from the queue shared with the game, so those the game still needs are set aside
 * and pushed back at the end. Cursor visibility and the current GL context are saved before and
 * restored after.
 */
#include "platform/message_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "platform/image_font.h"
#include "platform/window.h"

namespace platform {
namespace {

constexpr int kMargin = 18;
constexpr int kTitleGap = 10;
constexpr int kButtonGap = 16;
constexpr int kButtonWidth = 88, kButtonHeight = 26;
constexpr int kMinWidth = 320, kMaxTextWidth = 560;
constexpr int kFontHeight = -14;  // pixels of the em, as a Windows font height gives it
constexpr Uint32 kBackground = 0xF0F0F0, kInk = 0x000000;
constexpr Uint32 kButtonFace = 0xE1E1E1, kButtonPressed = 0xCCE4F7, kButtonEdge = 0x707070;
// How long the loop waits for an event before it looks at the stop flag again.
constexpr int kWaitMs = 50;

// One face's glyphs, drawn once each.
class box_face {
public:
    // Takes ownership of the rasterizer, which must not be null: the methods below use it without
    // a check.
    explicit box_face(std::unique_ptr<FontRasterizer> face) : face_(std::move(face)) {}

    // Glyphs are rendered on first use and kept by byte value. The array never moves its elements,
    // so a returned reference stays good as long as the face does.
    const FontRasterizer::Glyph& glyph(uint8_t c) {
        if (!glyphs_[c]) glyphs_[c] = face_->render(c);
        return *glyphs_[c];
    }
    // Adds up the same cell widths by which draw_text advances, so measured and drawn text agree.
    int width(const std::string& s) {
        int w = 0;
        for (unsigned char c : s) w += glyph(c).cell_width;
        return w;
    }
    int line_height() const { return face_->line_height(); }

private:
    std::unique_ptr<FontRasterizer> face_;
    std::array<std::optional<FontRasterizer::Glyph>, 256> glyphs_;
};

// The box's picture, 0xRRGGBB words in an ARGB8888 surface.
void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    const SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, colour | 0xFF000000u);
}

void draw_text(SDL_Surface* s, box_face& face, int x, int y, const std::string& text) {
    auto* pixels = static_cast<Uint32*>(s->pixels);
    // The pitch comes in bytes; dividing by 4 gives the row step in 32-bit pixels.
    const int pitch = s->pitch / 4;
    for (unsigned char c : text) {
        const FontRasterizer::Glyph& g = face.glyph(c);
        for (int row = 0; row < g.cell_height; ++row)
            for (int col = 0; col < g.cell_width; ++col) {
                const int px = x + col, py = y + row;
                const int a = g.coverage.empty() ? 0 : g.coverage[size_t(row) * g.cell_width + col];
                // Clipping to the surface matters for a title wider than the box, which lay_out
                // does not wrap. Pixels without coverage keep the background.
                if (a == 0 || px < 0 || py < 0 || px >= s->w || py >= s->h) continue;
                Uint32& d = pixels[py * pitch + px];
                Uint32 out = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int back = int(d >> shift & 0xFF), ink = int(kInk >> shift & 0xFF);
                    // Mixes each channel by coverage: a background of 240 under black ink at
                    // coverage 128 becomes 240 - 120 = 120, and at 255 the ink replaces it
                    // entirely.
                    out |= Uint32(back + (ink - back) * a / 255) << shift;
                }
                d = out;
            }
        x += g.cell_width;
    }
}

struct box_layout {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    int text_top = 0;
    SDL_Rect button{};
};

box_layout lay_out(const std::string& title, const std::string& text, box_face& bold, box_face& regular) {
    box_layout l;
    l.lines = message_lines(text, kMaxTextWidth, [&](const std::string& s) { return regular.width(s); });
    int widest = bold.width(title);
    for (const std::string& line : l.lines) widest = std::max(widest, regular.width(line));
    // The limits apply to the content, with the margins added afterwards, so the box is 320 to 596
    // pixels wide. Text 200 wide is raised to 284 and gives 320.
    l.width = std::clamp(widest, kMinWidth - 2 * kMargin, kMaxTextWidth) + 2 * kMargin;
    l.text_top = kMargin + bold.line_height() + kTitleGap;
    // With both line heights at 16 and two lines of text, the text starts at 18 + 16 + 10 = 44,
    // the button at 44 + 32 + 16 = 92, and the box is 92 + 26 + 18 = 136 high.
    const int button_top = l.text_top + int(l.lines.size()) * regular.line_height() + kButtonGap;
    l.button = {(l.width - kButtonWidth) / 2, button_top, kButtonWidth, kButtonHeight};
    l.height = button_top + kButtonHeight + kMargin;
    return l;
}

void draw_box(SDL_Surface* s, const box_layout& l, const std::string& title, box_face& bold, box_face& regular,
              bool pressed) {
    // The whole surface is repainted each time; draw_text blends with what is there, so drawing
    // over old text would darken its edges.
    fill(s, 0, 0, l.width, l.height, kBackground);
    draw_text(s, bold, kMargin, kMargin, title);
    for (size_t i = 0; i < l.lines.size(); ++i)
        draw_text(s, regular, kMargin, l.text_top + int(i) * regular.line_height(), l.lines[i]);
    const SDL_Rect& b = l.button;
    fill(s, b.x, b.y, b.w, b.h, kButtonEdge);
    // Insetting the face by one pixel leaves the edge colour showing as a border.
    fill(s, b.x + 1, b.y + 1, b.w - 2, b.h - 2, pressed ? kButtonPressed : kButtonFace);
    const std::string ok = "OK";
    draw_text(s, regular, b.x + (b.w - regular.width(ok)) / 2, b.y + (b.h - regular.line_height()) / 2, ok);
}

// The right and bottom edges are exclusive: a button at x 116 with width 88 covers 116 to 203.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

bool answer_key(const SDL_KeyboardEvent& k) {
    if (k.repeat) return false;  // a key held since before the box asks nothing of it
    switch (k.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
    case SDLK_ESCAPE: return true;
    default: return false;
    }
}

}  // namespace

std::vector<std::string> message_lines(const std::string& text, int max_width,
                                       const std::function<int(const std::string&)>& width_of) {
    std::vector<std::string> lines;
    std::string paragraph;
    const auto break_paragraph = [&] {
        std::string line;
        size_t at = 0;
        // The <= lets an empty paragraph through once, so a blank line in the text stays a blank
        // line in the box.
        while (at <= paragraph.size()) {
            size_t end = paragraph.find(' ', at);
            if (end == std::string::npos) end = paragraph.size();
            const std::string word = paragraph.substr(at, end - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            // Words are added greedily until the next would not fit. If ten characters fit, "aaaa
            // bbbb cccc" breaks before "cccc". The empty test keeps an over-wide first word from
            // pushing out a blank line ahead of itself.
            if (!line.empty() && width_of(longer) > max_width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = end + 1;
        }
        lines.push_back(line);
        paragraph.clear();
    };
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            break_paragraph();
        else
            paragraph += c == '\t' ? ' ' : c;
    }
    // The last paragraph has no line end to trigger this. Blank lines at the end are then removed,
    // but one line always remains, even for empty text.
    break_paragraph();
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

bool message_window_show(const std::string& title, const std::string& text) {
    std::unique_ptr<FontRasterizer> bold_face = FontRasterizer::open("Arial", kFontHeight, true, false);
    std::unique_ptr<FontRasterizer> regular_face = FontRasterizer::open("Arial", kFontHeight, false, false);
    // Leaving here is still free of side effects, as no SDL state has been changed yet.
    if (!bold_face || !regular_face) return false;
    box_face bold(std::move(bold_face)), regular(std::move(regular_face));
    const box_layout layout = lay_out(title, text, bold, regular);

    auto* game = static_cast<SDL_Window*>(window_handle());
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (game) {
        int gx = 0, gy = 0, gw = 0, gh = 0;
        SDL_GetWindowPosition(game, &gx, &gy);
        SDL_GetWindowSize(game, &gw, &gh);
        x = gx + (gw - layout.width) / 2;
        y = gy + (gh - layout.height) / 2;
    }
    // The box draws into the window's own pixels: a GL renderer behind them
    // would take over the game's current context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Noted before the box exists, so that the game's context can be made current again at the
    // end.
    SDL_Window* const gl_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext const gl_context = SDL_GL_GetCurrentContext();
    SDL_Window* box = SDL_CreateWindow(title.c_str(), x, y, layout.width, layout.height,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
    if (!box) return false;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) {
        SDL_DestroyWindow(box);
        return false;
    }
    if (game) SDL_SetWindowModalFor(box, game);
    SDL_RaiseWindow(box);
    // The game may have hidden its pointer, so the old setting is kept for later.
    const int cursor_shown = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    const Uint32 box_id = SDL_GetWindowID(box);

    // Releases, window events and a quit meant for the game go back to its
    // queue afterwards: a key let go while the box was up would stay held.
    std::vector<SDL_Event> for_the_game;
    bool pressed = false, answered = false;
    // Every pass redraws, and the wait is bounded, so a stop request is noticed even when no
    // events arrive.
    while (!answered && !window_stop_requested()) {
        draw_box(picture, layout, title, bold, regular, pressed);
        // The window surface is fetched anew each pass because SDL may invalidate it, for instance
        // on a resize. A null one only skips this frame.
        if (SDL_Surface* shown = SDL_GetWindowSurface(box)) {
            SDL_BlitSurface(picture, nullptr, shown, nullptr);
            SDL_UpdateWindowSurface(box);
        }
        SDL_Event ev;
        if (!SDL_WaitEventTimeout(&ev, kWaitMs)) continue;
        switch (ev.type) {
        case SDL_KEYDOWN:
            // The box answers the keys whichever window holds the focus.
            answered = answer_key(ev.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.windowID == box_id && ev.button.button == SDL_BUTTON_LEFT)
                pressed = inside(layout.button, ev.button.x, ev.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release outside the box may end a press that the game saw earlier, so it is kept
            // for the game.
            if (ev.button.windowID != box_id) {
                for_the_game.push_back(ev);
            } else if (ev.button.button == SDL_BUTTON_LEFT) {
                // A click counts only when both press and release fall on the button; dragging off
                // it before letting go cancels.
                answered = pressed && inside(layout.button, ev.button.x, ev.button.y);
                pressed = false;
            }
            break;
        case SDL_KEYUP: for_the_game.push_back(ev); break;
        case SDL_WINDOWEVENT:
            if (ev.window.windowID == box_id) {
                answered = ev.window.event == SDL_WINDOWEVENT_CLOSE;
            } else {
                for_the_game.push_back(ev);
                // Closing the game's window ends the box too, and the saved event still lets the
                // game act on it.
                answered = ev.window.event == SDL_WINDOWEVENT_CLOSE;
            }
            break;
        case SDL_QUIT:
            for_the_game.push_back(ev);
            answered = true;
            break;
        default: break;  // typing, motion and wheel belong to the box
        }
    }

    SDL_FreeSurface(picture);
    SDL_DestroyWindow(box);
    // The keys go back to the game: without a window manager nobody else
    // would hand the focus back.
    if (game) SDL_SetWindowInputFocus(game);
    SDL_ShowCursor(cursor_shown);
    if (gl_context) SDL_GL_MakeCurrent(gl_window, gl_context);
    // Pushed only once the loop is over; earlier, the loop would fetch the same events again and
    // again. They go back in the order they came.
    for (SDL_Event& ev : for_the_game) SDL_PushEvent(&ev);
    return true;
}

}  // namespace platform
