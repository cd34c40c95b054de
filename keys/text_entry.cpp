/*
 * Offers each key to the open modal menu, then to the text entry, then to the pending question,
 * and tells the caller whether it was taken. The text entry is a state machine held in
 * text_entry_state: chat runs from start through typing to the send-to menu, and orders run from
 * building a prompt to waiting for its key. A state that builds a menu does its work on the next
 * call, so route_text_key must keep being called with code 0 when no key came. The chat line, the
 * recipient mode and the scroll flag are shared between these steps and last from one call to the
 * next.
 */
#include "keys/text_entry.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

#include "ai/ai.h"
#include "ai/cargo_tally.h"
#include "audio/game_sound.h"
#include "audio/music.h"
#include "display/hud/hud_conventions.h"
#include "display/hud/instruments/hud_state.h"
#include "display/targeting/target_selection.h"
#include "display/view_keys.h"
#include "scene/view_state.h"
#include "menus/docs_viewer.h"
#include "menus/menu_functions.h"
#include "menus/menu_panel.h"
#include "menus/orders/orders_seams.h"
#include "motion/transit/relocation.h"
#include "motion/transit/transit_dock.h"
#include "motion/transit/transit_launch.h"
#include "motion/transit/region_move.h"
#include "motion/transit/transit_sequences.h"
#include "motion/transit/transit_seams.h"
#include "platform/window.h"
#include "player/player_state.h"
#include "player/save/profile_save.h"
#include "player/texts/chat_log.h"
#include "player/texts/crew_speech.h"
#include "player/texts/info_texts.h"
#include "player/texts/object_labels.h"
#include "shell/debug_log.h"
#include "shell/input/key_queue.h"
#include "keys/craft_systems.h"
#include "keys/key_codes.h"
#include "keys/keys_common.h"
#include "shell/message_pump.h"
#include "shell/run_mode.h"
#include "shell/session_loop.h"
#include "shell/window_proc.h"
#include "behaviours/orders/orders.h"
#include "behaviours/travel/going_home.h"
#include "world/player_ship.h"
#include "world/regions/region.h"

std::string chat_line = "_";
bool chat_line_full = false;
int chat_recipient_mode = 0;
int chat_previous_mode = 0;
std::string chat_previous_text;
int chat_single_recipient = 0;
bool chat_selected[33] = {};
menu_panel* modal_menu = nullptr;
chat_link_t chat_link;

namespace {

// Set once the log is scrolled during an entry, so that the Escape that ends the entry does not
// also toggle the log.
bool g_log_scrolled = false;
int g_pause_counter = 0;
// Whether a mouse button was down on the previous call of players_list, kept to detect its
// release.
bool g_buttons_were_down = false;

// Values of text_entry_state. SendTo and Orders build a prompt and move on within one call, while
// the typing and waiting states stay until input arrives. A value not listed here falls back to
// idle in text_entry_key.
constexpr int kStateIdle = 0, kStateChatStart = 1, kStateTyping = 2, kStateSendTo = 3, kStateSendToWait = 4,
              kStateSingle = 5, kStateMultiple = 6, kStatePlayers = 10, kStateOrders = 11,
              kStateOrdersWait = 12, kStateCannotOrder = 13;

// Works on a copy and strips a single mark, so a typed underscore survives: "A__" gives "A_".
std::string typed_text() {
    std::string t = chat_line;
    if (!t.empty() && t.back() == '_') t.pop_back();
    return t;
}

// The pointer is dropped together with the menus, so that route_text_key does not offer keys to a
// closed panel.
void close_menus() {
    menus_close_all();
    modal_menu = nullptr;
}

// A panel from items laid out at the mouse and centred on the screen.
menu_panel* centred_panel(int style, const std::vector<std::pair<int, std::string>>& items) {
    auto* panel = new menu_panel(style);
    for (const auto& [kind, text] : items) panel->add_item(kind, text.c_str(), 0, true);
    // Only choices are numbered; titles and separators are skipped. In the orders prompt ESC is
    // therefore 1, F1 is 2, F2 is 3 and F3 is 4, and orders_prompt relies on these numbers.
    int number = 0;
    for (menu_item& item : panel->items)
        if (item.kind == menu_item_choice) item.number = ++number;
    panel->layout(mouse_x, mouse_y, 100000);
    panel->center(false, false);
    return panel;
}

// Builds the panel anew after an edit, since its laid-out width decides whether the line can still
// grow.
void show_entry_panel() {
    close_menus();
    chat_line_full = false;
    menu_panel* p = centred_panel(kMenuStyleMessageBox, {{menu_item_title, "ENTER MESSAGE. ENTER:SEND ESC:TOGGLE LOG DISPLAY"},
                                                        {menu_item_choice, chat_line}});
    int width = 0, height = 0;
    platform::window_client_size(&width, &height);
    // In a window 1600 wide the limit is 1600 - 100 = 1500, so a panel of 1501 marks the line as
    // full and chat_edit_key inserts nothing more.
    if (p->right - p->left > width - width / 16) chat_line_full = true;
}

const char* region_label(const region* r) { return r ? hud_trim_name(r->display_name) : ""; }

void show_send_to() {
    close_menus();
    // Before the first send there is no previous recipient. Mode 1 is stored so that Enter has a
    // nonzero mode to reuse.
    if (chat_previous_mode == 0) {
        chat_previous_text = "ALL";
        chat_previous_mode = 1;
    }
    std::string text = "Send To...|";
    char line[200];
    if (chat_previous_mode == 5) text += "(Enter) \tPrevious Recipient Set";
    else {
        // The recipient and region names go through menu_safe_name because '|', tab and '@' have a
        // meaning inside the menu text. Anything past the buffer is cut off by snprintf.
        std::snprintf(line, sizeof line, "(Enter) \tPrevious Recipient (%s)", menu_safe_name(chat_previous_text.c_str()).c_str());
        text += line;
    }
    text += "|ESC: \tCancel|(A)\tAll Players";
    // Without a craft of his own the player gets the region he is viewing.
    const region* r = player_craft ? player_craft->region : viewed_region;
    if (local_player && player_craft) {
        std::snprintf(line, sizeof line, "|(T)\t%s / %s Team", race_name(player_craft->race), caste_name(player_craft->caste));
        text += line;
    }
    std::snprintf(line, sizeof line, "|(R)\tAll players in %s", menu_safe_name(region_label(r)).c_str());
    text += line;
    text += "|(P)\tSingle Player @|(M)\tMultiple Players @";
    menu_panel* p = menu_build(nullptr, nullptr, text.c_str(), false, kMenuStyleGame);
    p->center(false, false);
}

}  // namespace

std::string menu_safe_name(const char* name) {
    std::string out;
    // Null is read as an empty name. Marks are dropped, not replaced, so "A|B*" becomes "AB".
    for (const char* c = name ? name : ""; *c; ++c)
        if (*c != '|' && *c != '~' && *c != '*' && *c != '@' && *c != '\t') out += *c;
    return out;
}

// Each pass cuts at least 54 characters, of which at most 3 are the "..." put in front, so the
// rest shrinks and the loop ends. A text of 100 characters without blanks goes out as 72
// characters plus "...", then "..." plus the remaining 28. Empty text gives no pieces.
std::vector<std::string> chat_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::string rest = text;
    bool first = true;
    while (!rest.empty()) {
        std::string piece = first ? rest : "..." + rest;
        first = false;
        if (piece.size() < 73) {
            pieces.push_back(piece);
            break;
        }
        size_t cut = 72;  // cut after position 71 when no blank is found
        // Looks backwards for the last blank between positions 72 and 53. A blank at 60 gives a
        // cut of 61. Position 72 exists because shorter pieces have already left the loop.
        for (size_t i = 72; i >= 53; --i)
            if (piece[i] == ' ') {
                cut = i + 1;  // the blank ends this piece
                break;
            }
        rest = piece.substr(cut);
        pieces.push_back(piece.substr(0, cut) + "...");
    }
    return pieces;
}

int chat_edit_key(int ch, bool reset, int code) {
    if (reset) {
        chat_line = "_";
        return 0;
    }
    if (ch == 0 && code == 0) return 0;
    switch (code) {
        case keys::kEsc: return 2;
        case keys::kBack:
            // The character before the cursor mark sits at size - 2. A line holding only the mark
            // is left alone.
            if (chat_line.size() > 1) chat_line.erase(chat_line.size() - 2, 1);
            return 0;
        case keys::kReturn: return 1;
        case keys::kCaps:
        case keys::kHome: return 3;
        case keys::kUp: return 4;
        case keys::kPageUp: return 5;
        case keys::kEnd: return 6;
        case keys::kDown: return 7;
        case keys::kPageDown: return 8;
        case keys::kDelete: return debug_log ? 9 : 0;
        default: break;
    }
    const int length = static_cast<int>(typed_text().size());
    // The range test has to come first, because isgraph and isspace are defined only for unsigned
    // char values and EOF.
    if (ch > 0 && ch < 256 && length < kChatLineMax && (std::isgraph(ch) || std::isspace(ch))) {
        if (chat_line_full) {
            if (!chat_line.empty() && chat_line.back() == '_') chat_line.pop_back();
        } else {
            // Inserts in front of the cursor mark: "AB_" with C becomes "ABC_".
            chat_line.insert(chat_line.size() - 1, 1, static_cast<char>(ch));
        }
    }
    return 0;
}

namespace {

void typing(int code, int ch) {
    // Without input there is nothing to redraw. The first call after a chat start still passes,
    // because the state is not yet typing, and so the panel appears before any key is pressed.
    if (text_entry_state == kStateTyping && code == 0 && ch == 0) return;
    text_entry_state = kStateTyping;
    const int r = chat_edit_key(ch, false, code);
    if (r == 0) {
        show_entry_panel();
    } else if (r == 1) {
        close_menus();
        if (!typed_text().empty()) text_entry_state = kStateSendTo;
        g_log_scrolled = false;
    } else if (r == 2) {
        // Escape switches the log display only if the log was not scrolled during this entry.
        if (!g_log_scrolled) chat_log_on = !chat_log_on;
        // The priority list is hidden whenever the log is shown.
        if (chat_log_on) priority_list_shown = 0;
        close_menus();
        text_entry_state = kStateIdle;
        g_log_scrolled = false;
    } else {
        g_log_scrolled = true;
        chat_log_on = 1;
        priority_list_shown = 0;
        // Results 3 to 9 of chat_edit_key become scroll commands 0 to 6.
        chat_log_scroll(r - 3);
    }
}

void send_to_choice(int code) {
    if (code == 0) return;
    int scan = code % 100;
    // The team line is not offered without a local player, so T then means all players.
    if (!local_player && scan == keys::kT) scan = keys::kA;
    int mode = 0;
    if (scan == keys::kR) mode = 2;
    else if (scan == keys::kT) mode = 3;
    else if (scan == keys::kA) mode = 1;
    else if (scan == keys::kReturn) mode = chat_previous_mode;
    if (mode != 0) {
        // Must be set before send(), which takes no arguments and so cannot be handed the mode.
        chat_recipient_mode = mode;
        if (chat_link.send) chat_link.send();
        close_menus();
        text_entry_state = kStateIdle;
    } else if (scan == keys::kP) {
        // The recipient menu opens on the next call of text_entry_key, which closes this panel
        // first.
        text_entry_state = kStateSingle;
    } else if (scan == keys::kM) {
        text_entry_state = kStateMultiple;
    } else {
        // Any other key cancels, Escape included.
        close_menus();
        text_entry_state = kStateIdle;
    }
}

std::string target_label(const dynamic* d) { return d ? menu_safe_name(dyn_label(d)) : "N/A"; }

void orders_prompt() {
    dynamic* target = player_craft ? player_craft->target : nullptr;
    if (!target) {
        text_entry_state = kStateIdle;
        return;
    }
    close_menus();
    std::vector<std::pair<int, std::string>> items;
    // Only a full object that accepts orders gets the order list. Others get a short panel where
    // the target can still be changed.
    if (!keys::is_full(target) || !seam_accepts_orders(target)) {
        items = {{menu_item_title, "CANNOT ISSUE ORDERS TO " + target_label(target)},
                 {menu_item_separator, ""},
                 {menu_item_choice, "ESC: \tCANCEL"},
                 {menu_item_choice, "< >\tCYCLE TARGETS"}};
        centred_panel(kMenuStyleGame, items);
        text_entry_state = kStateCannotOrder;
        return;
    }
    const dynamic* designated = player_craft->designated_target;
    const std::string other = target_label(designated);
    items = {{menu_item_title, "ORDERS TO " + target_label(target)},
             {menu_item_separator, ""},
             {menu_item_choice, "ESC: \tCANCEL"},
             {menu_item_choice, " F1 \tDEFEND/ESCORT ME"},
             {menu_item_choice, " F2 \tDEFEND/ESCORT " + other},
             {menu_item_choice, " F3 \tENGAGE/ATTACK " + other},
             {menu_item_choice, " F4 \tS.A.D. PROFILE"},
             {menu_item_choice, " F5 \tS.E.A.D. PROFILE"},
             {menu_item_choice, " F6 \tC.A.P. PROFILE"},
             {menu_item_choice, " F7 \tHALT"},
             {menu_item_choice, " F8 \tRETURN TO BASE"},
             {menu_item_choice, " F9\tRESUME WAYPOINTS"},
             {menu_item_choice, "< >\tCYCLE TARGETS"}};
    menu_panel* p = centred_panel(kMenuStyleGame, items);
    // F2 and F3 need a designated target, and these are choices 3 and 4 because the numbering
    // starts at ESC.
    if (!designated)
        for (menu_item& item : p->items)
            if (item.number == 3 || item.number == 4) item.kind = menu_item_title;  // shown, not choosable
    text_entry_state = kStateOrdersWait;
}

// Changes the target and returns to the orders state, so the next call builds the prompt for the
// new target.
void cycle_and_reopen(int scan) {
    radar_cycle_target(scan == keys::kComma ? kCyclePrevious : kCycleNext);
    close_menus();
    text_entry_state = kStateOrders;
}

// The code is compared whole, unlike in send_to_choice, so a modifier that adds hundreds makes it
// a different key. A key that is neither a function key nor a target cycling key closes the prompt
// without an order.
void order_key(int code) {
    if (code == 0) return;
    if (code == keys::kComma || code == keys::kPeriod) {
        cycle_and_reopen(code);
        return;
    }
    const bool f_key = (code >= keys::kF1 && code <= keys::kF10) || code == keys::kF11 || code == keys::kF12;
    if (!f_key) {
        close_menus();
        text_entry_state = kStateIdle;
        return;
    }
    dynamic* t = player_craft ? player_craft->target : nullptr;
    dynamic* designated = player_craft ? player_craft->designated_target : nullptr;
    // The target is read and tested again, since it may have changed after the prompt was built.
    // F10 to F12 give no order but still close the prompt.
    if (keys::is_full(t)) {
        switch (code) {
            case keys::kF1:
                refer(t, t->order_target, nullptr);
                t->ai_tactic = 0;
                t->set_target(player_craft);
                dynamic_set_escort(t, player_craft);
                break;
            case keys::kF1 + 1:
                if (designated) dynamic_set_escort(t, designated);
                break;
            case keys::kF1 + 2:
                if (designated) order_strike(t, designated);
                break;
            case keys::kF4: order_sad(t, -1, -1); break;
            case keys::kF4 + 1: t->order_sead(-1, -1); break;
            case keys::kF6: t->order_cap(-1, -1); break;
            case keys::kF7: dynamic_halt(t); break;
            case keys::kF8: dynamic_go_home(t); break;
            case keys::kF9: follow_waypoints(t); break;
            default: break;
        }
    }
    close_menus();
    text_entry_state = kStateIdle;
    key_state.suppress_commands = true;
}

void cannot_order_key(int code) {
    if (code == 0) return;
    // Keys other than Escape, comma and period leave this panel open.
    if (code == keys::kEsc) {
        close_menus();
        text_entry_state = kStateIdle;
    } else if (code == keys::kComma || code == keys::kPeriod) {
        cycle_and_reopen(code);
    }
}

void players_list(int code) {
    if (chat_link.online_popup) chat_link.online_popup();
    const bool down = mouse_buttons != 0;
    // Acts on the release: the button was down on the last call and is up now. Holding it keeps
    // the list open.
    if (!down && g_buttons_were_down) {
        key_state.list_click = true;
        text_entry_state = kStateIdle;
    } else if (code != 0) {
        text_entry_state = kStateIdle;
    }
    g_buttons_were_down = down;
}

}  // namespace

void text_entry_key(int code, int ch) {
    switch (text_entry_state) {
        case kStateChatStart:
            chat_line_full = false;
            chat_edit_key(0, true, 0);
            close_menus();
            g_log_scrolled = false;
            // Goes straight on to typing with the same input, so the panel is drawn in this call.
            typing(code, ch);
            return;
        case kStateTyping: typing(code, ch); return;
        case kStateSendTo:
            show_send_to();
            text_entry_state = kStateSendToWait;
            return;
        case kStateSendToWait: send_to_choice(code); return;
        case kStateSingle:
        case kStateMultiple:
            close_menus();
            // With no menu function in chat_link nothing opens and the entry simply ends. The
            // state is read here before it is set to idle below.
            if (auto menu = text_entry_state == kStateSingle ? chat_link.recipient_menu : chat_link.recipients_menu)
                modal_menu = menu_open_root(menu);
            text_entry_state = kStateIdle;
            return;
        case kStatePlayers: players_list(code); return;
        case kStateOrders: orders_prompt(); return;
        case kStateOrdersWait: order_key(code); return;
        case kStateCannotOrder: cannot_order_key(code); return;
        case kStateIdle:
            if (pending_question != 0) question_key(code);
            return;
        default: text_entry_state = kStateIdle; return;
    }
}

bool route_text_key(int code, int ch) {
    // A panel that is no longer the root menu has been closed or replaced, so the pointer is
    // dropped before it is used.
    if (modal_menu && modal_menu != menu_root) modal_menu = nullptr;
    bool taken = false, used = false;
    if (modal_menu) {
        // The menu is never offered code 0, and a key it refuses counts as not taken.
        taken = used = code != 0 && modal_menu->key(code);
    } else if (text_entry_state != 0) {
        text_entry_key(code, ch);
        taken = used = true;
    } else if (pending_question != 0) {
        // A question keeps every key from the commands, but a held flight
        // key it does not read still flies.
        used = question_key(code);
        taken = true;
    }
    // The key that answered (A for all players, a letter that closed the
    // orders prompt, Y to a question) is still down in the next frames: it
    // must not fly.
    if (used && code != 0) scan_code_take(code % 100);
    // Applies to every key taken, even one the question left unread. stale_prompt_repeat later
    // tests against this hold.
    if (taken && code != 0) key_hold_for_prompt();
    return taken;
}

bool stale_prompt_repeat(int code) { return code != 0 && key_repeats_prompt_hold(); }

// Only requests the state; the chat or the list starts on the next text_entry_key. Other modes
// change nothing.
void set_text_entry_mode(int mode) {
    if (mode == 0) text_entry_state = kStateChatStart;
    else if (mode == 1) text_entry_state = kStatePlayers;
}

// Leaves text_entry_state and the functions in chat_link as they are.
void text_entry_reset() {
    chat_line = "_";
    chat_line_full = false;
    chat_log_on = 0;
    chat_recipient_mode = chat_previous_mode = 0;
    chat_previous_text.clear();
    chat_single_recipient = 0;
    for (bool& b : chat_selected) b = false;
    modal_menu = nullptr;
    g_log_scrolled = false;
    g_pause_counter = 0;
    g_buttons_were_down = false;
}
