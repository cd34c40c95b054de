/*
 * Tests the MD5 code and, on top of it, the signature line that data files carry in front of their
 * content. A signed file is 32 hex digits, a line feed and then the content, with the digest taken
 * over the salt followed by the content. Verification gives the offset at which the content
 * starts, 33, or -1 when anything does not match. The salt is shared by the whole process, so a
 * test that changes it has to put the default back.
 */
#include "shell/files/file_signature.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/writers/signed_file.h"

namespace {

using test_support::ScratchDir;

std::string md5_of(const std::string& text) {
    md5_context ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.data(), text.size());
    uint8_t digest[16];
    md5_final(digest, &ctx);
    char hex[40];
    // Filled with a visible character so that the check on hex[32] proves md5_hex writes the
    // terminator itself.
    std::memset(hex, 'x', sizeof hex);
    // The result counts the digest bytes converted, not the 32 digits written.
    EXPECT_EQ(md5_hex(digest, 16, hex), 16u);
    EXPECT_EQ(hex[32], '\0');
    return hex;
}

long verify(const std::string& bytes) {
    return verify_data_buffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(Md5, Rfc1321TestSuite) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5_of(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecewiseUpdatesEqualOneUpdate) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += char('A' + i * 7 % 53);
    const std::string whole = md5_of(text);
    // MD5 works on blocks of 64 bytes, so the sizes lie just below, at and above one block, and
    // one byte past two, to exercise the bytes carried over between updates.
    for (size_t piece : {1u, 55u, 63u, 64u, 65u, 129u}) {
        md5_context ctx;
        md5_init(&ctx);
        for (size_t at = 0; at < text.size(); at += piece)
            md5_update(&ctx, text.data() + at, std::min(piece, text.size() - at));
        uint8_t digest[16];
        md5_final(digest, &ctx);
        char hex[33];
        md5_hex(digest, 16, hex);
        EXPECT_EQ(whole, hex) << "pieces of " << piece;
    }
}

TEST(Md5, ACopyGoesOnFromWhereItsOriginalStoodAndLeavesItAsItWas) {
    // 100 bytes are one full block and 36 left over, so a copy has to take the pending bytes as
    // well as the running state. The 70-byte rest then fills and passes the next block.
    const std::string start(100, 'x');
    md5_context shared;
    md5_init(&shared);
    md5_update(&shared, start.data(), start.size());
    for (const std::string& rest : {std::string(), std::string("a"), std::string(70, 'y')}) {
        md5_context copy;
        // Each round copies from the same context; if finishing a copy disturbed it, the later
        // rounds would give wrong digests.
        md5_copy(&copy, &shared);
        md5_update(&copy, rest.data(), rest.size());
        uint8_t digest[16];
        md5_final(digest, &copy);
        char hex[33];
        md5_hex(digest, 16, hex);
        EXPECT_EQ(md5_of(start + rest), hex) << rest.size() << " bytes after the copy";
    }
}

TEST(Signature, SignedFileGrowsBy33AndVerifiesAtItsContent) {
    ScratchDir dir;
    dir.write("table.ini", "0123456789");
    sign_data_file("table.ini");
    const std::string bytes = dir.read("table.ini");
    // 32 digits, the line feed and 10 bytes of content.
    ASSERT_EQ(bytes.size(), 43u);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(std::strchr("0123456789ABCDEF", bytes[i])) << i;
    EXPECT_EQ(bytes[32], '\n');
    EXPECT_EQ(bytes.substr(0, 32), md5_text_hex(std::string(kDefaultSignatureSalt) + "0123456789"));
    EXPECT_EQ(bytes.substr(33), "0123456789");
    EXPECT_EQ(verify(bytes), 33);
    EXPECT_EQ(bytes, test_support::signed_bytes("0123456789"));

    FILE* f = std::fopen("table.ini", "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(verify_data_stream(f), 33);
    EXPECT_EQ(std::ftell(f), 43);  // left at the end: callers seek to the offset
    std::fclose(f);
}

TEST(Signature, CheckAcceptsOnlyTheExactSignatureLine) {
    const std::string good = test_support::signed_bytes("[ITEMS]\nA=1\n");
    std::string lower = good;
    for (int i = 0; i < 32; ++i) lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
    std::string flipped = good;
    // The content starts at 33, so index 40 is its eighth byte, the line feed after "[ITEMS]". One
    // changed bit is enough to fail.
    flipped[40] ^= 0x01;
    // The digits may be in either case, but the line feed has to follow them directly, even when
    // there is no content after it. Cutting at 40 keeps the signature line whole and loses only
    // content, so that case fails on the digest.
    const struct {
        const char* what;
        std::string bytes;
        long expected;
    } cases[] = {
        {"as signed", good, 33},
        {"lower-case digits", lower, 33},
        {"only the signature line", test_support::signed_bytes(""), 33},
        {"one content byte flipped", flipped, -1},
        {"CR before LF", good.substr(0, 32) + "\r" + good.substr(32), -1},
        {"space before LF", good.substr(0, 32) + " " + good.substr(32), -1},
        {"content dropped", good.substr(0, 40), -1},
        {"signature of no content, LF missing", test_support::signed_bytes("").substr(0, 32), -1},
        {"no signature line", "[ITEMS]\nA=1\n", -1},
        {"empty", "", -1},
        {"other salt", test_support::signed_bytes("[ITEMS]\nA=1\n", "ABCDEFGHIJKLMNOPQ"), -1},
        {"first line of 300 characters", std::string(300, 'A') + "\n" + "x", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(verify(c.bytes), c.expected) << c.what;
}

TEST(Signature, SaltIsASettingOf17PrintableCharacters) {
    const std::string custom = "zyxwvutsrqponmlkj";
    const std::string bytes = test_support::signed_bytes("data", custom);
    EXPECT_EQ(verify(bytes), -1);
    ASSERT_TRUE(set_signature_salt(custom));
    EXPECT_EQ(verify(bytes), 33);
    EXPECT_FALSE(set_signature_salt("too short"));
    // This one has the right length of 17 and is refused for the tab alone.
    EXPECT_FALSE(set_signature_salt(std::string("sixteen chars...") + '\t'));
    EXPECT_FALSE(set_signature_salt("eighteen characters"));
    EXPECT_EQ(signature_salt(), custom);  // a refused value keeps the salt
    // Later tests sign and verify with the default salt and would fail if the custom one stayed.
    ASSERT_TRUE(set_signature_salt(kDefaultSignatureSalt));
    EXPECT_EQ(verify(bytes), -1);
    EXPECT_EQ(verify(test_support::signed_bytes("data")), 33);
}

TEST(Signature, SigningAStreamRewritesItWhateverItsPosition) {
    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    std::fputs("abcdef", f);
    // Leaves the position inside the content, to show that signing starts from the beginning: all
    // six letters are covered, not just "cdef".
    std::fseek(f, 2, SEEK_SET);
    const char* signature = sign_data_stream(f);
    ASSERT_TRUE(signature);
    // Larger than the 39 bytes expected, so that surplus bytes in the stream would show up in the
    // comparison.
    std::string bytes(64, '\0');
    std::rewind(f);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    EXPECT_EQ(bytes, test_support::signed_bytes("abcdef"));
    // Read after the stream is closed, so the returned text must not depend on it.
    EXPECT_EQ(std::string(signature), bytes.substr(0, 32));
}

TEST(Signature, SignDataFileTakesAGamePathAndLeavesMissingFilesAlone) {
    ScratchDir dir;
    dir.write("save/player1.sgd", "profile");
    // A game path may use backslashes and any case; it has to find the lower-case file on disk.
    sign_data_file("SAVE\\Player1.SGD");
    EXPECT_EQ(dir.read("save/player1.sgd"), test_support::signed_bytes("profile"));

    // Signing must not create the file: an empty one with a valid signature would pass
    // verification.
    sign_data_file("save/missing.sgd");
    EXPECT_FALSE(dir.exists("save/missing.sgd"));
}

}  // namespace
