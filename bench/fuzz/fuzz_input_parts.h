// One fuzz input read as several files: its parts between 0x01 bytes; a part
// laid over a table of fixed size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Exactly `count` parts; the last keeps any further 0x01 bytes, missing ones are empty.
inline std::vector<std::string> fuzz_input_parts(const uint8_t* data, size_t size, size_t count) {
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<std::string> parts;
    size_t from = 0;
    while (parts.size() + 1 < count && from < size) {
        const void* mark = std::memchr(text + from, 0x01, size - from);
        if (!mark) break;
        const size_t at = size_t(static_cast<const char*>(mark) - text);
        parts.emplace_back(text + from, at - from);
        from = at + 1;
    }
    parts.emplace_back(text + from, size - from);
    parts.resize(count);
    return parts;
}

// The part repeated over the whole table; an empty part leaves it zero. The
// part is copied once and then what is laid doubled, so a short part costs
// no more copies than a long one.
inline void fuzz_lay_over(uint8_t* table, size_t size, const std::string& part) {
    if (part.empty()) {
        std::memset(table, 0, size);
        return;
    }
    size_t laid = part.size() < size ? part.size() : size;
    std::memcpy(table, part.data(), laid);
    for (; laid < size; laid *= 2) std::memcpy(table + laid, table, laid < size - laid ? laid : size - laid);
}
