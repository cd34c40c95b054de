// The game's read-only file layer: the working directory, every directory
// below it and every ZIP archive in them form one flat name space; data files
// are opened by bare name in any case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct PHYSFS_File;

void fs_init();
void fs_shutdown();
// 1 when the name (any case) exists anywhere in the search path, else 0.
int fs_exists(const char* name);
// Wildcard search over the root of the name space; upper-cased names, one per
// call, then none. The text stays valid until the next call.
const char* fs_find_first(const char* pattern);
const char* fs_find_next();
// 0 when the text matches the whole pattern ("*" and "?"), non-zero otherwise.
int fs_match(const char* pattern, const char* text);

// One open data file, owned by its user; used by one thread at a time.
class vfs_file {
public:
    explicit vfs_file(const char* name);
    ~vfs_file();
    vfs_file(const vfs_file&) = delete;
    vfs_file& operator=(const vfs_file&) = delete;

    bool IsOpen() const;
    int64_t Length() const;
    // Reads count bytes at offset into dst; does nothing when not open.
    void ReadAt(void* dst, size_t count, int64_t offset);
    // The whole file, owned by this object until Close; none when not open.
    const uint8_t* ReadAll();
    void Close();
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    PHYSFS_File* handle_ = nullptr;
    uint8_t* data_ = nullptr;
};
