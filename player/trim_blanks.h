// Cuts the padding off fixed-width name fields (profiles, rosters, systems).
#pragma once

// From position backwards, every character of code 32 or below (bytes 128-255
// among them, characters being signed) becomes NUL, up to the first other
// character; its position, or -1 when everything down to position 0 went.
int trim_trailing_blanks(char* text, int position);
