// pteObjects.ini (object types by model name), pteScene.ini (scene
// templates), and the placement of a planet's scenes: as object placements
// for the game, or stamped into the cell grid as ground textures and pads.
#pragma once

#include "scene/terrain/ini_tokenizer.h"
#include "scene/terrain/pte_records.h"

// Read the file, replacing the list; a missing file ends the program.
void pte2LoadObjects();
void pte2LoadScenes();
// The same from the files' text.
void pte2ReadObjects(pte_text& in);
void pte2ReadScenes(pte_text& in);
void pte2FreeObjects();
void pte2FreeScenes();

// The object type with exactly that name; the first type when none has it.
pte_object_type* pte2FindObjectType(const char* name);
scene_template* pte2FindSceneTemplate(const char* name);
// Appends a template with bounds of +-100 and no objects.
scene_template* pte2AddSceneTemplate(const char* name);
int pte2NextTemplateId();
scene_object* pte2SceneObjectAt(scene_template* t, int n);
int pte2SceneObjectCount(const scene_template* t);
mzone_record* pte2FindMzoneById(planet_def* planet, int id);
int pte2SceneCount(const mzone_record* m);
scene_record* pte2FindScene(mzone_record* m, int id);

// Mode 0: fills the placement list with the scene objects in the square of
// the radius round (x, z) and answers their number, or -1 when none was
// found. Mode 1: stamps the scenes near (x, z) into the cell grid.
int pte2PlaceObjects(int planet_index, double x, double z, float radius, int mode);
