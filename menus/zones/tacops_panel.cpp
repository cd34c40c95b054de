/*
 * Holds the tactical screen's shared panel state; the reset puts back the start values and also
 * clears the click latch.
 */
#include "menus/zones/tacops_panel.h"

int32_t tacops_panel_page = 0;
int32_t tacops_selected_slot = 0;
int32_t tacops_display_flags = 0;
int32_t tacops_click_mode = 0;
bool tacops_close_requested = false;

void tacops_panel_reset() {
    tacops_panel_page = 0;
    tacops_selected_slot = 0;
    tacops_display_flags = 0;
    tacops_click_latch = false;
    tacops_click_mode = 0;
    tacops_close_requested = false;
}
