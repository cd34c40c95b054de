// The readers behind image_decode for the formats decoded here rather than
// by stb_image. Each checks the header against kMaxImageSide and the file's
// size before it allocates, and refuses what it cannot read whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image_decode.h"

namespace platform {

bool bmp_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& reason);
// libjpeg with an error handler that returns instead of ending the program.
bool jpeg_decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& reason);

}  // namespace platform
