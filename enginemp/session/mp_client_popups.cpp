/*
 * Keeps track of whether a pop-up is open and of which kind, and leaves the showing to the menu
 * functions in mp_seams. Because the state is held here, the connection code can open, pump and
 * close a pop-up even when no menus are installed.
 */
#include "enginemp/session/mp_client_popups.h"

#include <string>

#include "enginemp/seams.h"
#include "shell/debug_log.h"

namespace {

bool g_open = false;
mp_popup_kind g_kind = mp_popup_kind::status;
std::string g_last_logged;

// The text once in the debug log, while nothing can show it.
void log_once(const char* text) {
    // Waiting loops repeat their message on each pass; only a text that differs from the last one
    // is logged.
    if (g_last_logged == text) return;
    g_last_logged = text;
    debug_log_printf("%s\n", text);
}

void opened(mp_popup_kind kind) {
    g_open = true;
    g_kind = kind;
}

}  // namespace

bool mp_popup_is_open() { return g_open; }

void mp_popup_open(const char* name, mp_popup_kind kind) {
    opened(kind);
    if (mp_seams.popup_open)
        mp_seams.popup_open(name);
    else
        log_once(name);
}

void mp_popup_message(const char* text, mp_popup_kind kind) {
    opened(kind);
    if (mp_seams.popup_message)
        mp_seams.popup_message(text);
    else
        log_once(text);
}

void mp_popup_prompt(const char* title, const char* line) {
    opened(mp_popup_kind::status);
    if (mp_seams.popup_prompt) mp_seams.popup_prompt(title, line);
    else log_once(title);
}

bool mp_popup_pump() {
    if (!g_open) return false;
    // Without a menu pump a status pop-up stays until its owner closes it, while an answer one
    // closes on this pass.
    const bool still_open = mp_seams.menu_pump ? mp_seams.menu_pump() : g_kind == mp_popup_kind::status;
    if (!still_open) mp_popup_close();
    return still_open;
}

void mp_popup_close() {
    g_open = false;
    g_last_logged.clear();
}

void mp_menus_close_all() {
    if (mp_seams.menus_close_all) mp_seams.menus_close_all();
    mp_popup_close();
}
