// Objects driven by another machine are drawn from their network snapshots:
// the receiver records each motion report of a peer here, and
// `dynamic::display_position` moves the object's display record toward the
// latest one. The three records: display, latest report, the report before.
#pragma once
#include <cstdint>

#include "engine/gfx/math/placement.h"
#include "engine/gfx/math/vec3d.h"

struct dynamic;

inline constexpr int kSnapshotDisplay = 0;
inline constexpr int kSnapshotLatest = 1;
inline constexpr int kSnapshotPrevious = 2;

// Takes a peer's report (session time in ms, position, velocity, axes) as the
// latest snapshot and starts the display record's turn toward it. A report
// with a position or velocity that is not a finite number is ignored (false).
bool remote_snapshot_take(dynamic& d, int32_t time, const vec3d& position, const vec3d& velocity, const placement& at);
