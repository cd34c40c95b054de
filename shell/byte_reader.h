// Little-endian readers and writers for the game's binary files and messages.
// A read past the end yields zeros and marks the reader failed, so a parser can
// read a whole record and check once.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class ByteReader {
public:
    ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    void fail() { failed_ = true; }

    uint8_t u8() { return static_cast<uint8_t>(take_le(1)); }
    int8_t i8() { return static_cast<int8_t>(take_le(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take_le(2)); }
    int16_t i16() { return static_cast<int16_t>(take_le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take_le(4)); }
    int32_t i32() { return static_cast<int32_t>(take_le(4)); }
    float f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double f64() {
        const uint64_t bits = take_le(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // Copies n bytes into out; zero-fills and fails when fewer remain.
    void bytes(void* out, size_t n) {
        if (!has(n)) {
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
    }
    // count little-endian integers at once, as count scalar reads would read
    // them: the records' big tables stay cheap to read.
    template <class T>
    void ints(T* out, size_t count) {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
        const uint8_t* p = view(count * sizeof(T));
        if (!p) {
            std::memset(out, 0, count * sizeof(T));
            return;
        }
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, p, count * sizeof(T));
        } else {
            for (size_t i = 0; i < count; ++i) {
                uint64_t v = 0;
                for (size_t b = 0; b < sizeof(T); ++b) v |= uint64_t{p[i * sizeof(T) + b]} << (8 * b);
                out[i] = static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
            }
        }
    }
    // A view of the next n bytes (empty and failed when fewer remain).
    const uint8_t* view(size_t n) {
        if (!has(n)) return nullptr;
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    void skip(size_t n) {
        if (has(n)) pos_ += n;
    }
    void seek(size_t pos) {
        if (pos > size_) failed_ = true;
        else pos_ = pos;
    }

private:
    bool has(size_t n) {
        if (failed_ || n > size_ - pos_) {
            failed_ = true;
            return false;
        }
        return true;
    }
    uint64_t take_le(size_t n) {
        if (!has(n)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class ByteWriter {
public:
    void u8(uint8_t v) { put_le(v, 1); }
    void i8(int8_t v) { put_le(static_cast<uint8_t>(v), 1); }
    void u16(uint16_t v) { put_le(v, 2); }
    void i16(int16_t v) { put_le(static_cast<uint16_t>(v), 2); }
    void u32(uint32_t v) { put_le(v, 4); }
    void i32(int32_t v) { put_le(static_cast<uint32_t>(v), 4); }
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        u32(bits);
    }
    void f64(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        put_le(bits, 8);
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    void text(std::string_view s) { bytes(s.data(), s.size()); }
    template <class T>
    void ints(const T* in, size_t count) {
        static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
        if constexpr (std::endian::native == std::endian::little) {
            bytes(in, count * sizeof(T));
        } else {
            for (size_t i = 0; i < count; ++i) put_le(static_cast<std::make_unsigned_t<T>>(in[i]), sizeof(T));
        }
    }
    void zeros(size_t n) { data_.insert(data_.end(), n, 0); }

    void reserve(size_t n) { data_.reserve(n); }
    // Empties the writer and keeps its buffer for the next bytes.
    void clear() { data_.clear(); }
    const std::vector<uint8_t>& data() const { return data_; }
    // Hands the bytes over, leaving the writer empty.
    std::vector<uint8_t> take() { return std::move(data_); }
    std::string str() const { return std::string(data_.begin(), data_.end()); }
    size_t size() const { return data_.size(); }

private:
    void put_le(uint64_t v, size_t n) {
        uint8_t b[8];
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        data_.insert(data_.end(), b, b + n);
    }

    std::vector<uint8_t> data_;
};
