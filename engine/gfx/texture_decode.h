// Turns a texture file (DDS, TGA, BMP, PNG, JPG) into the levels the device
// uploads, applying the texture flags: power-of-two rounding unless the exact
// size is asked for, the opaque-black colour key, one level or a full chain.
// Runs on any thread; touches no graphics state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TextureLevel {
    int width = 0, height = 0, depth = 1;
    std::vector<uint8_t> data;  // RGBA8 rows top to bottom, or DXT blocks
};

enum class TextureBlocks { none, dxt1, dxt3, dxt5 };

struct DecodedTexture {
    int width = 0, height = 0, depth = 1;  // of level 0
    bool volume = false;
    TextureBlocks blocks = TextureBlocks::none;  // kept compressed for the GPU
    int file_format = 0;                         // the file's own format code (21 for plain images)
    bool generate_mips = false;                  // build the chain after upload
    std::vector<TextureLevel> levels;
};

struct TextureDecodeRequest {
    unsigned flags = 0;     // texture flags of the device (1, 2, 8, 0x200, 0x400 matter here)
    int width = 0, height = 0;  // the exact size with flag 8; 0 keeps the image's
    bool s3tc = true;       // the GPU takes DXT1/3/5 blocks
};

bool texture_decode(const uint8_t* data, size_t size, const TextureDecodeRequest& req, DecodedTexture& out,
                    std::string* reason = nullptr);

// Why the device's last load of a texture file on this thread failed ("not
// found", "empty file" or the decoder's reason); "" once one loads.
const std::string& texture_load_failure();
void texture_load_failure_note(std::string why);

// Scales RGBA8 pixels to another size (bilinear); used for power-of-two rounding.
std::vector<uint8_t> texture_resample(const std::vector<uint8_t>& rgba, int w, int h, int new_w, int new_h);
