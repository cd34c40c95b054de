#include "shell/input/flight_modes.h"

flight_modes_t flight_modes;
