// Making a planet the terrain engine's current site: its definition and
// type, its height maps and ground tables, climate, viewer, clock and weather.
#pragma once
#include <cstdint>

// Loads the planet of that name (any case; the first planet when none has
// it). A missing site file ends the program.
void pte2LoadSite(const char* name, uint8_t load_mode);
void pte2ReloadSite(const char* name, double x, double y, double z, uint8_t load_mode);
// Turns the planet of exactly that name (any case) into its destroyed form
// and reloads it in place when it is current.
void pte2DestroyPlanet(const char* name);
void pte2ReleaseSite();
// The ground texture records' height and feature tables.
void pte2LoadGroundTextures();
