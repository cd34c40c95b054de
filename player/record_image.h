// The byte images of the player's records (the player object, its system and
// bay records) as the save slot stores them: packed, little-endian, with a
// 4-byte hole where the record holds a pointer. One listing per record walks
// its fields for both directions, each field naming its offset, so the
// listing reads like the layout it keeps and a wrong offset stops the build's
// tests at the first field that strays.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "shell/byte_reader.h"

class record_image_writer {
public:
    explicit record_image_writer(ByteWriter& out) : out_(out), origin_(out.size()) {}

    static constexpr bool reading = false;

    template <class T>
    void field(size_t offset, const T& value) {
        at(offset);
        put(value);
    }
    // A pointer of the record: 4 bytes of no meaning on disk.
    template <class T>
    void pointer(size_t offset, T* const&) {
        at(offset);
        out_.zeros(4);
    }
    // Pointers the record owns; the loader replaces them.
    void owned_pointers(size_t offset, size_t count) {
        at(offset);
        out_.zeros(4 * count);
    }
    // A nested record at offset, listed relative to its own start.
    template <class R, class F>
    void record(size_t offset, R& r, F&& listing) {
        at(offset);
        const size_t outer = origin_;
        origin_ = out_.size();
        listing(*this, r);
        origin_ = outer;
    }
    void end(size_t size) { at(size); }

private:
    void at([[maybe_unused]] size_t offset) const { assert(out_.size() - origin_ == offset); }
    template <class T>
    void put(const T& value) {
        if constexpr (std::is_array_v<T>) {
            if constexpr (std::is_integral_v<std::remove_extent_t<T>>) {
                out_.ints(value, std::extent_v<T>);
            } else {
                for (const auto& v : value) put(v);
            }
        } else {
            out_.ints(&value, 1);
        }
    }

    ByteWriter& out_;
    size_t origin_;
};

class record_image_reader {
public:
    explicit record_image_reader(ByteReader& in) : in_(in), origin_(in.position()) {}

    static constexpr bool reading = true;

    template <class T>
    void field(size_t offset, T& value) {
        at(offset);
        get(value);
    }
    // A stored pointer is never used: the reference is cleared.
    template <class T>
    void pointer(size_t offset, T*& value) {
        at(offset);
        in_.skip(4);
        value = nullptr;
    }
    // Owned pointers stay as they are; the loader frees and replaces them.
    void owned_pointers(size_t offset, size_t count) {
        at(offset);
        in_.skip(4 * count);
    }
    template <class R, class F>
    void record(size_t offset, R& r, F&& listing) {
        at(offset);
        const size_t outer = origin_;
        origin_ = in_.position();
        listing(*this, r);
        origin_ = outer;
    }
    void end(size_t size) { at(size); }

private:
    void at([[maybe_unused]] size_t offset) const { assert(in_.failed() || in_.position() - origin_ == offset); }
    template <class T>
    void get(T& value) {
        if constexpr (std::is_array_v<T>) {
            if constexpr (std::is_integral_v<std::remove_extent_t<T>>) {
                in_.ints(value, std::extent_v<T>);
            } else {
                for (auto& v : value) get(v);
            }
        } else {
            in_.ints(&value, 1);
        }
    }

    ByteReader& in_;
    size_t origin_;
};
