// The terrain's texture toolkit: loads, binds and frees, the mean colour of a
// texture rectangle, image uploads in the engine's pixel formats (with or
// without the window shift that puts the viewer's cell on texel (128, 128)),
// and the site's ground, transition, water and window textures.
#pragma once
#include <cstdint>

int pte2LoadTexture(const char* name, int format, int flags);
int pte2LoadTextureAuto(const char* name, int flags);
void pte2BindTexture(int texture, int stage);
int pte2FreeTexture(int texture);
// 0x00RRGGBB mean of the rectangle; mid grey for a format the engine does not read.
int pte2AverageColour(int texture, int x, int y, int width, int height);
void pte2UploadImage(int texture, const uint32_t* pixels);
void pte2UploadWindowImage(int texture, const uint32_t* pixels);

// The current planet's textures, loaded once per site (and again after a
// destroyed planet's reload); released with the site or at shut-down.
void pte2LoadSiteTextures();
void pte2ReleaseTerrainTextures();
