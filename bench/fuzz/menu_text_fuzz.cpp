// libFuzzer target for the menu text format: menu texts come from the
// language table ("LANGUAGE.LNG") as whole menus with their own "|", "@",
// "~" and "*" marks, colour prefixes and tabs. A text is cut into items, laid
// out, sorted, drawn on the console device and pressed and keyed at points
// taken from the input; nothing may read or write out of bounds, every
// choosable item is numbered 1, 2, 3 ... in its text's order, no item text
// holds a "|" or outgrows its limit, and a 0xDD byte that touches a letter
// never ends a piece.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/menu_text_fuzz -max_total_time=600 -max_len=4096
// The first byte holds the switches (bit 0 sort, bit 1 keep the letter case,
// bit 2 keyboard, bit 3 message-box style, bits 4-7 the number of presses);
// then two bytes a press (x, y in steps of 3 pixels); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/gfx_con.h"
#include "menus/menu_panel.h"
#include "menus/menu_text.h"

namespace {

GfxCon g_console;

menu_panel* record(menu_panel* panel, int choice) {
    if (choice < -1 || choice > panel->count) std::abort();
    return panel;
}

// Every 0xDD of a piece after the text's last "|" touches a letter.
void check_pieces(const std::string& text) {
    const size_t last_bar = text.rfind('|');
    const std::string tail = last_bar == std::string::npos ? text : text.substr(last_bar + 1);
    std::string rebuilt;
    for (const std::string& piece : menu_text_pieces(tail.c_str())) {
        if (piece.empty() || piece.find('|') != std::string::npos) std::abort();
        rebuilt += piece;
    }
    std::string letters_only;
    for (size_t i = 0; i < tail.size(); ++i) {
        const auto c = static_cast<unsigned char>(tail[i]);
        const bool letter_near = (i > 0 && menu_text_is_letter(static_cast<unsigned char>(tail[i - 1]))) ||
                                 (i + 1 < tail.size() && menu_text_is_letter(static_cast<unsigned char>(tail[i + 1])));
        if (c == kMenuAltSeparator && !letter_near) continue;  // a separator
        letters_only += tail[i];
    }
    if (rebuilt != letters_only) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t switches = data[0];
    const size_t presses = switches >> 4;
    if (size < 1 + 2 * presses) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1 + 2 * presses), size - 1 - 2 * presses);
    if (text.find('\0') != std::string::npos) return 0;
    check_pieces(text);

    g_gfx = &g_console;
    g_console.width = 640;
    g_console.height = 480;
    int style = (switches & 8) ? kMenuStyleMessageBox : kMenuStyleGame;
    if (switches & 2) style |= kMenuStyleKeepCase;
    int32_t result = 0;
    auto* panel = new menu_panel(style);
    panel->show(&result, text.c_str(), 320, 240, switches & 1);
    panel->callback = record;
    panel->keyboard = switches & 4;

    int expected = 0;
    for (int i = 0; i < panel->count; ++i) {
        const menu_item& item = panel->items[size_t(i)];
        if (item.text.size() > size_t(kMenuItemTextMax) || item.text.find('|') != std::string::npos) std::abort();
        if (item.choosable() && !(switches & 1) && item.number != ++expected) std::abort();
    }
    unsigned previous = 0;
    for (size_t p = 0; p < presses && menu_root; ++p) {
        const int x = data[1 + 2 * p] * 3 % 640, y = data[2 + 2 * p] * 3 % 480;
        const unsigned buttons = (p & 1) ? 0 : 1;
        if (!menu_root->mouse(x, y, buttons, previous)) menus_close_all();
        if (menu_root) menu_root->draw();
        if (menu_current) menu_current->mouse_release(buttons);
        if (menu_root) menu_root->key(data[1 + 2 * p] % 100);
        previous = buttons;
    }
    menus_close_all();
    if (menu_root || menu_current) std::abort();
    g_gfx = nullptr;
    return 0;
}
