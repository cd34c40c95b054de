// Combat's break-up seams on the models: a destroyed object's model breaks up
// with the region's gravity and the class's opacity, its clock advances with
// the debris-smoke allowance, and its motion stops when the object is reused.
#pragma once

void install_break_up_bridge();
