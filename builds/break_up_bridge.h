// Combat's break-up seams on the models: a destroyed object's model breaks up
// with the region's gravity and the class's opacity, its clock advances with
// the debris-smoke allowance, its motion stops when the object is reused, and
// its base matrix returns to its prototype's.
#pragma once

void install_break_up_bridge();
