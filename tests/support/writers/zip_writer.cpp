/*
 * Builds ZIP archives in memory as byte strings and can write them to disk. Each member's header
 * and data go to one buffer while its directory entry grows in a second, which is appended after
 * the last member and closed by the end record. The ZIP64 form takes that finished archive and
 * splices its two extra records in before the end record. Sizes and offsets are narrowed to 32
 * bits and the member count to 16, so inputs must stay below those limits.
 */
#include "tests/support/writers/zip_writer.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

#include "tests/support/scratch_dir.h"

namespace test_support {

namespace {

void put16(std::string& out, uint32_t v) {
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04 whatever the host's byte order.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::string raw_deflate(const std::string& bytes) {
    z_stream z{};
    // Negative window bits give a bare deflate stream, without zlib's header and checksum, which
    // is what ZIP method 8 holds.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound is the worst case, so the single Z_FINISH call below has room to reach
    // Z_STREAM_END.
    std::string out(deflateBound(&z, bytes.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    return out;
}

// A fixed stamp, so the archive's bytes do not depend on when the test runs.
constexpr uint32_t kDosTime = (12u << 11) | (30u << 5);              // 12:30:00
constexpr uint32_t kDosDate = ((2006u - 1980u) << 9) | (3u << 5) | 1u;  // 2006-03-01

}  // namespace

std::string zip_archive(const std::vector<zip_member>& members) {
    std::string out, central;
    for (const zip_member& m : members) {
        const bool directory = !m.name.empty() && m.name.back() == '/';
        const bool deflated = m.deflate && !directory;
        const std::string data = deflated ? raw_deflate(m.bytes) : m.bytes;
        // The checksum covers the uncompressed bytes, for deflated members too.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(m.bytes.data()), static_cast<uInt>(m.bytes.size())));
        // Taken before the local header is appended: the directory entry must point at that
        // header's first byte.
        const uint32_t offset = static_cast<uint32_t>(out.size());

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, deflated ? 8 : 0);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, static_cast<uint32_t>(data.size()));
        put32(out, static_cast<uint32_t>(m.bytes.size()));
        put16(out, static_cast<uint32_t>(m.name.size()));
        put16(out, 0);
        out += m.name;
        out += data;

        put32(central, 0x02014b50);
        put16(central, 20);  // made by: MS-DOS, version 2.0
        put16(central, 20);
        put16(central, 0);
        put16(central, deflated ? 8 : 0);
        put16(central, kDosTime);
        put16(central, kDosDate);
        put32(central, crc);
        put32(central, static_cast<uint32_t>(data.size()));
        put32(central, static_cast<uint32_t>(m.bytes.size()));
        put16(central, static_cast<uint32_t>(m.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, directory ? 0x10 : 0x20);  // DOS attributes
        put32(central, offset);
        central += m.name;
    }
    const uint32_t central_offset = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(members.size()));
    put16(out, static_cast<uint32_t>(members.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_offset);
    // No archive comment, which keeps the end record at exactly 22 bytes; zip64_archive finds it
    // by that length.
    put16(out, 0);
    return out;
}

std::string zip64_archive(const std::vector<zip_member>& members) {
    std::string classic = zip_archive(members);
    const size_t end = classic.size() - 22;
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the higher
    // bits.
    auto field32 = [&](size_t at) {
        return uint32_t(uint8_t(classic[at])) | uint32_t(uint8_t(classic[at + 1])) << 8 |
               uint32_t(uint8_t(classic[at + 2])) << 16 | uint32_t(uint8_t(classic[at + 3])) << 24;
    };
    const uint64_t count = members.size(), central_size = field32(end + 12), central_offset = field32(end + 16);
    std::string records;
    put32(records, 0x06064b50);
    // Counted from after this 8-byte field: two 16-bit and two 32-bit values, then four of 64
    // bits, 4 + 8 + 32 = 44.
    put32(records, 44);  // size of the rest of the record
    put32(records, 0);
    put16(records, 45);
    put16(records, 45);
    put32(records, 0);
    put32(records, 0);
    for (uint64_t v : {count, count, central_size, central_offset}) {
        put32(records, uint32_t(v));
        put32(records, uint32_t(v >> 32));
    }
    put32(records, 0x07064b50);
    put32(records, 0);
    put32(records, static_cast<uint32_t>(end));  // where the ZIP64 end record starts
    put32(records, 0);
    put32(records, 1);
    // The insertion lies behind the central directory, so the offsets already written stay right.
    classic.insert(end, records);
    return classic;
}

void write_zip(const std::filesystem::path& path, const std::vector<zip_member>& members) {
    write_file(path, zip_archive(members));
}

}  // namespace test_support
