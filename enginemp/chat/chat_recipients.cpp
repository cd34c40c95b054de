// The multiplayer chat of the text entry: the connected players a line goes
// to, the menus that choose them, and the send.
#include "keys/text_entry.h"

#include <cstdio>

#include "display/hud/hud_conventions.h"
#include "scene/view_state.h"
#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_player_labels.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "platform/window.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/window_proc.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

namespace {

// The client slot behind each player row of the menu built last, in row order. Both menus refill
// it from the start, and each listed slot takes one entry, so kClientsMax must not exceed 32.
int g_recipient_slots[32] = {};
int g_recipient_count = 0;

std::string typed_text() {
    std::string t = chat_line;
    // Drops a single underscore at the end: "hello_" gives "hello", while a line without one is
    // left whole.
    if (!t.empty() && t.back() == '_') t.pop_back();
    return t;
}

void close_menus() {
    menus_close_all();
    modal_menu = nullptr;
}

std::string slot_label(const client_slot& c) {
    char text[160];
    // A label longer than 159 characters is cut to fit, still terminated.
    std::snprintf(text, sizeof text, "%s / %s %s (%s)", race_code(c.race), caste_code(c.caste),
                  menu_safe_name(c.player_name).c_str(), menu_safe_name(c.ship_name).c_str());
    return text;
}

}  // namespace

// Collects one bit per chosen player into a mask, then sends the text with it. On the way it
// records the mode and a readable name of the recipients in chat_previous_mode and
// chat_previous_text.
void chat_send() {
    const std::string text = typed_text();
    uint32_t mask = 0;
    // The player's own region counts only with both a craft and a local player; otherwise the
    // viewed region stands in.
    const region* own = player_craft && local_player ? player_craft->region : viewed_region;
    for (int slot = 1; slot <= kClientsMax; ++slot) {
        const client_slot& c = client_table[slot];
        if (!c.in_use()) continue;
        bool add = false;
        switch (chat_recipient_mode) {
            case 1:
                chat_previous_mode = 1;
                chat_previous_text = "ALL";
                add = true;
                break;
            case 2: {
                chat_previous_mode = 2;
                chat_previous_text = std::string("ALL IN ") + (own ? hud_trim_name(own->display_name) : "");
                // With no region at all nobody is added, and the test of own keeps the index from
                // being read through null.
                add = own && c.current_region == own->index;
                break;
            }
            case 3: {
                // Without a craft both values are -1, so only a client with the same -1 pair would
                // match.
                const int race = player_craft ? player_craft->race : -1, caste = player_craft ? player_craft->caste : -1;
                chat_previous_mode = 3;
                chat_previous_text = std::string(race_code(race)) + " / " + caste_code(caste) + " TEAM";
                add = c.race == race && c.caste == caste;
                break;
            }
            case 4:
                // This break leaves the switch, not the loop: add stays false and the next slot is
                // tried.
                if (slot != chat_single_recipient) break;
                chat_previous_mode = 4;
                chat_previous_text = slot_label(c);
                add = true;
                break;
            case 5:
                if (!chat_selected[slot]) break;
                add = true;
                // The text needs setting once only, as the mode and the text are changed together;
                // later selected slots find mode 5 already there.
                if (chat_previous_mode != 5) {
                    chat_previous_text = "Multiple Recipients";
                    chat_previous_mode = 5;
                }
                break;
            default:
                // An unknown mode ends the whole send at the first connected client, before
                // anything goes out.
                return;
        }
        // The bit comes from the player number, which is not the slot index used for the table and
        // for chat_selected.
        if (add) mask |= mp_player_bit(c.player_number);
    }
    // Mode 0 gets this far only when no slot was in use, since the switch's default has returned
    // otherwise.
    if (chat_recipient_mode == 0) return;
    for (const std::string& piece : chat_pieces(text)) mp_chat_send_line(static_cast<int32_t>(mask), piece.c_str());
}

namespace {

// A recipients menu's send: the line goes out, the menus close and the
// cursor comes back to the middle of the screen.
void send_from_menu() {
    chat_send();
    close_menus();
    int width = 0, height = 0;
    platform::window_client_size(&width, &height);
    mouse_x = width / 2;
    cursor_sync();
}

}  // namespace

// Called with a null panel it builds the menu, otherwise it handles a choice. Row 1 is SEND, so
// players start at row 2: with slots 1 and 4 in use, choice 3 reads entry 1, which is slot 4.
menu_panel* chat_recipients_menu(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = "Select Players...|SEND";
        g_recipient_count = 0;
        for (int slot = 1; slot <= kClientsMax; ++slot) {
            const client_slot& c = client_table[slot];
            if (!c.in_use()) continue;
            text += "|" + slot_label(c) + " ~";
            // Selections outlast the menu, so slots chosen earlier get their mark again.
            if (chat_selected[slot]) text += "*";
            g_recipient_slots[g_recipient_count++] = slot;
        }
        menu_panel* p = menu_build(chat_recipients_menu, nullptr, text.c_str());
        p->center(false, false);
        return p;
    }
    if (choice == 1) {
        chat_recipient_mode = 5;
        send_from_menu();
        return nullptr;
    }
    if (choice >= 2 && choice - 2 < g_recipient_count) {
        panel->toggle_check(choice);
        // The mark is read back after the toggle, so chat_selected follows what the menu holds; a
        // missing item counts as not selected.
        const menu_item* item = panel->choosable_at(choice);
        chat_selected[g_recipient_slots[choice - 2]] = item && item->checked;
    }
    // The panel stays open, so that more players can be toggled before SEND.
    return panel;
}

// Like the menu above but for one player, and choosing a row sends at once. There is no SEND row,
// so choice 1 is entry 0.
menu_panel* chat_recipient_menu(menu_panel* panel, int choice) {
    if (!panel) {
        std::string text = "Select Player...";
        g_recipient_count = 0;
        for (int slot = 1; slot <= kClientsMax; ++slot) {
            const client_slot& c = client_table[slot];
            if (!c.in_use()) continue;
            text += "|" + slot_label(c);
            g_recipient_slots[g_recipient_count++] = slot;
        }
        menu_panel* p = menu_build(chat_recipient_menu, nullptr, text.c_str());
        p->center(false, false);
        return p;
    }
    if (choice >= 1 && choice <= g_recipient_count) {
        chat_single_recipient = g_recipient_slots[choice - 1];
        chat_recipient_mode = 4;
        send_from_menu();
        return nullptr;
    }
    return panel;
}

void install_chat_link() {
    chat_link.send = chat_send;
    chat_link.recipients_menu = chat_recipients_menu;
    chat_link.recipient_menu = chat_recipient_menu;
    chat_link.online_popup = mp_online_popup;
}
