// Installs the order menus' shared state into the world: the recent-object
// lists forget objects that leave play, and a world reset empties them with
// the pending order.
#pragma once

void install_menu_orders();
