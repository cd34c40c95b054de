/*
 * Checks that bulk integer reads decode the same little-endian bytes as scalar reads and advance
 * the position equally, and that a short read fails as a whole.
 */
#include "shell/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ByteReader, BulkIntegersReadAsScalarReadsDo) {
    ByteWriter out;
    const int16_t values[] = {-2, 0x1234, 7};
    out.ints(values, 3);
    out.u32(0xA1B2C3D4u);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out.data()[0], 0xFE);  // little-endian on every host
    EXPECT_EQ(out.data()[1], 0xFF);

    ByteReader scalars(out.data().data(), out.size());
    EXPECT_EQ(scalars.i16(), -2);
    EXPECT_EQ(scalars.i16(), 0x1234);

    ByteReader bulk(out.data().data(), out.size());
    int16_t back[3] = {};
    bulk.ints(back, 3);
    EXPECT_EQ(back[0], -2);
    EXPECT_EQ(back[1], 0x1234);
    EXPECT_EQ(back[2], 7);
    // The word starts at byte 6, so the read above must have advanced by exactly three values.
    uint32_t word = 0;
    bulk.ints(&word, 1);
    EXPECT_EQ(word, 0xA1B2C3D4u);
    EXPECT_TRUE(bulk.ok());
}

TEST(ByteReader, ShortBulkReadZeroFillsAndFails) {
    const uint8_t bytes[] = {1, 0, 2, 0, 3};
    ByteReader in(bytes, sizeof bytes);
    // Five bytes hold two and a half values; the nines show that even the two complete ones are
    // zeroed.
    int16_t out[3] = {9, 9, 9};
    in.ints(out, 3);
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(in.u8(), 0) << "a failed reader reads nothing more";
}

}  // namespace
