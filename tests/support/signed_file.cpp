/*
 * Puts the MD5 of salt and content, as a line of hex, in front of the content and writes the
 * result to a file.
 */
#include "tests/support/signed_file.h"

#include "tests/support/scratch_dir.h"

namespace test_support {

std::string signed_bytes(std::string_view content, std::string_view salt) {
    md5_context ctx;
    md5_init(&ctx);
    // The salt is hashed first; swapping the two updates would change the digest.
    md5_update(&ctx, salt.data(), salt.size());
    md5_update(&ctx, content.data(), content.size());
    uint8_t digest[16];
    md5_final(digest, &ctx);
    char hex[33];
    md5_hex(digest, sizeof digest, hex);
    std::string out(hex, 32);
    out += '\n';
    out += content;
    return out;
}

void write_signed_file(const std::filesystem::path& path, std::string_view content, std::string_view salt) {
    write_file(path, signed_bytes(content, salt));
}

}  // namespace test_support
