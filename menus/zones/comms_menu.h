// The comms zone's menu and its documents submenu, as far as the parts they
// open are built: the COMMLINK screen, the documentation viewer and the
// galaxy map. The crew message settings behind "MENU_COMMLINK" open with the
// station menus.
#pragma once

class menu_panel;

menu_panel* menu_comms(menu_panel* panel, int choice);
menu_panel* menu_docs(menu_panel* panel, int choice);

void comms_menu_register();
