// Data-file signatures: a first line with the MD5 digest of a salt followed by
// the rest of the file. MD5 as in RFC 1321.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/secrets.h"

struct md5_context {
    platform::Md5Digest digest;
};

void md5_init(md5_context* ctx);
void md5_update(md5_context* ctx, const void* bytes, size_t count);
void md5_final(uint8_t digest[16], md5_context* ctx);
// `to` goes on from where `from` stands: a digest of many texts that share a
// start feeds the start once.
void md5_copy(md5_context* to, const md5_context* from);
// Two upper-case hex digits per byte and a terminating zero; returns count.
size_t md5_hex(const uint8_t* bytes, size_t count, char* text_out);
// The digest of a whole text as 32 upper-case hex digits.
std::string md5_text_hex(std::string_view text);

// The 17-character salt: the "SignatureSalt" setting, with a built-in default
// that every shipped table is signed with.
inline constexpr const char* kDefaultSignatureSalt = "Qv7#Lm2pX9wRt4Kz8";
inline constexpr size_t kSignatureSaltLength = 17;
const std::string& signature_salt();
// Takes a salt of exactly 17 printable ASCII characters; false (salt kept) otherwise.
bool set_signature_salt(const std::string& salt);

// The signature line of content, without its LF: 32 upper-case digits of the
// MD5 of the salt followed by the content.
std::string signature_digits(const void* content, size_t length, std::string_view salt = signature_salt());

// Signs the file at path (a game path: "\\" and any case allowed); it grows by
// 33 bytes. The signed file replaces the old one atomically.
void sign_data_file(const char* path);
// Signs a read-write stream in place; returns the 32-digit signature, or none
// (stream untouched) when the stream cannot be read back whole.
const char* sign_data_stream(FILE* stream);
// Content offset when the first line is the valid signature of the rest, else
// -1. Reads the stream to its end. The fuzz build checks the line's shape
// only (see cmake/ProjectOptions.cmake).
long verify_data_stream(FILE* stream);
long verify_data_buffer(const uint8_t* bytes, size_t length);
// Whether the first line is the valid signature of the rest, in every build.
bool data_signature_matches(const uint8_t* bytes, size_t length);
