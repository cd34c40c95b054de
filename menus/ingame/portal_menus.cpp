// The destination menus of a person on foot at a jump portal, and the three
// message boxes of the multiplayer client.
#include "engine/gfx/math/vec3d.h"
#include "menus/ingame/ingame_common.h"
#include "menus/ingame/ingame_menus.h"
#include "menus/ingame/ingame_seams.h"
#include "menus/ingame/ingame_state.h"
#include "behaviours/travel/transporter.h"
#include "world/player_ship.h"

namespace {

// Lets a person on foot pick a jump destination, either another portal of the same site or a
// region, and shows the client's connection messages. open_portal_menu closes the other menus and
// builds the destination menu, which leads on to the local or region list. The local list keeps
// its portals and line table in file-level state between build and choice, so a pick uses the
// positions found when the list was built.
constexpr int kPortalsMax = 8;
constexpr double kNearLimit = 200000.0;
vec3d portals[kPortalsMax];
int portal_count = 0;
int line_portal[kPortalsMax + 1];  // entry k (from 1): the portal of line k + 1
int line_count = 0;

menu_panel* centred(menu_panel* p) {
    if (p) p->center(false, false);
    return p;
}

menu_panel* latch_and_close() {
    tacops_click_latch = true;
    return menu_close_all_chain();
}

// The calling function passes itself as self, so that the choices made in the box come back to it.
menu_panel* message_box(menu_function self, const char* key) {
    return centred(menu_build(self, nullptr, menu_text(key), false, kMenuStyleMessageBox));
}

}  // namespace

void open_portal_menu() {
    menu_order_code = kMenuOrderPortal;
    menus_close_all();
    menu_portal_destination(nullptr, 0);
}

menu_panel* menu_portal_destination(menu_panel* panel, int choice) {
    if (!panel) {
        menu_next_x = menu_screen_width() / 2;
        menu_next_y = menu_screen_height() / 2;
        return centred(menu_build(menu_portal_destination, nullptr, menu_text("FP_DJP_DESTINATION")));
    }
    switch (choice) {
        case 1: return latch_and_close();
        case 2: {
            menu_panel* sub = menu_portal_local(nullptr, 0);
            // The local menu is null with fewer than two portals, and the destination menu then
            // simply stays open. It is linked as submenu only when this panel really is its
            // parent.
            if (sub && sub->parent == panel) panel->submenu = sub;
            return panel;
        }
        case 3: return menu_open_submenu(panel, menu_portal_region);
        default: return panel;
    }
}

menu_panel* menu_portal_local(menu_panel* panel, int choice) {
    if (!panel) {
        portal_count = player_craft ? seam_site_portals(player_craft->position, portals, kPortalsMax) : 0;
        if (portal_count < 2) return nullptr;
        // Finds the portal the person stands at, which is left out of the list. If none is closer
        // than kNearLimit, this stays -1 and every portal is listed.
        int nearest = -1;
        double limit = kNearLimit;
        for (int n = 0; n < portal_count; ++n) {
            const double distance = vec3d_length(vec3d_sub(portals[n], player_craft->position));
            if (distance < limit) {
                nearest = n;
                limit = distance;
            }
        }
        std::string text = menu_text("FP_DJP_LOCAL_PORTALS");
        line_count = 0;
        line_portal[0] = 0;
        for (int n = 0; n < portal_count; ++n) {
            if (n == nearest) continue;
            text += menu_format("|Portal %d", n + 1);
            // Stores the portal number from 1. With three portals and the second nearest, the
            // lines are Portal 1 and Portal 3, and the table holds 0, 1, 3.
            line_portal[++line_count] = n + 1;
        }
        menu_next_x = menu_screen_width() / 2;
        menu_next_y = menu_screen_height() / 2;
        return centred(menu_build(menu_portal_local, nullptr, text.c_str()));
    }
    if (choice == 1) return latch_and_close();
    // Choice 1 closes the menu, so portals start at choice 2 and eight of them end at 9. In the
    // example above, choice 3 reads entry 2, which is 3, and leads to portals[2].
    if (choice >= 2 && choice <= 9 && choice - 1 <= line_count) {
        const int p = line_portal[choice - 1] - 1;
        if (player_craft && p >= 0) dynamic_beam_to(player_craft, player_craft->target, portals[p]);
        return latch_and_close();
    }
    return panel;
}

menu_panel* mp_popup_connecting(menu_panel* panel, int) {
    // Stays until its opener removes the menus.
    return panel ? panel : message_box(mp_popup_connecting, "MP_CLIENT_CONNECTING");
}

menu_panel* mp_popup_connect_failed(menu_panel* panel, int choice) {
    if (!panel) return message_box(mp_popup_connect_failed, "MP_SERVER_CONNECT_FAILED");
    return choice == 1 ? menu_close_all_chain() : panel;
}

menu_panel* mp_popup_disconnected(menu_panel* panel, int choice) {
    if (!panel) return message_box(mp_popup_disconnected, "MP_SERVER_DISCONNECTED");
    return choice == 1 ? menu_close_all_chain() : panel;
}
