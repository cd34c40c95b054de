// The terrain's per-frame draw operations and the texture-stage presets each
// terrain layer selects before it draws.
#pragma once

void pte2SetRenderStates(int preset);
// The preset applied last (the batches' program reads it).
int pte2CurrentPreset();
// Pass 0: batches on the water bed, then the water-bed detail patches;
// 1 ground textures; 2 transition layers; 3 the detail patches.
void pte2DrawTerrain(int pass);
void pte2DrawBatches(int pass);
// The site has water and the renderer draws it.
bool pte2WaterPassDrawn();
void pte2DrawWaterPass(bool depth_only = false);
void pte2DrawCloudPass();
