// The sky box of the region being viewed: one box made from the region's
// sky image base name, kept while the viewed regions share a sky key, drawn
// first each frame in space in a viewport of its own without depth. Its face
// colours come from "skybox.ini" (read once, found by the sky's name: the
// base name after its last backslash). A region's first further text in
// "connect.dat" is its sky key, its second the sky box's image base name.
#pragma once

struct placement;
struct region;
class kvSkyBox;

extern kvSkyBox* current_sky_box;
extern region* current_sky_region;

inline constexpr int kSkyViewport = 3;

// Per frame in space: makes or keeps the region's box and draws it.
void skybox_update(const placement& view, region* r);
// The surface drawing and the shut-down drop the box; the next frame in
// space makes a new one.
void skybox_delete();
bool skybox_exists();
const char* region_sky_key(const region* r);
const char* region_sky_image(const region* r);
// The sky's name in "skybox.ini": the base name after its last '\'.
const char* sky_name_of(const char* base_name);
