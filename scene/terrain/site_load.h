// Making a planet the terrain engine's current site: its definition and
// type, its height maps and ground tables, climate, viewer, clock and weather.
#pragma once
#include <cstdint>

// Loads the planet of that name (any case; the first planet when none has
// it). A missing site file ends the program. The load is the read, then the
// build when the read found a site.
void pte2LoadSite(const char* name, uint8_t load_mode);
// The load's reading: the planet's definition and type, its height maps and
// ground tables and the climate tables, held in the state; no cell is built
// and nothing is drawn from the random sequence. False when there is no site
// to build (no planets, or no types).
bool pte2ReadSite(const char* name, uint8_t load_mode);
// The load's building from what the read holds: the cell grid round the
// viewer at the planet's corner, then at its middle, the clock, the light and
// the weather.
void pte2BuildSite();
void pte2ReloadSite(const char* name, double x, double y, double z, uint8_t load_mode);
// Turns the planet of exactly that name (any case) into its destroyed form
// and reloads it in place when it is current.
void pte2DestroyPlanet(const char* name);
void pte2ReleaseSite();
// The ground texture records' height and feature tables.
void pte2LoadGroundTextures();
