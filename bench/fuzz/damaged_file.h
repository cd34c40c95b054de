// A valid file built once and cut into pieces of at most 4 KB, of which each
// fuzz input damages one: fuzzing a large file whole spends every run
// copying and writing bytes the mutations never reach. An input's head:
//   byte 0      the piece (low 7 bits, modulo the number of pieces); with
//               bit 7 the rest of the piece is cut after the new bytes,
//               otherwise the new bytes overwrite it in place
//   bytes 1-2   where in the piece (little-endian, modulo its size + 1)
//   byte 3      the target's own flags
//   the rest    the new bytes, of any length
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kDamageHeadBytes = 4;

// Plain writes: the fuzzer writes thousands of files a second.
inline bool plain_write(const std::string& path, std::string_view bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

class damaged_file {
public:
    std::vector<uint8_t> base;

    void add_piece(size_t offset, size_t size) {
        pieces_.push_back({offset, size});
        if (pieces_.size() > 128) std::abort();  // seven bits must name every piece
    }
    // Pieces over base[from, to).
    void add_section(size_t from, size_t to) {
        for (size_t at = from; at < to; at += kPieceBytes) add_piece(at, std::min(kPieceBytes, to - at));
    }

    // The piece an input (of at least kDamageHeadBytes) damages.
    size_t piece_of(const uint8_t* data) const { return (data[0] & ~kCutPiece) % pieces_.size(); }

    // The base with the input's damage. One buffer kept from run to run: a
    // fresh copy of a large file each time cost more than many of its reads.
    // New bytes that stay inside their piece are written over it in place
    // and put back before the next input; other damage builds the buffer
    // again.
    const std::vector<uint8_t>& damaged(const uint8_t* data, size_t size) {
        put_back();
        const piece p = pieces_[piece_of(data)];
        const size_t at = p.offset + (data[1] | size_t{data[2]} << 8) % (p.size + 1);
        const uint8_t* bytes = data + kDamageHeadBytes;
        const size_t count = size - kDamageHeadBytes;
        const size_t end = p.offset + p.size;
        if (!(data[0] & kCutPiece) && count <= end - at) {
            if (!file_is_base_) file_ = base;
            file_is_base_ = true;
            std::copy(bytes, bytes + count, file_.begin() + static_cast<std::ptrdiff_t>(at));
            written_at_ = at;
            written_ = count;
            return file_;
        }
        const size_t resume = (data[0] & kCutPiece) ? end : std::min(at + count, end);
        const auto base_at = [this](size_t offset) { return base.begin() + static_cast<std::ptrdiff_t>(offset); };
        file_.assign(base.begin(), base_at(at));
        file_.insert(file_.end(), bytes, bytes + count);
        file_.insert(file_.end(), base_at(resume), base.end());
        file_is_base_ = false;
        return file_;
    }

    // A seed per piece that leaves it whole (the mutations damage it), with
    // flags_of(piece) as its byte 3.
    template <class Flags>
    void write_seeds(const char* dir, Flags flags_of) const {
        std::filesystem::create_directories(dir);
        for (size_t i = 0; i < pieces_.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "piece-%03zu", i);
            plain_write((std::filesystem::path(dir) / name).string(),
                        std::string{char(i), 0, 0, static_cast<char>(flags_of(i))});
        }
    }

private:
    static constexpr size_t kPieceBytes = 4096;
    static constexpr uint8_t kCutPiece = 0x80;
    struct piece {
        size_t offset;
        size_t size;
    };
    // The base's bytes over what the last input wrote in place.
    void put_back() {
        const auto from = base.begin() + static_cast<std::ptrdiff_t>(written_at_);
        std::copy(from, from + static_cast<std::ptrdiff_t>(written_), file_.begin() + static_cast<std::ptrdiff_t>(written_at_));
        written_ = 0;
    }

    std::vector<piece> pieces_;
    std::vector<uint8_t> file_;
    bool file_is_base_ = false;  // file_ holds the base but for written_ bytes at written_at_
    size_t written_at_ = 0;
    size_t written_ = 0;
};
