// The menu background: the last game screen, blurred and faded, with the
// front end's picture added over it ("menu.fx", techniques "MainMenuBlur"
// and "MenuAdditive").
#pragma once

// The effect and its four-vertex strip; from start-up to shut-down.
void fe_menu_fx_init();
void fe_menu_fx_free();
// Captures the current screen as the background; the fade starts again.
void fe_create_screen_target();
// One front-end frame over the blurred game screen.
void fe_menu_blur_draw(int front_end_texture);

// The parameter values of the frame at t seconds after the fade started.
struct menu_fx_params {
    float fade;
    float res[4];
    float resfe[4];
    float timer;
};
menu_fx_params menu_fx_parameters(float seconds, int screen_width, int screen_height);
// The screen target's texture id; -1 none.
int fe_screen_target();
// The effect text we ship as "menu.fx".
const char* menu_fx_source();
