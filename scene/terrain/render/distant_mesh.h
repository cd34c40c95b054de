// The distant map mesh: 33 x 33 vertices, one every 8 cells, over the whole
// 256 x 256-cell window, 100 units below the ground it shows, drawn under the
// patch grid so that the land beyond it is not empty.
#pragma once

struct distant_mesh_t {
    bool mesh_built = false;
    int vertex_buffer = -1, index_buffer = -1;
};
extern distant_mesh_t distant_mesh;

int pte2InitDistantMesh();
void pte2CreateDistantMesh();
void pte2RefreshDistantMesh();
void pte2DrawDistantTerrain();
void pte2DrawDistantPass();
void pte2ReleaseDistantMesh();
