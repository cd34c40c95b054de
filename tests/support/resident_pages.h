// How many pages of a block of memory are in memory: static tables left
// untouched at start are not.
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

// Pages of [begin, begin + bytes) that are in memory.
inline size_t resident_pages(const void* begin, size_t bytes) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = uintptr_t(begin) / page * page, end = uintptr_t(begin) + bytes;
    const size_t count = (end - first + page - 1) / page;
    std::vector<unsigned char> in(count);
    if (mincore(reinterpret_cast<void*>(first), end - first, in.data()) != 0) return count;
    size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}

}  // namespace test_support
