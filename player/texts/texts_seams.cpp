/*
 * Gives every hook a default that does nothing or answers "none", so callers can use the hooks
 * without a null test. The list below pairs each hook with its default for SEAM_TABLE.
 */
#include "player/texts/texts_seams.h"

#include "shell/seam_table.h"

namespace {
const char* no_owner(const dynamic*) { return nullptr; }
// A size of zero leaves the buffer alone, as even the terminator would not fit.
void empty_text(int, char* out, size_t size) {
    if (size) out[0] = '\0';
}
bool no_codes(int, int*, int*) { return false; }
int no_slot() { return -1; }
void no_rotation(int) {}
void no_bar(int, int, int, int, int, int, int, bool, bool, const char*, bool) {}
}  // namespace

#define TEXTS_SEAMS(X)                          \
    X(seam_mp_owner_label, no_owner)            \
    X(seam_mp_sender_race_caste, empty_text)    \
    X(seam_mp_sender_name, empty_text)          \
    X(seam_mp_sender_codes, no_codes)           \
    X(seam_mp_own_slot, no_slot)                \
    X(seam_crew_rotation, no_rotation)          \
    X(seam_hud_draw_bar, no_bar)

SEAM_TABLE(TEXTS_SEAMS, texts_seams_reset, texts_seams_missing)
