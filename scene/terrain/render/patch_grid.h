// The patch grid round the viewer: (2n + 1)^2 shared vertices with n = the
// view radius + 1, one quad per 800-unit cell, rebuilt when the viewer enters
// another cell or a rebuild is asked for, and regrouped into one batch per
// base texture and one per transition texture in one vertex and one index
// buffer.
#pragma once

// The view radius of a "TerrainVisibility" setting (12 for an unknown text).
int pte2ViewRadiusFromSetting(const char* text, int current);

void pte2UpdateTerrain(bool place_near_objects);
void pte2BuildBatches();
void pte2CreateTerrainBuffers();
void pte2ReleaseTerrainBuffers();
