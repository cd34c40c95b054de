/*
 * Builds an uncompressed AVI in memory from RGB frames. Chunks are composed from the inside out,
 * because each one's size stands before its body: headers, then frames, then the index, and last
 * the RIFF chunk around them all. The frame loop fills the frame data and the index side by side.
 */
#include "tests/support/writers/avi_writer.h"

namespace test_support {
namespace {

void u32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xFF));
}
void u16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
std::string chunk(const char* id, const std::string& body) {
    std::string s(id, 4);
    u32(s, uint32_t(body.size()));
    s += body;
    // RIFF chunks start on even offsets; the pad byte is not counted in the size written above.
    if (body.size() & 1) s.push_back('\0');
    return s;
}
std::string list(const char* kind, const std::string& body) { return chunk("LIST", std::string(kind, 4) + body); }

}  // namespace

std::string avi_file(int w, int h, int fps, const std::vector<std::vector<uint8_t>>& frames) {
    // Rounds a row up to a multiple of four: a width of 5 needs 15 bytes and takes 16.
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t frame_bytes = uint32_t(stride * h);
    std::string avih;
    // Microseconds per frame, rounded down: 25 fps gives 40000.
    u32(avih, uint32_t(1000000 / fps));
    u32(avih, frame_bytes * uint32_t(fps));
    u32(avih, 0);
    u32(avih, 0x10);  // has an index
    u32(avih, uint32_t(frames.size()));
    u32(avih, 0);
    u32(avih, 1);
    u32(avih, frame_bytes);
    u32(avih, uint32_t(w));
    u32(avih, uint32_t(h));
    for (int i = 0; i < 4; ++i) u32(avih, 0);
    std::string strh = "vids";
    u32(strh, 0);  // handler: uncompressed DIB
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u32(strh, 0);
    u32(strh, 1);  // scale
    u32(strh, uint32_t(fps));  // rate
    u32(strh, 0);
    u32(strh, uint32_t(frames.size()));
    u32(strh, frame_bytes);
    u32(strh, 0xFFFFFFFF);
    u32(strh, 0);
    u16(strh, 0), u16(strh, 0), u16(strh, uint16_t(w)), u16(strh, uint16_t(h));
    std::string strf;  // BITMAPINFOHEADER, 40 bytes
    u32(strf, 40);
    u32(strf, uint32_t(w));
    u32(strf, uint32_t(h));  // positive: bottom row first
    u16(strf, 1);
    u16(strf, 24);
    u32(strf, 0);
    u32(strf, frame_bytes);
    for (int i = 0; i < 4; ++i) u32(strf, 0);
    const std::string hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    std::string movi_body, idx;
    // Index offsets count from the "movi" tag, whose own four bytes come before the first frame's
    // chunk.
    uint32_t offset = 4;
    for (const std::vector<uint8_t>& rgb : frames) {
        std::string dib(frame_bytes, '\0');
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t from = (size_t(y) * w + x) * 3;
                // Flips the picture: with h = 2, source row 0 lands in row 1. Padding bytes keep
                // the zero they were filled with.
                const size_t to = size_t(h - 1 - y) * stride + size_t(x) * 3;
                dib[to] = char(rgb[from + 2]);  // B, G, R
                dib[to + 1] = char(rgb[from + 1]);
                dib[to + 2] = char(rgb[from]);
            }
        idx += "00db";
        // Marks the frame as a key frame, since each one stands alone.
        u32(idx, 0x10);
        u32(idx, offset);
        u32(idx, frame_bytes);
        const std::string c = chunk("00db", dib);
        movi_body += c;
        // c includes the chunk's 8-byte header, so the next entry points at the next header.
        offset += uint32_t(c.size());
    }
    const std::string body = hdrl + list("movi", movi_body) + chunk("idx1", idx);
    return chunk("RIFF", "AVI " + body);
}

}  // namespace test_support
