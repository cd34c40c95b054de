// MD5 message digest (RFC 1321) on the system's crypto library, used by
// data-file signatures and the hidden command-line option.
#include "shell/files/file_signature.h"

void md5_init(md5_context* ctx) { ctx->digest.restart(); }

void md5_update(md5_context* ctx, const void* bytes, size_t count) { ctx->digest.add(bytes, count); }

void md5_final(uint8_t digest[16], md5_context* ctx) { ctx->digest.finish(digest); }

void md5_copy(md5_context* to, const md5_context* from) { to->digest.copy_from(from->digest); }

// text_out needs room for count * 2 + 1 characters, and a count of 0 still writes the terminator.
// The return value counts input bytes, not digits.
size_t md5_hex(const uint8_t* bytes, size_t count, char* text_out) {
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        // High four bits first, so 0xA7 becomes "A7".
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
    // Two digits for each of the 16 digest bytes, plus the terminator at which the conversion to
    // std::string stops.
    char hex[33];
    md5_hex(digest, sizeof digest, hex);
    return hex;
}
