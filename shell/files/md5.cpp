// MD5 message digest (RFC 1321), used by data-file signatures, the hidden
// command-line option and password digests.
#include <cstring>

#include "shell/files/file_signature.h"

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// Per-step shift amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline uint32_t rotate_left(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void md5_transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
            case 0: f = (b & c) | (~b & d); k = i; break;
            case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
            case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
            default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
        }
        const uint32_t next = b + rotate_left(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void md5_init(md5_context* ctx) {
    std::memcpy(ctx->state, kInitialState, sizeof kInitialState);
    ctx->count[0] = ctx->count[1] = 0;
}

void md5_update(md5_context* ctx, const void* bytes, size_t count) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    size_t used = (ctx->count[0] >> 3) & 63;
    const uint64_t bits = (uint64_t(ctx->count[1]) << 32 | ctx->count[0]) + uint64_t(count) * 8;
    ctx->count[0] = uint32_t(bits);
    ctx->count[1] = uint32_t(bits >> 32);
    if (used) {
        const size_t take = count < 64 - used ? count : 64 - used;
        std::memcpy(ctx->buffer + used, in, take);
        used += take;
        in += take;
        count -= take;
        if (used < 64) return;
        md5_transform(ctx->state, ctx->buffer);
    }
    for (; count >= 64; in += 64, count -= 64) md5_transform(ctx->state, in);
    if (count) std::memcpy(ctx->buffer, in, count);
}

void md5_final(uint8_t digest[16], md5_context* ctx) {
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = uint8_t(ctx->count[0] >> (8 * i));
        length[i + 4] = uint8_t(ctx->count[1] >> (8 * i));
    }
    const size_t used = (ctx->count[0] >> 3) & 63;
    static const uint8_t padding[64] = {0x80};
    md5_update(ctx, padding, used < 56 ? 56 - used : 120 - used);
    md5_update(ctx, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[i * 4 + j] = uint8_t(ctx->state[i] >> (8 * j));
    std::memset(ctx, 0, sizeof *ctx);
}

size_t md5_hex(const uint8_t* bytes, size_t count, char* text_out) {
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        text_out[i * 2] = digits[bytes[i] >> 4];
        text_out[i * 2 + 1] = digits[bytes[i] & 15];
    }
    text_out[count * 2] = 0;
    return count;
}

std::string md5_text_hex(std::string_view text) {
    md5_context ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.data(), text.size());
    uint8_t digest[16];
    md5_final(digest, &ctx);
    char hex[33];
    md5_hex(digest, sizeof digest, hex);
    return hex;
}
