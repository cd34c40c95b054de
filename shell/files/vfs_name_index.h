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
// entries stay valid until the next insertion. The entries lie one after
// another, each written once; the open-addressed table over them holds only
// an index and a hash per slot.
class vfs_name_table {
public:
    // The entry under the key and whether it is new (then default, its key
    // copied into the store).
    std::pair<vfs_entry*, bool> try_emplace(std::string_view key, vfs_text_store& store);
    const vfs_entry* find(std::string_view key) const;
    void reserve(size_t count);
    size_t size() const { return entries_.size(); }
    void clear();
    // Calls f(key, entry) for every entry, in no particular order.
    template <class F>
    void for_each(F f) const {
        for (const named_entry& e : entries_) f(std::string_view(e.key, e.key_size), e.entry);
    }

private:
    struct named_entry {
        const char* key;
        uint32_t key_size;
        uint32_t hash;  // the low bits of the key's hash
        vfs_entry entry;
    };
    struct slot {
        uint32_t entry;  // the entry's index + 1; 0: a free slot
        uint32_t hash;
    };
    struct free_slots {
        void operator()(slot* p) const;
    };
    // The slot holding the key, or the free slot where it would go.
    size_t position(std::string_view key, uint32_t hash) const;
    void grow(size_t capacity);

    std::vector<named_entry> entries_;
    // A power of two in size, at most 3/4 used; from calloc, whose large
    // blocks come as the system's zero pages, filled by nobody.
    std::unique_ptr<slot[], free_slots> slots_;
    size_t slot_count_ = 0;
};
