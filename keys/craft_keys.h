// The craft keys of the flight key loop and the hyperjump command.
#pragma once

// True when the code is a craft key (acted on); *end when it ends the frame's keys.
bool craft_key(int code, bool* end);
// The hyperjump command; true when it asked the planetfall question.
bool hyperjump_command();
