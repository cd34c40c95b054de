// The hooks start empty; their owners install them.
#include "display/seams.h"

DisplaySeams& display_seams() {
    static DisplaySeams seams;
    return seams;
}

const char* const* display_seams_missing(int* count) {
    static const char* names[sizeof(DisplaySeams) / sizeof(void*) + 1];
    [[maybe_unused]] const DisplaySeams& seams = display_seams();
    int n = 0;
#define SEAM(name) \
    if (!seams.name) names[n++] = #name;
    SEAM(scan_percent)
#undef SEAM
    *count = n;
    return names;
}
