// An uncompressed AVI (one video stream of 24-bit DIB frames, bottom row
// first, rows padded to four bytes) as the videos of models are stored.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// frames[i] holds width x height RGB triples, top row first.
std::string avi_file(int width, int height, int fps, const std::vector<std::vector<uint8_t>>& frames);

}  // namespace test_support
