// Installs, at program start, the shell's seams of every subsystem that is built.
#pragma once

void install_subsystems();

// The graphics kernel: the device on the main window (the null device for a
// console server), its mode and quality settings. 0, or -1 after the fatal message.
int graphics_kernel_init(void* window, bool console);
