// What the display needs of subsystems built after it (the player record,
// the menus). Each hook is installed by its owner at start-up; an empty hook
// means the service is not there and the display does without it.
#pragma once

struct dynamic;

struct DisplaySeams {
    // The player's scan of an object, 0-100 (`dyn_scan_percent`). Empty:
    // an object the sensors know completely counts 100, any other 0.
    int (*scan_percent)(dynamic* d) = nullptr;
};

// The one set of hooks of the process.
DisplaySeams& display_seams();

// Names of the hooks still empty, in declaration order.
const char* const* display_seams_missing(int* count);
