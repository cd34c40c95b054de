// A folder's hooks from one X-macro list `TABLE(X)` of X(name, fallback):
// their definitions with the defaults, the reset to the defaults, and the
// names still at their defaults (what the wiring tests enumerate).
#pragma once

#define SEAM_TABLE_DEFINE_ONE(name, fallback) decltype(name) name = fallback;
#define SEAM_TABLE_RESET_ONE(name, fallback) name = fallback;
#define SEAM_TABLE_COUNT_ONE(name, fallback) +1
#define SEAM_TABLE_MISSING_ONE(name, fallback) \
    if (name == fallback) names[n++] = #name;

#define SEAM_TABLE(TABLE, reset_function, missing_function)          \
    TABLE(SEAM_TABLE_DEFINE_ONE)                                     \
    void reset_function() { TABLE(SEAM_TABLE_RESET_ONE) }            \
    const char* const* missing_function(int* count) {                \
        static const char* names[0 TABLE(SEAM_TABLE_COUNT_ONE)];     \
        int n = 0;                                                   \
        TABLE(SEAM_TABLE_MISSING_ONE)                                \
        *count = n;                                                  \
        return names;                                                \
    }
