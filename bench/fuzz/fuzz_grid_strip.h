// A strip of the terrain's cell grid built through the game's own update: the
// grid is taken to stand built round a planet position, and a step of the
// viewer of a few cells from there builds only the columns and rows that come
// into view (256 cells each), as in flight. A site load builds all 65,536
// cells twice, which a fuzz target cannot pay per input.
#pragma once
#include "scene/terrain/clock_weather.h"
#include "scene/terrain/pte_state.h"
#include "scene/terrain/viewer.h"

namespace fuzz_support {

// The viewer at planet position (x, z), with the cells, site and world cell
// the viewer derives for it, and the grid taken to stand built round it:
// nothing is built (a re-centre without a current planet builds no cell),
// and the light is updated at the viewer's latitude as a rebuild does.
inline void stand_grid_at(double x, double z) {
    pte_state_t& s = pte_state;
    planet_def* const planet = s.current_planet;
    s.current_planet = nullptr;
    s.rebuild_request = 1;
    pte2SetViewer(x, 10.0, z);
    s.current_planet = planet;
    s.grid_last_a = s.viewer_cell_x;
    s.grid_last_b = s.viewer_cell_z;
    s.rebuild_request = 1;
    pte2UpdateLight();
    s.rebuild_request = s.rebuild_pending = 0;
}

// Steps the viewer `columns` cells along x and `rows` cells along z (each
// under 24): the grid builds |columns| columns and |rows| rows of 256 cells.
inline void step_viewer_cells(int columns, int rows) {
    const pte_state_t& s = pte_state;
    pte2SetViewer(s.origin_x + columns * double{kCellUnits}, s.viewer_y, s.origin_z + rows * double{kCellUnits});
}

}  // namespace fuzz_support
