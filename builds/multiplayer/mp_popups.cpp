#include "builds/multiplayer/mp_popups.h"

#include <cstring>

#include "engine/gfx/twod/g2d_frame.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_update.h"
#include "frontend/front_end_notice.h"
#include "frontend/game_side.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "shell/message_pump.h"
#include "shell/msgtree.h"
#include "shell/seams.h"
#include "shell/window_proc.h"

namespace {

unsigned g_previous_buttons = 0;

// A message panel's choice: an answer box ("...|OK") closes on its first.
menu_panel* message_answered(menu_panel* panel, int choice) {
    if (choice != 1) return panel;
    menus_close_all();
    return nullptr;
}

// The connect loops wait between frames: a box built there is shown at
// once; inside a frame the frame's end shows it.
void show_now() {
    if (!menu_root) return;
    if (g2d_current_frame) {
        menu_root->draw();
        return;
    }
    const shell_seams_t& s = shell_seams;
    if (s.frame_begin) s.frame_begin();
    menu_root->draw();
    frame_end_and_present();
}

// A style-3 panel at the mouse, centred on the screen, as the only menu.
menu_panel* centred_panel(const char* title, const char* const* lines, int count) {
    menus_close_all();
    auto* panel = new menu_panel(kMenuStyleMessageBox);
    panel->add_item(menu_item_title, title, 0, true);
    int number = 0;
    for (int i = 0; i < count; ++i) panel->add_item(menu_item_choice, lines[i], ++number, true);
    panel->layout(mouse_x, mouse_y, 100000);
    panel->center(false, false);
    return panel;
}

void open_named(const char* name) {
    static constexpr struct {
        const char* key;
        menu_function box;
    } kBoxes[] = {{"MP_CLIENT_CONNECTING", mp_popup_connecting},
                  {"MP_SERVER_CONNECT_FAILED", mp_popup_connect_failed},
                  {"MP_SERVER_DISCONNECTED", mp_popup_disconnected}};
    menus_close_all();
    for (const auto& b : kBoxes)
        if (std::strcmp(b.key, name) == 0) menu_open_root(b.box);
    show_now();
}

// A message as a menu text: a title, and with "|OK" an answer.
void message(const char* text) {
    menus_close_all();
    menu_next_x = mouse_x;
    menu_next_y = mouse_y;
    menu_panel* panel = menu_build(message_answered, nullptr, text, false, kMenuStyleMessageBox);
    panel->center(false, false);
    show_now();
}

void prompt(const char* title, const char* line) {
    centred_panel(title, &line, 1);
    show_now();
}

// One pass: the mouse over the box, then drawing it and delivering a choice
// released this frame. A press outside leaves the box open.
bool pump() {
    const unsigned buttons = mouse_buttons;
    if (menu_root) menu_root->mouse(mouse_x, mouse_y, buttons, g_previous_buttons);
    g_previous_buttons = buttons;
    menus_update();
    return menu_root != nullptr;
}

// Drawn for one frame by the menus' pump, as a tool tip is.
void list(const char* title, const char* const* lines, int count) {
    auto* panel = new menu_panel(kMenuStyleMessageBox);
    panel->add_item(menu_item_title, title, 0, true);
    for (int i = 0; i < count; ++i) panel->add_item(menu_item_title, lines[i], 0, true);
    panel->layout(mouse_x, mouse_y, 100000);
    panel->center(false, false);
    if (tooltip_panel) menu_panel_delete(tooltip_panel);
    tooltip_panel = panel;
}

}  // namespace

void install_mp_popups() {
    mp_seams.popup_open = open_named;
    mp_seams.popup_message = message;
    mp_seams.popup_prompt = prompt;
    mp_seams.menu_pump = pump;
    mp_seams.popup_list = list;
    // A lost server: whatever menus were open give way to the box that says
    // so. A front-end page (the pages after a life, where the session goes on)
    // draws no menus: the page shows the same box itself.
    mp_server_lost_notice = [] {
        menus_close_all();
        if (fe_in_front_end)
            fe_notice_post(msgtree_lookup("MP_SERVER_DISCONNECTED"));
        else
            menu_open_root(mp_popup_disconnected);
    };
}
