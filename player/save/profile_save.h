// The full profile save: the running game into one labelled save of the
// current pilot profile, "player<profile>.sg<slot>" in the save directory.
#pragma once
#include <cstddef>
#include <cstdint>

// The label's trailing blanks up to position 25 are cut in the caller's
// text too. A file that cannot be written logs "Error saving profile" and
// leaves the old save of that slot as it was.
void profile_full_save(int16_t slot, char* label);

// The quick save's time text: the prefix, a blank and, on a planet surface,
// the local time at the flown craft ("--- : ---" outside the planet's day
// clock), elsewhere the game date and time. Cut to fit `size`.
void format_nav_time_text(char* out, size_t size, const char* prefix);
