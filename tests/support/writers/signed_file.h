// Writes signed data files: the signature line (MD5 of salt + content, 32
// upper-case digits, LF) followed by the content, as the game signs them.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "shell/files/file_signature.h"

namespace test_support {

std::string signed_bytes(std::string_view content, std::string_view salt = kDefaultSignatureSalt);
// Writes the signed content to path, creating parent directories.
void write_signed_file(const std::filesystem::path& path, std::string_view content,
                       std::string_view salt = kDefaultSignatureSalt);

}  // namespace test_support
