// The pilot creation screen: a name and the cascading lists of race, caste,
// career, start region, base, craft class, craft type and loadout, with a
// preview of the career or the craft and its loadout.
#pragma once

struct HotZone;

// The creation dialog over the page "srs3.bmp"; on confirmation the player
// object is replaced by the new pilot. 1 when a pilot was made, the
// dialog's negative result when cancelled (no player object then).
int profile_menu_screen();
// The dialog itself: 1 confirmed, -1 cancelled. Loads the catalogue on first
// use; a catalogue that cannot be read ends the program (exit code -1).
int pilot_creation_screen();
// The dialog's buttons, font, loadout labels and game data: loaded (true)
// before pilot_creation_screen runs, freed (false) after.
void pilot_dialog_resources(bool load);
// Rebuilds the lists below a row (-1 all) and redraws the preview.
void pilot_field_changed(int row);
int pilot_field_click(HotZone zone);
void pilot_fields_draw();
// Set while the dialog is open.
bool pilot_dialog_open();
// What the profile ids open in the multiplayer program: the creation screen
// at once (a client whose configuration keeps a pilot joins with it). The
// next screen id of the new pilot; 0 and back to the start screen when
// cancelled.
int pilot_screen_for_profiles(int new_pilot);

// The preview's gear page (mode 1) where a program has one (the
// single-player program); without it the mode shows the empty preview.
extern void (*pilot_preview_gear_page)();
