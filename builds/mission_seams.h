// Installs the mission scripts: the mission file's loaders, the trigger
// walkers that the world model, movement, combat and the game tick report
// to, the latch words, and the mission phases of each world step.
#pragma once

void install_mission_seams();
