// Start-up loading of the two class files through the virtual file system.
#include <cstdio>
#include <cstdlib>

#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "shell/files/vfs.h"
#include "world/class_db.h"
#include "world/class_fatal.h"
#include "world/seams.h"

void class_load(const char* path) {
    vfs_file file(path);
    if (!file.IsOpen()) class_fatal(1, "Failed to open %s", path);
    const int64_t length = file.Length();
    const uint8_t* bytes = file.ReadAll();
    if (!bytes && length > 0) class_fatal(1, "Failed to open %s", path);
    class_load_buffer(bytes, static_cast<size_t>(length > 0 ? length : 0), path);
    file.Close();
}

void objdefs_load(const char* path) {
    vfs_file file(path);
    const int64_t length = file.IsOpen() ? file.Length() : -1;
    const uint8_t* bytes = length > 0 ? file.ReadAll() : nullptr;
    if (!bytes) {
        // Nothing to read: the same refusal as a damaged file.
        static const uint8_t none[1] = {0};
        objdefs_load_buffer(none, 0, path);
        return;
    }
    objdefs_load_buffer(bytes, static_cast<size_t>(length), path);
    file.Close();
}
