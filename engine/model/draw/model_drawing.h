// Installs the model drawing's own steps into the model seams: the anomaly
// visuals of anomaly copies, the tree handles' release and the tick counter
// of free-running tag billboards.
#pragma once

void install_model_drawing_steps();
