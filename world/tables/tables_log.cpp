/*
 * Opens and closes the log for each line; the size is checked before the write, so one line can
 * pass the limit and the next call deletes the file.
 */
#include "world/tables/tables_log.h"

#include <cstdio>

#include "platform/file_ops.h"
#include "shell/fatal_error.h"

namespace {
constexpr unsigned long long kLogLimit = 16384;
}

void log_fatal_error(const char* text) {
    if (auto size = platform::file_size(kFatalErrorLog); size && *size > kLogLimit)
        platform::file_delete(kFatalErrorLog);
    if (FILE* log = std::fopen(kFatalErrorLog, "a")) {
        std::fprintf(log, "%s\n", text);
        std::fclose(log);
    }
}
