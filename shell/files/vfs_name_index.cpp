#include "shell/files/vfs_name_index.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr size_t kBlockBytes = size_t(1) << 20;

}  // namespace

const char* vfs_text_store::join(std::initializer_list<std::string_view> parts) {
    size_t bytes = 1;
    for (std::string_view p : parts) bytes += p.size();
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

size_t vfs_name_table::position(std::string_view key, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const slot& s = slots_[i];
        if (!s.key || (s.hash == hash && std::string_view(s.key, s.key_size) == key)) return i;
    }
}

void vfs_name_table::grow(size_t capacity) {
    if (capacity <= slots_.size() / 4 * 3) return;
    size_t size = 16;
    while (size / 4 * 3 < capacity) size *= 2;
    if (size <= slots_.size()) return;
    std::vector<slot> old(size);
    old.swap(slots_);
    for (slot& s : old)
        if (s.key) slots_[position(std::string_view(s.key, s.key_size), s.hash)] = s;
}

std::pair<vfs_entry*, bool> vfs_name_table::try_emplace(std::string_view key, vfs_text_store& store) {
    grow(count_ + 1);
    const size_t hash = std::hash<std::string_view>{}(key);
    slot& s = slots_[position(key, hash)];
    if (s.key) return {&s.entry, false};
    s.hash = hash;
    s.key = store.join({key});
    s.key_size = uint32_t(key.size());
    ++count_;
    return {&s.entry, true};
}

const vfs_entry* vfs_name_table::find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const slot& s = slots_[position(key, std::hash<std::string_view>{}(key))];
    return s.key ? &s.entry : nullptr;
}

void vfs_name_table::reserve(size_t count) { grow(count); }

void vfs_name_table::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    count_ = 0;
}
