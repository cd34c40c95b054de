#pragma once

// Space scenery: the star field and the sun at start-up, world saves and
// jumps; the planet meshes and their texture cache; the sky box, stars and
// planets in the frame's world drawing and its 3D pass.
void install_space_scenery();
