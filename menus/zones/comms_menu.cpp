/*
 * Runs the comms menu and its documents submenu. Each function serves two calls: a null panel
 * builds the menu, and a given panel handles a choice. The result tells the caller what stays
 * open: the same panel, a submenu, or null once all menus are closed.
 */
#include "menus/zones/comms_menu.h"

#include "display/cockpit/galaxy_map.h"
#include "menus/docs_viewer.h"
#include "menus/menu_functions.h"
#include "shell/msgtree.h"
#include "shell/session_loop.h"

namespace {

int32_t result_slot = 0;

menu_panel* close_all() {
    menus_close_all();
    return nullptr;
}

}  // namespace

menu_panel* menu_comms(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_comms, &result_slot, msgtree_lookup("MENU_COMMS"));
    switch (choice) {
        case 2:
            set_game_state(17, "", 20);  // the COMMLINK screen
            return close_all();
        case 4: return menu_open_submenu(panel, menu_docs);
        // Other items just close the menus; a value below 1 is no choice and keeps the panel.
        default: return choice >= 1 ? close_all() : panel;
    }
}

menu_panel* menu_docs(menu_panel* panel, int choice) {
    if (!panel) return menu_build(menu_docs, &result_slot, msgtree_lookup("MENU_DOCS"));
    switch (choice) {
        case 1: docs_viewer_open(kDocsManual); break;
        case 2: docs_viewer_open(kDocsKeys); break;
        case 3: docs_viewer_open(kDocsTutorial); break;
        case 4: galaxy_map_open(); break;
        // Positive choices without a case leave the switch and close the menus.
        default: if (choice < 1) return panel;
    }
    return close_all();
}

void comms_menu_register() { menu_register(view_menu::comms, menu_comms); }
