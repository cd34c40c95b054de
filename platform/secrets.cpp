/*
 * Wraps OpenSSL calls for random bytes, HMAC and digests, with an MD5 object that keeps one digest
 * context from construction to destruction and restarts it between digests.
 */
#include "platform/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

namespace platform {

bool random_bytes(void* out, size_t count) {
    // RAND_bytes takes an int, so a larger count is refused before the cast could change it.
    if (count > INT_MAX) return false;
    return RAND_bytes(static_cast<unsigned char*>(out), static_cast<int>(count)) == 1;
}

void hmac_sha256(std::string_view key, const void* data, size_t count, uint8_t out[kHmacSha256Bytes]) {
    unsigned int length = kHmacSha256Bytes;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), static_cast<const unsigned char*>(data), count, out,
         &length);
}

bool equal_in_constant_time(const void* a, const void* b, size_t count) { return CRYPTO_memcmp(a, b, count) == 0; }

Md5Digest::Md5Digest() : ctx_(EVP_MD_CTX_new()) { restart(); }

Md5Digest::~Md5Digest() { EVP_MD_CTX_free(ctx_); }

void Md5Digest::restart() { EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr); }

void Md5Digest::add(const void* bytes, size_t count) {
    if (count) EVP_DigestUpdate(ctx_, bytes, count);
}

void Md5Digest::copy_from(const Md5Digest& other) { EVP_MD_CTX_copy_ex(ctx_, other.ctx_); }

void Md5Digest::finish(uint8_t out[16]) {
    unsigned int length = 16;
    EVP_DigestFinal_ex(ctx_, out, &length);
    // A finalised context accepts no more data until it is initialised again, so the next add can
    // follow directly.
    restart();
}

}  // namespace platform
