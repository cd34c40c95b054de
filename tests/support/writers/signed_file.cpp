/*
 * Puts the signature digits and a line feed in front of the content. The digits are computed from
 * the content and salt, without that line feed.
 */
#include "tests/support/writers/signed_file.h"

#include "tests/support/scratch_dir.h"

namespace test_support {

std::string signed_bytes(std::string_view content, std::string_view salt) {
    std::string out = signature_digits(content.data(), content.size(), salt);
    out += '\n';
    out += content;
    return out;
}

void write_signed_file(const std::filesystem::path& path, std::string_view content, std::string_view salt) {
    write_file(path, signed_bytes(content, salt));
}

}  // namespace test_support
