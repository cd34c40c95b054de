// A little-endian reader over bytes held in memory (a model, animation or
// container file). Reads past the end fail the stream and yield zeros; the
// counts of a file are checked against remaining() before anything is sized.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class kvMemStream {
public:
    kvMemStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool good() const { return !failed_; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }
    size_t tell() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
    // Moves to an absolute position; a position past the end fails the stream.
    void seek(size_t pos);
    void skip(size_t count);
    // True when count items of item_size bytes are still there (no overflow).
    bool has(uint64_t count, uint64_t item_size) const;

    bool read(void* dst, size_t count);
    uint8_t u8();
    uint16_t u16();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32();

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Model string: u32 length 1..260 with the zero byte included; any other
// length gives "NULLSTRING" and consumes nothing more.
std::string ReadModelString(kvMemStream& s);
// Tag string: u32 length with the zero byte included, no upper bound; a length
// below 1 gives "NoName".
std::string ReadTagString(kvMemStream& s);

extern const char* const kNullString;  // "NULLSTRING"
