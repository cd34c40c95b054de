// The flame of a person's jet pack: trails on the contrail tags of the
// model's nodes whose names begin "jetpack".
#pragma once

struct dynamic;

// Starts them; false when the model has no such tag (or no model).
bool jetpack_flame_start(dynamic* d);
// Lets them fade.
void jetpack_flame_stop(dynamic* d);
