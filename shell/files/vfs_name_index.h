// The storage of the file layer's name index. A mount indexes tens of
// thousands of names at a program's start, so the keys and paths live in a
// few large blocks of text and the entries in one open-addressed table by the
// key's hash: a mount makes a few dozen allocations, not several per name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/files/vfs_index.h"

// NUL-terminated texts that stay where they are until the store is cleared.
class vfs_text_store {
public:
    // A copy of the parts one after another.
    const char* join(std::initializer_list<std::string_view> parts);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0, size_ = 0;
};

// Entries by their index key (upper case, "/" between parts). Pointers to
// entries stay valid until the next insertion.
class vfs_name_table {
public:
    // The entry under the key and whether it is new (then default, its key
    // copied into the store).
    std::pair<vfs_entry*, bool> try_emplace(std::string_view key, vfs_text_store& store);
    const vfs_entry* find(std::string_view key) const;
    void reserve(size_t count);
    size_t size() const { return count_; }
    void clear();
    // Calls f(key, entry) for every entry, in no particular order.
    template <class F>
    void for_each(F f) const {
        for (const slot& s : slots_)
            if (s.key) f(std::string_view(s.key, s.key_size), s.entry);
    }

private:
    struct slot {
        size_t hash = 0;
        const char* key = nullptr;  // none: a free slot
        uint32_t key_size = 0;
        vfs_entry entry;
    };
    // The slot holding the key, or the free slot where it would go.
    size_t position(std::string_view key, size_t hash) const;
    void grow(size_t capacity);

    std::vector<slot> slots_;  // a power of two in size, at most 3/4 used
    size_t count_ = 0;
};
