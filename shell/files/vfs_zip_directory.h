// Reads the central directory of a ZIP archive in one pass, for the file
// layer's index. Only plain archives are taken (one disk, ZIP64 end records in
// their usual place, no links, no names that clash or that the archive library
// would rewrite); anything else is refused here and left to the archive
// library whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct zip_directory_entry {
    std::string_view name;    // as stored in records, "/" between parts, no trailing "/"
    bool directory = false;
    size_t record_end = 0;    // offset in records just past this entry's record
};

// Bytes that a vector leaves unset when it grows: a directory buffer is
// read over whole, so filling it with zeros first is wasted work.
template <class T>
struct zip_uninitialized_allocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = zip_uninitialized_allocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using zip_record_bytes = std::vector<uint8_t, zip_uninitialized_allocator<uint8_t>>;

struct zip_directory {
    uint64_t directory_offset = 0;  // file offset of the first record
    uint64_t data_start = 0;        // bytes before the archive proper (self-extracting prefix)
    bool zip64 = false;             // sizes and offsets may sit in the records' ZIP64 fields
    // The entries' central directory records, as stored; shared with the
    // mounted slices, and the entries' names point into them.
    std::shared_ptr<const zip_record_bytes> records;
    std::vector<zip_directory_entry> entries;
};

// Reads count bytes at offset of the archive; false when they are not there.
using zip_read_at = std::function<bool(uint64_t offset, void* dst, size_t count)>;

bool read_zip_directory(const zip_read_at& read_at, uint64_t file_size, zip_directory& out);
