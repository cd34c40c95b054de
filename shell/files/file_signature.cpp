// Signing and checking data files: a first line with the MD5 digest of the
// salt followed by the content.
#include "shell/files/file_signature.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "shell/debug_log.h"

namespace {

static_assert(std::string_view(kDefaultSignatureSalt).size() == kSignatureSaltLength);

constexpr size_t kDigits = 32;

std::string g_salt = kDefaultSignatureSalt;
char g_signature[kDigits + 1];

// Signature of the content, into the signature buffer.
void sign_content(const uint8_t* content, size_t length) {
    const std::string digits = signature_digits(content, length);
    std::memcpy(g_signature, digits.c_str(), kDigits + 1);
}

bool read_whole_stream(FILE* stream, std::vector<uint8_t>& bytes) {
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    return std::ferror(stream) == 0;
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The signature line ends in LF; the whole line must be the digest, so a
// trailing CR or space, or a longer line, fails.
bool has_signature_line(const uint8_t* bytes, size_t length) {
    return bytes != nullptr && length > kDigits && bytes[kDigits] == '\n';
}

}  // namespace

const std::string& signature_salt() { return g_salt; }

std::string signature_digits(const void* content, size_t length, std::string_view salt) {
    md5_context ctx;
    md5_init(&ctx);
    md5_update(&ctx, salt.data(), salt.size());
    md5_update(&ctx, content, length);
    uint8_t digest[16];
    md5_final(digest, &ctx);
    char digits[kDigits + 1];
    md5_hex(digest, sizeof digest, digits);
    return std::string(digits, kDigits);
}

bool set_signature_salt(const std::string& salt) {
    if (salt.size() != kSignatureSaltLength) return false;
    for (char c : salt)
        if (c < 0x20 || c > 0x7e) return false;
    g_salt = salt;
    return true;
}

const char* sign_data_stream(FILE* stream) {
    if (std::fseek(stream, 0, SEEK_END) != 0) return nullptr;
    const long end = std::ftell(stream);
    if (end < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return nullptr;
    std::vector<uint8_t> content(static_cast<size_t>(end));
    // A short read would write a truncated file back: leave the stream as it is.
    if (std::fread(content.data(), 1, content.size(), stream) != content.size()) return nullptr;
    sign_content(content.data(), content.size());
    if (std::fseek(stream, 0, SEEK_SET) != 0) return nullptr;
    std::fwrite(g_signature, 1, kDigits, stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    std::fwrite(content.data(), 1, content.size(), stream);
    std::fflush(stream);
    return g_signature;
}

void sign_data_file(const char* path) {
    const std::string host_path = platform::path_resolve(path);
    const auto content = platform::file_read_all(host_path);
    if (!content) {
        debug_log_printf("sign_data_file: cannot read %s\n", host_path.c_str());
        return;
    }
    sign_content(content->data(), content->size());
    std::string signed_bytes(g_signature, kDigits);
    signed_bytes += '\n';
    signed_bytes.append(reinterpret_cast<const char*>(content->data()), content->size());
    // Written beside and renamed over, so a crash keeps the unsigned file whole.
    if (!platform::file_replace_atomic(host_path, signed_bytes))
        debug_log_printf("sign_data_file: cannot write %s\n", host_path.c_str());
}

bool data_signature_matches(const uint8_t* bytes, size_t length) {
    if (!has_signature_line(bytes, length)) return false;
    const size_t offset = kDigits + 1;
    sign_content(bytes + offset, length - offset);
    for (size_t i = 0; i < kDigits; ++i)
        if (upper_ascii(char(bytes[i])) != g_signature[i]) return false;
    return true;
}

long verify_data_buffer(const uint8_t* bytes, size_t length) {
    if (!has_signature_line(bytes, length)) return -1;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    if (!data_signature_matches(bytes, length)) return -1;
#endif
    return static_cast<long>(kDigits + 1);
}

long verify_data_stream(FILE* stream) {
    const long start = std::ftell(stream);
    std::vector<uint8_t> bytes;
    if (!read_whole_stream(stream, bytes)) return -1;
    const long offset = verify_data_buffer(bytes.data(), bytes.size());
    return offset < 0 ? -1 : (start > 0 ? start : 0) + offset;
}
