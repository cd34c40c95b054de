/*
 * Blanks out the tail of a character buffer in place, walking backwards.
 */
#include "player/trim_blanks.h"

int trim_trailing_blanks(char* text, int position) {
    for (; position >= 0; --position) {
        if (static_cast<signed char>(text[position]) > 32) return position;
        text[position] = '\0';
    }
    return -1;
}
