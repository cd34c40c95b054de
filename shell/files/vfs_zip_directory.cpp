// A bounded reader of the ZIP central directory: every size and offset is
// checked against the bytes actually there before it is used.
#include "shell/files/vfs_zip_directory.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kRecordSignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kLocatorSize = 20;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kRecordSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kMaxComment = 0xffff;
// Far beyond any data tree; a directory claiming more is left to the library.
constexpr uint64_t kMaxDirectoryBytes = uint64_t(1) << 28;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return uint32_t(le16(p)) | (uint32_t(le16(p + 2)) << 16); }
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

// Hosts on which the library may take an entry for a symbolic link.
bool host_has_links(uint16_t version_made_by) {
    switch (version_made_by >> 8) {
        case 0: case 1: case 2: case 4: case 6: case 11: case 13: case 14: case 15: case 18:
            return false;
        default:
            return true;
    }
}

// A name the library keeps as it is and can open: no "\" (rewritten on DOS
// hosts), no zero byte, no empty, "." or ".." part.
bool plain_name(std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

enum class name_kind : uint8_t { file, directory, implied_directory };

// One archive holds a name once, and never a file where another entry needs
// a directory: the library refuses such an archive when it reads it whole.
// The claims on each name (and on each directory above one) are kept in one
// open-addressed table of small slots, each naming its text by where it lies
// in the records; the table comes from calloc, whose large blocks are the
// system's zero pages, filled by nobody.
bool names_without_clash(const std::vector<zip_directory_entry>& entries, const char* records) {
    struct claim {
        uint32_t at;        // the name's offset in the records
        uint16_t size;      // 0: a free slot (no name is empty)
        name_kind kind;
    };
    struct free_table {
        void operator()(claim* p) const { std::free(p); }
    };
    std::unique_ptr<claim[], free_table> table;
    size_t table_size = 0, used = 0;
    const auto text = [&](const claim& c) { return std::string_view(records + c.at, c.size); };
    const auto slot_of = [&](std::string_view name) -> claim& {
        const size_t mask = table_size - 1;
        for (size_t i = std::hash<std::string_view>{}(name) & mask;; i = (i + 1) & mask)
            if (!table[i].size || text(table[i]) == name) return table[i];
    };
    const auto grow = [&](size_t wanted) {
        size_t size = table_size ? table_size : 16;
        while (size / 4 * 3 < wanted) size *= 2;
        if (size == table_size) return true;
        std::unique_ptr<claim[], free_table> old(static_cast<claim*>(std::calloc(size, sizeof(claim))));
        if (!old) return false;
        old.swap(table);
        const size_t old_size = std::exchange(table_size, size);
        for (size_t i = 0; i < old_size; ++i)
            if (old[i].size) slot_of(text(old[i])) = old[i];
        return true;
    };
    if (!grow(entries.size() + entries.size() / 16)) return false;  // the directories above them are few
    // The claim on the name, made with the given kind when new.
    const auto claim_of = [&](std::string_view name, name_kind kind) -> std::pair<claim*, bool> {
        if (!grow(used + 1)) return {nullptr, false};
        claim& c = slot_of(name);
        if (c.size) return {&c, false};
        c = claim{uint32_t(name.data() - records), uint16_t(name.size()), kind};
        ++used;
        return {&c, true};
    };
    std::string_view last_parent;
    for (const zip_directory_entry& e : entries) {
        const std::string_view name = e.name;
        const size_t last_slash = name.rfind('/');
        const std::string_view parent = name.substr(0, last_slash == std::string_view::npos ? 0 : last_slash);
        if (parent != last_parent) {  // the directories above a name seen last are claimed already
            for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1)) {
                const auto [c, fresh] = claim_of(name.substr(0, slash), name_kind::implied_directory);
                if (!c || (!fresh && c->kind == name_kind::file)) return false;
            }
            last_parent = parent;
        }
        const auto [c, fresh] = claim_of(name, e.directory ? name_kind::directory : name_kind::file);
        if (!c) return false;
        if (fresh) continue;
        if (c->kind != name_kind::implied_directory || !e.directory) return false;
        c->kind = name_kind::directory;
    }
    return true;
}

// The end record nearest the end of the file, as the library finds it.
bool find_end_record(const zip_read_at& read_at, uint64_t file_size, uint64_t& position, uint8_t end[kEndSize]) {
    if (file_size < kEndSize) return false;
    const size_t tail_size = size_t(std::min<uint64_t>(file_size, kEndSize + kMaxComment));
    std::vector<uint8_t> tail(tail_size);
    const uint64_t tail_start = file_size - tail_size;
    if (!read_at(tail_start, tail.data(), tail_size)) return false;
    for (size_t i = tail_size - 4 + 1; i-- > 0;) {
        if (le32(&tail[i]) != kEndSignature) continue;
        if (tail_size - i < kEndSize) return false;
        std::copy_n(&tail[i], kEndSize, end);
        position = tail_start + i;
        return position + kEndSize + le16(end + 20) == file_size;
    }
    return false;
}

// Where the central directory lies and how many records it holds.
struct directory_span {
    uint64_t count = 0, size = 0, stored_offset = 0;
    uint64_t limit = 0;  // the directory ends at or before this offset
    bool zip64 = false;
};

bool classic_span(const uint8_t end[kEndSize], uint64_t end_position, directory_span& span) {
    if (le16(end + 4) != 0 || le16(end + 6) != 0 || le16(end + 8) != le16(end + 10)) return false;
    span.count = le16(end + 10);
    span.size = le32(end + 12);
    span.stored_offset = le32(end + 16);
    span.limit = end_position;
    return true;
}

// The ZIP64 end record in its plain place: right before its locator, at the
// offset the locator names (so with nothing before the archive).
bool zip64_span(const zip_read_at& read_at, uint64_t locator_position, const uint8_t locator[kLocatorSize],
                directory_span& span) {
    if (le32(locator + 4) != 0 || le32(locator + 16) != 1) return false;
    const uint64_t record_position = le64(locator + 8);
    if (locator_position < kZip64EndSize || record_position != locator_position - kZip64EndSize) return false;
    uint8_t record[kZip64EndSize];
    if (!read_at(record_position, record, kZip64EndSize)) return false;
    if (le32(record) != kZip64EndSignature || le32(record + 16) != 0 || le32(record + 20) != 0) return false;
    if (le64(record + 24) != le64(record + 32)) return false;
    span.count = le64(record + 32);
    span.size = le64(record + 40);
    span.stored_offset = le64(record + 48);
    span.limit = record_position;
    span.zip64 = true;
    return true;
}

}  // namespace

bool read_zip_directory(const zip_read_at& read_at, uint64_t file_size, zip_directory& out) {
    out = zip_directory{};
    uint8_t end[kEndSize];
    uint64_t end_position = 0;
    if (!find_end_record(read_at, file_size, end_position, end)) return false;
    directory_span span;
    if (!classic_span(end, end_position, span)) return false;
    if (end_position >= kLocatorSize) {
        uint8_t locator[kLocatorSize];
        if (!read_at(end_position - kLocatorSize, locator, kLocatorSize)) return false;
        if (le32(locator) == kZip64LocatorSignature && !zip64_span(read_at, end_position - kLocatorSize, locator, span))
            return false;
    }
    const uint64_t count = span.count, directory_size = span.size;
    if (span.stored_offset > span.limit || directory_size > span.limit - span.stored_offset) return false;
    if (directory_size > kMaxDirectoryBytes) return false;
    if (count > directory_size / kRecordSize) return false;
    out.zip64 = span.zip64;
    out.data_start = span.zip64 ? 0 : span.limit - (span.stored_offset + directory_size);
    out.directory_offset = span.stored_offset + out.data_start;

    zip_record_bytes bytes(static_cast<size_t>(directory_size));
    if (directory_size > 0 && !read_at(out.directory_offset, bytes.data(), bytes.size())) return false;
    out.entries.reserve(count);
    size_t at = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (bytes.size() - at < kRecordSize) return false;
        const uint8_t* r = &bytes[at];
        if (le32(r) != kRecordSignature) return false;
        const size_t name_size = le16(r + 28), extra_size = le16(r + 30), comment_size = le16(r + 32);
        if (bytes.size() - at - kRecordSize < name_size + extra_size + comment_size) return false;
        if (le16(r + 34) != 0) return false;  // starting disk
        const uint32_t external = le32(r + 38);
        if (host_has_links(le16(r + 4)) && le32(r + 24) > 0 && ((external >> 16) & 0xf000) == 0xa000) return false;
        // Local headers lie before the directory: the library reads them there.
        if (le32(r + 42) + out.data_start + kLocalHeaderSize > out.directory_offset) return false;

        zip_directory_entry e;
        e.name = std::string_view(reinterpret_cast<const char*>(r + kRecordSize), name_size);
        if (!e.name.empty() && e.name.back() == '/') {
            e.directory = true;
            e.name.remove_suffix(1);
        }
        at += kRecordSize + name_size + extra_size + comment_size;
        e.record_end = at;
        if (!plain_name(e.name)) return false;
        out.entries.push_back(std::move(e));
    }
    if (!names_without_clash(out.entries, reinterpret_cast<const char*>(bytes.data()))) return false;
    bytes.resize(at);  // shrinks in place, and the move keeps the bytes: the names stay where they are
    out.records = std::make_shared<const zip_record_bytes>(std::move(bytes));
    return true;
}
