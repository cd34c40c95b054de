// The pop-ups of a client's connection and lives, shown through the menus'
// seams. Without the menus a pop-up's text goes to the debug log once, and
// one that waits for an answer (OK) closes at once: nobody could give it.
#pragma once

enum class mp_popup_kind { status, answer };

bool mp_popup_is_open();
// One of the menus' named pop-ups ("MP_CLIENT_CONNECTING", ...).
void mp_popup_open(const char* name, mp_popup_kind kind);
// A built one-line message panel; a status one replaces the open pop-up.
void mp_popup_message(const char* text, mp_popup_kind kind = mp_popup_kind::status);
// The password prompt: its title and the line typed so far.
void mp_popup_prompt(const char* title, const char* line);
// One pass of the menu pump over the open pop-up; false once it has closed
// (it is then deleted).
bool mp_popup_pump();
// Deletes the open pop-up.
void mp_popup_close();
// Closes every menu, the open pop-up with them.
void mp_menus_close_all();
