// Movement's collision seams on the models: a swept segment against a
// model's node tree, and the bounds of a model.
#pragma once

void install_collision_model_bridge();
