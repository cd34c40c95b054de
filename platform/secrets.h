// Secrets and digests on the system's crypto library: random bytes from the
// system's source, HMAC-SHA-256, a comparison whose time does not depend on
// where two byte strings differ, and MD5 for the data-file signatures. Never
// the game's random generator for these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

struct evp_md_ctx_st;  // the crypto library's digest state

namespace platform {

inline constexpr size_t kHmacSha256Bytes = 32;

// Fills the buffer from the system's random source; false when it failed
// (the buffer must then not be used).
bool random_bytes(void* out, size_t count);

// HMAC-SHA-256 of the data keyed by the key.
void hmac_sha256(std::string_view key, const void* data, size_t count, uint8_t out[kHmacSha256Bytes]);

// True when both buffers hold the same bytes, compared in constant time.
bool equal_in_constant_time(const void* a, const void* b, size_t count);

// MD5 (RFC 1321) fed in pieces. finish gives the digest and starts afresh.
class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;
    void restart();
    void add(const void* bytes, size_t count);
    void finish(uint8_t out[16]);
    // Takes the other's state: both go on from the bytes the other was fed.
    void copy_from(const Md5Digest& other);

private:
    ::evp_md_ctx_st* ctx_;
};

}  // namespace platform
