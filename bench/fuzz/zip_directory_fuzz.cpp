// libFuzzer target for the ZIP central directory reader of the file layer:
// every input must be refused or read without reading or writing out of
// bounds; an archive it takes is then mounted in slices from a file and every
// member is opened and read through the archive library.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/zip_seeds /tmp/zip_corpus
//   bench/fuzz/zip_directory_fuzz -max_total_time=600 -max_len=16384 -rss_limit_mb=4096 /tmp/zip_corpus
// The seeds (small archives: stored, deflated, with directories, ZIP64) take
// it past the signatures.
#include <physfs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/files/vfs_zip_directory.h"
#include "shell/files/vfs_zip_slices.h"

namespace {

void check_entries(const zip_directory& d) {
    size_t previous = 0;
    for (const zip_directory_entry& e : d.entries) {
        if (e.record_end <= previous || !d.records || e.record_end > d.records->size() || e.name.empty()) std::abort();
        previous = e.record_end;
    }
}

// Mounts the accepted archive in slices and reads every member whole.
void mount_and_read(const uint8_t* data, size_t size, const zip_directory& d) {
    static const std::string path = "/tmp/zip_fuzz_" + std::to_string(::getpid()) + ".zip";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (!PHYSFS_isInit()) PHYSFS_init(nullptr);
    add_zip_slices(path, d, 0);
    for (size_t i = 0; i < d.entries.size(); ++i) {
        if (!zip_slice_mount(int(zip_slice_of(i)))) continue;
        const std::string member = "/z" + std::to_string(zip_slice_of(i)) + "/" + std::string(d.entries[i].name);
        PHYSFS_File* file = PHYSFS_openRead(member.c_str());
        if (!file) continue;
        char buffer[4096];
        while (PHYSFS_readBytes(file, buffer, sizeof buffer) > 0) {
        }
        PHYSFS_close(file);
    }
    PHYSFS_deinit();
    zip_slices_clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zip_read_at read_at = [data, size](uint64_t offset, void* dst, size_t count) {
        if (offset > size || count > size - offset) return false;
        std::memcpy(dst, data + offset, count);
        return true;
    };
    zip_directory d;
    if (!read_zip_directory(read_at, size, d)) return 0;
    check_entries(d);
    mount_and_read(data, size, d);
    return 0;
}
