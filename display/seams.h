// What the display needs of subsystems built after it (the player record,
// the menus). Each hook is installed by its owner at start-up; an empty hook
// means the service is not there and the display does without it.
#pragma once

struct DisplaySeams {
    // Hooks join here as the display's Parts need them; each one is also
    // named in display_seams_missing.
};

// The one set of hooks of the process.
DisplaySeams& display_seams();

// Names of the hooks still empty, in declaration order.
const char* const* display_seams_missing(int* count);
