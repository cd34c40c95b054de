// The check-item helpers of the tick-list menus.
#include "menus/menu_panel.h"

void menu_panel::toggle_check() {
    if (selected && selected->check_item()) selected->checked = !selected->checked;
}

void menu_panel::set_all_checks(bool value) {
    for (menu_item& item : items)
        if (item.choosable() && item.check_item()) item.checked = value;
}
