/*
 * Hands the listed in-game menu functions to menu_register under their own names.
 */
#include "menus/ingame/ingame_menus.h"

#include "menus/menu_functions.h"

void register_ingame_menus() {
#define INGAME_MENU_REGISTER(name) menu_register(#name, name);
    INGAME_MENUS(INGAME_MENU_REGISTER)
#undef INGAME_MENU_REGISTER
}
