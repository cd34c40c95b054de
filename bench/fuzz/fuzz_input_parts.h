// One fuzz input read as several files: its parts between 0x01 bytes.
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
