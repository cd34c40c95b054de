// The file layer's start, stop, lookups and open files.
#include "shell/files/vfs.h"

#include <physfs.h>

#include <filesystem>
#include <new>
#include <system_error>

#include "platform/paths.h"
#include "shell/files/vfs_find_state.h"
#include "shell/files/vfs_index.h"
#include "shell/files/vfs_zip_slices.h"

namespace {

constexpr size_t kMaxName = 255;
constexpr PHYSFS_uint64 kReadBuffer = 128;

// The one open-able entry for a name, or none.
const vfs_entry* lookup_file(std::string_view name) {
    if (!PHYSFS_isInit()) return nullptr;
    const vfs_entry* entry = vfs_index_find(name);
    return entry && !entry->directory ? entry : nullptr;
}

// Reads count bytes at the handle's position. The handle's small buffer serves
// short piecewise reads; a block of at least its size goes to the library in
// one call rather than one refill per 128 bytes.
PHYSFS_sint64 read_block(PHYSFS_File* handle, void* dst, PHYSFS_uint64 count) {
    if (count < kReadBuffer) return PHYSFS_readBytes(handle, dst, count);
    if (!PHYSFS_setBuffer(handle, 0)) return -1;
    const PHYSFS_sint64 got = PHYSFS_readBytes(handle, dst, count);
    PHYSFS_setBuffer(handle, kReadBuffer);
    return got;
}

// Recursive by design: every directory below the base becomes a root of the
// name space, every archive with the extension joins after the directories.
void fs_mount_tree(const std::string& base_directory, const char* archive_extension) {
    vfs_index_build(base_directory, archive_extension);
}

}  // namespace

void fs_init() {
    if (PHYSFS_isInit()) fs_shutdown();
    vfs_find_reset();
    if (!PHYSFS_init(nullptr)) return;
    // Our walk decides what is reachable; a linked file in the tree may be read.
    PHYSFS_permitSymbolicLinks(1);
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec) fs_mount_tree(cwd.string(), "ZIP");
}

void fs_shutdown() {
    if (PHYSFS_isInit()) PHYSFS_deinit();
    vfs_index_clear();
    vfs_find_reset();
}

int fs_exists(const char* name) {
    if (!name || !PHYSFS_isInit()) return 0;
    return vfs_index_find(name) ? 1 : 0;
}

vfs_file::vfs_file(const char* name) {
    if (!name || !*name) return;
    std::string_view given(name);
    name_ = platform::to_upper(given.substr(0, kMaxName));
    if (given.size() > kMaxName) return;  // would have been cut to another name: not open
    const vfs_entry* entry = lookup_file(name_);
    if (!entry || !zip_slice_mount(entry->slice)) return;
    handle_ = PHYSFS_openRead(entry->path);
    if (handle_) PHYSFS_setBuffer(handle_, kReadBuffer);
}

vfs_file::~vfs_file() { Close(); }

bool vfs_file::IsOpen() const { return handle_ != nullptr; }

int64_t vfs_file::Length() const {
    if (!handle_) return 0;
    const PHYSFS_sint64 length = PHYSFS_fileLength(handle_);
    return length < 0 ? 0 : length;
}

void vfs_file::ReadAt(void* dst, size_t count, int64_t offset) {
    if (!handle_ || offset < 0 || count == 0) return;
    if (!PHYSFS_seek(handle_, static_cast<PHYSFS_uint64>(offset))) return;
    read_block(handle_, dst, count);
}

const uint8_t* vfs_file::ReadAll() {
    if (!handle_) return nullptr;
    delete[] data_;
    data_ = nullptr;
    const PHYSFS_sint64 length = PHYSFS_fileLength(handle_);
    if (length < 0) return nullptr;
    // A damaged archive may claim any size: failing to get it is a refusal, not a crash.
    data_ = new (std::nothrow) uint8_t[static_cast<size_t>(length)];
    if (!data_) return nullptr;
    // A member that cannot be read whole (damaged archive) is refused, never
    // handed out half-filled.
    if (!PHYSFS_seek(handle_, 0) || read_block(handle_, data_, static_cast<PHYSFS_uint64>(length)) != length) {
        delete[] data_;
        data_ = nullptr;
    }
    return data_;
}

void vfs_file::Close() {
    if (handle_) PHYSFS_close(handle_);
    handle_ = nullptr;
    delete[] data_;
    data_ = nullptr;
    name_.clear();
}
