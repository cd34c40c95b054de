// Both sides of a paired benchmark must draw the same picture, or their ratio
// compares unlike work (a side that samples black textures draws next to
// nothing). One frame of each side is read back and the pixels that either
// side lit compared; a benchmark whose sides differ fails loudly before it
// times anything.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// A pixel is lit when a colour channel is more than this (of 255) apart from
// the background the frame was cleared to.
inline constexpr int kLitAbove = 8;

struct lit_comparison {
    int ours_lit = 0, raw_lit = 0;
    int lit_on_one_side = 0;  // lit by one side only
    int colour_differs = 0;   // lit by both, a channel apart by more than kLitAbove
};

// RGBA rows of the same size from each side, both cleared to `background`
// (0xRRGGBB; black unless a frame clears to a sky).
inline lit_comparison compare_lit(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& raw,
                                  uint32_t background = 0) {
    const int back[3] = {int(background >> 16 & 0xFF), int(background >> 8 & 0xFF), int(background & 0xFF)};
    auto lit = [&](const std::vector<uint8_t>& px, size_t i) {
        for (size_t k = 0; k < 3; ++k)
            if (std::abs(int(px[i + k]) - back[k]) > kLitAbove) return true;
        return false;
    };
    lit_comparison c;
    for (size_t i = 0; i + 3 < ours.size() && i + 3 < raw.size(); i += 4) {
        const bool a = lit(ours, i), b = lit(raw, i);
        c.ours_lit += a;
        c.raw_lit += b;
        if (a != b) ++c.lit_on_one_side;
        else if (a)
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(int(ours[i + k]) - int(raw[i + k])) > kLitAbove) {
                    ++c.colour_differs;
                    break;
                }
    }
    return c;
}

// Sets the comparison's counters; false, with the benchmark failed and a line
// on stderr, when nothing is lit or more than `tolerance` of the lit pixels
// are lit by one side only. The default allows a pixel in a thousand: the
// same primitives from different vertex streams round a few edge pixels apart.
inline bool require_same_picture(benchmark::State& state, const std::vector<uint8_t>& ours,
                                 const std::vector<uint8_t>& raw, double tolerance = 0.001,
                                 uint32_t background = 0) {
    const lit_comparison c = compare_lit(ours, raw, background);
    state.counters["ours_lit_px"] = c.ours_lit;
    state.counters["raw_lit_px"] = c.raw_lit;
    state.counters["one_side_px"] = c.lit_on_one_side;
    state.counters["colour_differs_px"] = c.colour_differs;
    const bool same = ours.size() == raw.size() && c.ours_lit > 0 &&
                      c.lit_on_one_side <= int(tolerance * double(std::max(c.ours_lit, c.raw_lit)));
    if (same) return true;
    const std::string why = "the two sides drew different pictures: ours lit " + std::to_string(c.ours_lit) +
                            " pixels, raw GL " + std::to_string(c.raw_lit) + ", " +
                            std::to_string(c.lit_on_one_side) + " lit by one side only";
    std::fprintf(stderr, "paired benchmark failed: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
    return false;
}

}  // namespace bench
