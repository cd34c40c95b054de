// ptetypes.ini (engine-wide lists and planet types) and ptedefs.ini (the
// planets with their regions, MZONEs and scenes), read once at engine start.
#pragma once

#include "scene/terrain/ini_tokenizer.h"
#include "scene/terrain/pte_records.h"

// Reads ptetypes.ini then ptedefs.ini, replacing every table; no planet is
// current afterwards. A missing file ends the program.
void pte2LoadPlanetTypes();
// The same from the two files' text.
void pte2ReadPlanetTypes(pte_text& types, pte_text& defs);
void pte2FreePlanetTypes();
void pte2FreePlanetDefs();

// The first type whose name the upper-cased text contains; the first type
// when none does; null when there are no types.
planet_type* pte2FindPlanetType(const char* name);
// The first planet whose name the text contains (case matters); the first
// planet when none does; null when there are none.
planet_def* pte2FindPlanetDef(const char* name);
// The planet with exactly this name, compared without regard to case; null
// when none has it.
planet_def* pte2FindPlanetDefNamed(const char* name);
