// Installs the motion of craft through hyperspace jumps into the physics
// step, with the model's entropy effect for the dissolve and the reappearance.
#pragma once

void install_hyperspace_motion();
