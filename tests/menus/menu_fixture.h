// The menus drawn on the recording console device (640 x 480, text 6 pixels
// a character) and a frame of input as the hot zones and the pump deliver it:
// the press to the chain (a press outside closes it), the drawing, then the
// choice on the current panel.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gfx/twod/g2d_text.h"
#include "menus/menu_panel.h"
#include "tests/engine/gfx/twod/recording_gfx.h"

class MenuGfx : public RecordingGfx {
public:
    int GetTextWidth(const char* text, int length) override {
        return 6 * (length < 0 ? int(std::strlen(text)) : length);
    }
    void FlushText() override { ++flushes; }
    int flushes = 0;
};

class MenuTest : public testing::Test {
protected:
    void SetUp() override {
        g_gfx = &gfx;
        g2d_set_clip(0, 0, gfx.width - 1, gfx.height - 1);
        menu_open_right = false;
        menu_click_armed = false;
        menu_next_x = menu_next_y = 0;
    }
    void TearDown() override {
        menus_close_all();
        g2d_shutdown();
        g_gfx = nullptr;
    }
    void frame(int x, int y, unsigned buttons) {
        if (menu_root && !menu_root->mouse(x, y, buttons, previous_)) menus_close_all();
        if (menu_root) menu_root->draw();
        if (menu_current) menu_current->mouse_release(buttons);
        previous_ = buttons;
    }
    // A frame with the button up, then the press: the choice falls in the press's frame.
    void click(int x, int y) {
        frame(x, y, 0);
        frame(x, y, 1);
    }
    static int middle_x(const menu_item& i) { return (i.left + i.right) / 2; }
    static int middle_y(const menu_item& i) { return (i.top + i.bottom) / 2; }

    MenuGfx gfx;
    unsigned previous_ = 0;
};
