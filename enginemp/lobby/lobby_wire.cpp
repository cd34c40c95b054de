/*
 * Turns lobby datagrams into bytes and back. Each one starts with six bytes, the magic, the
 * version and the type, followed by the fields of that type. Numbers go low byte first, a text is
 * a length byte and its characters, and a pair list is a 16-bit count and its texts. The encoder
 * and decoder switches must therefore name the same fields in the same order for every type.
 */
#include "enginemp/lobby/lobby_wire.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kMagic[4] = {'F', 'C', 'L', 'B'};
constexpr uint8_t kVersion = 1;
constexpr size_t kPairCountMax = 256;

struct writer {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        // The cast keeps the low byte: 0x1234 is written as 34 12.
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void text(const std::string& s) {
        // Texts end at their first NUL, as the C texts they come from.
        size_t n = std::min(std::strlen(s.c_str()), kLobbyTextMax);
        // One byte holds the length, so kLobbyTextMax may not exceed 255.
        u8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

// Reads forward through a buffer it does not own. Nothing sets ok back to true after a failure, so
// a caller can read several fields in a row and test it once at the end.
struct reader {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    uint8_t u8() {
        if (left < 1) return ok = false, 0;
        --left;
        return *p++;
    }
    uint16_t u16() {
        // The low byte is read in a statement of its own, because the order of two u8 calls within
        // one expression is unspecified.
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | u8() << 8);
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | static_cast<uint32_t>(u16()) << 16;
    }
    std::string text() {
        const size_t n = u8();
        // The length is checked against what is left before memchr looks at the bytes. A NUL
        // inside is refused, as the writer cannot produce one.
        if (!ok || left < n || std::memchr(p, 0, n)) return ok = false, std::string();
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
};

// The encoded size including the length byte, so "map" takes 4. It must agree with what
// writer::text appends.
size_t text_size(const std::string& s) { return 1 + std::min(std::strlen(s.c_str()), kLobbyTextMax); }

void write_pairs(writer& w, const std::vector<std::pair<std::string, std::string>>& pairs) {
    const size_t count_at = w.bytes.size();
    // Holds the place of the count, which is known only after the loop and is then written over
    // these two bytes.
    w.u16(0);
    uint16_t count = 0;
    for (const auto& [key, value] : pairs) {
        // Room is checked for key and value together, so a key is not written without its value.
        // The first pair that does not fit ends the list; of 300 short pairs at most 256 are
        // written.
        if (count == kPairCountMax || w.bytes.size() + text_size(key) + text_size(value) > kLobbyDatagramMax) break;
        w.text(key);
        w.text(value);
        ++count;
    }
    w.bytes[count_at] = static_cast<uint8_t>(count);
    w.bytes[count_at + 1] = static_cast<uint8_t>(count >> 8);
}

bool read_pairs(reader& r, std::vector<std::pair<std::string, std::string>>& pairs) {
    const uint16_t count = r.u16();
    // The limit is checked before any pair is read, so a false count cannot make the list grow
    // beyond it.
    if (!r.ok || count > kPairCountMax) return false;
    pairs.clear();
    for (uint16_t i = 0; i < count && r.ok; ++i) {
        std::string key = r.text();
        std::string value = r.text();
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return r.ok;
}

}  // namespace

std::vector<uint8_t> lobby_encode(const lobby_datagram& d) {
    writer w;
    w.bytes.assign(kMagic, kMagic + 4);
    w.u8(kVersion);
    w.u8(static_cast<uint8_t>(d.type));
    switch (d.type) {
        case lobby_type::query:
            w.u8(d.max_results);
            w.text(d.filter);
            break;
        case lobby_type::server:
            w.u32(d.ip);
            w.u16(d.port);
            w.text(d.url);
            w.text(d.game_port);
            break;
        case lobby_type::heartbeat:
            w.text(d.url);
            w.text(d.game_port);
            write_pairs(w, d.pairs);
            break;
        case lobby_type::values:
        case lobby_type::players:
            write_pairs(w, d.pairs);
            break;
        case lobby_type::ping:
        case lobby_type::pong:
            w.u32(d.token);
            break;
        case lobby_type::query_end:
        case lobby_type::values_request:
        case lobby_type::players_request:
        case lobby_type::unregister:
            break;
    }
    // The move is needed because a member, unlike a whole local variable, would be copied on
    // return.
    return std::move(w.bytes);
}

bool lobby_decode(const uint8_t* data, size_t size, lobby_datagram& out) {
    // The size test comes first, so that the header bytes exist when they are compared. Six is a
    // datagram with no fields.
    if (size < 6 || size > kLobbyDatagramMax || std::memcmp(data, kMagic, 4) != 0 || data[4] != kVersion) return false;
    reader r{data + 6, size - 6};
    // Clears what a reused object held from an earlier datagram. When a later field fails, the
    // fields read so far stay in it, so out counts only on true.
    out = lobby_datagram{};
    out.type = static_cast<lobby_type>(data[5]);
    switch (out.type) {
        case lobby_type::query:
            out.max_results = r.u8();
            out.filter = r.text();
            break;
        case lobby_type::server:
            out.ip = r.u32();
            out.port = r.u16();
            out.url = r.text();
            out.game_port = r.text();
            break;
        case lobby_type::heartbeat:
            out.url = r.text();
            out.game_port = r.text();
            // Pairs are read only if both texts were good. The result goes back into ok because
            // too high a count returns false without clearing that flag itself.
            r.ok = r.ok && read_pairs(r, out.pairs);
            break;
        case lobby_type::values:
        case lobby_type::players:
            r.ok = read_pairs(r, out.pairs);
            break;
        case lobby_type::ping:
        case lobby_type::pong:
            out.token = r.u32();
            break;
        case lobby_type::query_end:
        case lobby_type::values_request:
        case lobby_type::players_request:
        case lobby_type::unregister:
            break;
        default:
            // The type byte was cast unchecked, so unknown values end up here.
            return false;
    }
    // Exactly the type's fields: trailing bytes are refused too.
    return r.ok && r.left == 0;
}
