// Craters: the profile files named by ptetypes.ini, the crater records of
// each planet, and the choice of those near enough to change the cells.
#pragma once

#include "scene/terrain/pte_records.h"

// Reads "<name>.pcr" into the slot (at most the slot's size); a missing file
// ends the program.
void pte2LoadCraterProfile(const char* name, int slot);
void pte2LoadCraterProfiles();
crater_record* pte2AddCraterRecord(planet_def* planet, double x, double z, int radius);
// The crater on the planet of exactly that name (any case); nothing when no
// planet has it.
void pte2AddCrater(const char* planet_name, double x, double z, int radius);
// The current planet's craters whose square reaches into the cell window.
void pte2SelectCraters();
