// Installs the world model's model seams on the models subsystem: node trees,
// model instances by name, instance lists and model-built groups.
#pragma once

void install_world_model_bridge();
