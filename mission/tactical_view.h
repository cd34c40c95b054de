// The tactical operations screen's view: the region it shows, none while the
// screen is closed. A region on view is updated every world step, so a
// dedicated server that opens the screen on its observed region keeps that
// region's craft moving with no player in it.
#pragma once

struct region;

extern region* tactical_region;

// Opens the screen on the region already on view, else on the player craft's;
// without either the screen stays closed.
void tacops_open();
// The screen closed and its view forgotten (the world's regions are going).
void tacops_init();
