/*
 * Keeps the index's text in large blocks and finds entries by key through an open-addressing hash
 * table. Slots hold a position in the entry vector and a hash, so growing rebuilds the slots
 * without touching the key text. Entries point into the text store, which must stay uncleared
 * while they are in use.
 */
#include "shell/files/vfs_name_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>

namespace {

constexpr size_t kBlockBytes = size_t(1) << 20;

}  // namespace

const char* vfs_text_store::join(std::initializer_list<std::string_view> parts) {
    size_t bytes = 1;
    for (std::string_view p : parts) bytes += p.size();
    // A text never spans two blocks: the old block's tail stays unused, and earlier texts keep
    // their addresses.
    if (used_ + bytes > size_) {
        size_ = std::max(kBlockBytes, bytes);
        blocks_.emplace_back(new char[size_]);  // not zero-filled: every byte used is written
        used_ = 0;
    }
    char* out = blocks_.back().get() + used_;
    char* at = out;
    for (std::string_view p : parts) {
        std::memcpy(at, p.data(), p.size());
        at += p.size();
    }
    *at = '\0';
    used_ += bytes;
    return out;
}

void vfs_text_store::clear() {
    blocks_.clear();
    used_ = size_ = 0;
}

void vfs_name_table::free_slots::operator()(slot* p) const { std::free(p); }

// The probe ends only at a match or an empty slot, so the table needs a power-of-two size and a
// free slot; grow() ensures both.
size_t vfs_name_table::position(std::string_view key, uint32_t hash) const {
    const size_t mask = slot_count_ - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const slot& s = slots_[i];
        if (!s.entry) return i;
        if (s.hash != hash) continue;
        const named_entry& e = entries_[s.entry - 1];
        if (std::string_view(e.key, e.key_size) == key) return i;
    }
}

void vfs_name_table::grow(size_t capacity) {
    if (capacity > entries_.capacity()) entries_.reserve(std::max(capacity, entries_.capacity() * 2));
    // At most three quarters full: 16 slots take 12 entries, and the 13th moves to 32.
    if (capacity <= slot_count_ / 4 * 3) return;
    size_t size = 16;
    while (size / 4 * 3 < capacity) size *= 2;
    // Zeroed memory marks every slot empty, because entry numbers start at 1.
    auto* fresh = static_cast<slot*>(std::calloc(size, sizeof(slot)));
    if (!fresh) throw std::bad_alloc();
    slots_.reset(fresh);
    slot_count_ = size;
    const size_t mask = size - 1;
    for (size_t n = 0; n < entries_.size(); ++n) {
        size_t i = entries_[n].hash & mask;
        while (slots_[i].entry) i = (i + 1) & mask;
        slots_[i] = slot{uint32_t(n + 1), entries_[n].hash};
    }
}

std::pair<vfs_entry*, bool> vfs_name_table::try_emplace(std::string_view key, vfs_text_store& store) {
    // Growing comes first, since it would invalidate the slot reference taken below.
    grow(entries_.size() + 1);
    const uint32_t hash = uint32_t(std::hash<std::string_view>{}(key));
    slot& s = slots_[position(key, hash)];
    if (s.entry) return {&entries_[s.entry - 1].entry, false};
    entries_.push_back(named_entry{store.join({key}), uint32_t(key.size()), hash, vfs_entry{}});
    s = slot{uint32_t(entries_.size()), hash};
    return {&entries_.back().entry, true};
}

const vfs_entry* vfs_name_table::find(std::string_view key) const {
    // Without slots the mask would wrap round and the probe would read through a null array.
    if (!slot_count_) return nullptr;
    const slot& s = slots_[position(key, uint32_t(std::hash<std::string_view>{}(key)))];
    return s.entry ? &entries_[s.entry - 1].entry : nullptr;
}

void vfs_name_table::reserve(size_t count) { grow(count); }

void vfs_name_table::clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    slots_.reset();
    slot_count_ = 0;
}
