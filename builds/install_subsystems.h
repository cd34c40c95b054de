// Installs, at program start, the shell's seams of every subsystem that is built.
#pragma once

// Everything the multiplayer programs install: the game's subsystems and the
// multiplayer (builds/multiplayer/).
void install_subsystems();
// The game's subsystems without any multiplayer part: what the
// single-player program installs.
void install_game_subsystems();
// The multiplayer's share: sessions, lobby, statistics, chat, the
// multiplayer screen and the multiplayer sides of the other subsystems.
void install_multiplayer();
// The game controller (the pad and its rumble motors), in the programs that
// support it (not the console build).
void install_game_controller();

// The graphics kernel: the device on the main window (the null device for a
// console server), its mode and quality settings. 0, or -1 after the fatal message.
int graphics_kernel_init(void* window, bool console);
// Its end: what the device's frames made on it, then the device itself
// (g_gfx), which is deleted. The shell reaches it as graphics_release.
void graphics_kernel_release();
// The texture the front end draws into (1024 x 768); -1 without a device.
int virtual_back_buffer();

// The front end: the start screen, the dispatcher and its screens, the options.
void install_front_end();

// The single-player program's own screens: the profile screen in place of
// the multiplayer programs' direct pilot creation.
void install_single_player();

// The in-game menus: the open chain as the shell and the multiplayer client see it.
void install_menus();
