/*
 * Reads whole terrain files through vfs_file and reports problems to the log and the user. The
 * readers only return false for a file that doesn't open; the caller decides whether that is fatal
 * and calls pte2MissingFile, which reports, logs and exits.
 */
#include "scene/terrain/pte_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/message_box.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/files/vfs.h"
#include "shell/run_mode.h"

void pte2Message(const char* text) {
    if (debug_log) debug_log_printf("%s: %s\n", kPteErrorTitle, text);
    if (console_device) {
        std::fprintf(stderr, "%s: %s\n", kPteErrorTitle, text);
        std::fflush(stderr);
        return;
    }
    platform::message_box(kPteErrorTitle, text);
}

void pte2MissingFile(const char* file_name) {
    const std::string text = std::string("Cannot find file ") + file_name;
    pte2Message(text.c_str());
    // A failure, not a success: the message stays in the fatal error log.
    fatal_error_log(text.c_str());
    std::exit(kPteLoadFailedExit);
}

bool pte2ReadText(const char* file_name, pte_text& out) {
    vfs_file file(file_name);
    if (!file.IsOpen()) return false;
    const uint8_t* data = file.ReadAll();
    // A file without data still counts as found and gives an empty text.
    out.content.assign(reinterpret_cast<const char*>(data), data ? static_cast<size_t>(file.Length()) : 0);
    out.rewind();
    return true;
}

bool pte2ReadInto(const char* file_name, uint8_t* dst, size_t capacity) {
    vfs_file file(file_name);
    if (!file.IsOpen()) return false;
    // A negative length has to become 0 before the cast to size_t, which would turn it into a huge
    // number.
    const int64_t length = std::max<int64_t>(file.Length(), 0);
    file.ReadAt(dst, std::min(static_cast<size_t>(length), capacity), 0);
    return true;
}
