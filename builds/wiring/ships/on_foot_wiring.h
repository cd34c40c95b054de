// Persons on foot installed into the seams that wait for them: the person
// physics, postures and gaits, the gear and its animation, and the player's
// control on foot.
#pragma once

void install_on_foot();
