// "cockpits.ini": records of a name and six eyes, comments and short vector
// lines skipped, the same on CR LF and LF-only files; the carrier's cockpit
// name; the view's shake settling.
#include <gtest/gtest.h>

#include <string>

#include "display/cockpit/cockpit_defs.h"
#include "display/cockpit/cockpit_model.h"
#include "platform/clock.h"

namespace {

void expect_eye(const kvVector& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

std::string crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

constexpr const char* kTwoCockpits =
    "# bridge cockpits\n"
    "acm\n"
    "1 2 3\n"       // forward
    "4 5\n"         // two numbers: skipped, the left eye comes next
    "4\t5 6\n"      // left
    "7 8 9\n"       // right
    "# up next\n"
    "10 11 12\n"    // up
    "13 nan 15\n"   // down, a token without a decimal number reads 0
    "1e2 0x10 -.5e\n"  // rear: only each token's leading decimal number counts
    "\n"            // an empty name
    "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 -2.5\n"
    "broken\n"
    "1 1 1\n";      // incomplete: dropped

TEST(CockpitDefinitions, RecordsTakeTheirEyesInFileOrderAndSkipShortVectorLines) {
    const std::vector<cockpit_def> defs = cockpit_parse_definitions(kTwoCockpits);
    ASSERT_EQ(defs.size(), 2u);
    const cockpit_def& a = defs[0];
    EXPECT_EQ(a.name, "acm");
    expect_eye(a.eye[kEyeForward], 1, 2, 3);
    expect_eye(a.eye[kEyeLeft], 4, 5, 6);
    expect_eye(a.eye[kEyeRight], 7, 8, 9);
    expect_eye(a.eye[kEyeUp], 10, 11, 12);
    expect_eye(a.eye[kEyeDown], 13, 0, 15);
    expect_eye(a.eye[kEyeRear], 100, 0, -0.5f);
    EXPECT_EQ(defs[1].name, "");
    expect_eye(defs[1].eye[kEyeRear], 0, 0, -2.5f);
}

TEST(CockpitDefinitions, CrLfAndLfOnlyFilesReadTheSame) {
    for (const std::string& text : {std::string(kTwoCockpits), crlf(kTwoCockpits)}) {
        const std::vector<cockpit_def> defs = cockpit_parse_definitions(text);
        ASSERT_EQ(defs.size(), 2u);
        EXPECT_EQ(defs[0].name, "acm") << "no character of the name lost";
        expect_eye(defs[0].eye[kEyeRear], 100, 0, -0.5f);
    }
    // A last line without its line end still counts.
    const std::vector<cockpit_def> last = cockpit_parse_definitions("c\r\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n2 2 2");
    ASSERT_EQ(last.size(), 1u);
    expect_eye(last[0].eye[kEyeRear], 2, 2, 2);
}

TEST(CockpitName, TheCarrierModelLosesItsExtensionAndItsCapitals) {
    const struct {
        const char* model;
        const char* name;
    } cases[] = {{"ACM_Carrier.3d", "acm_carrier"}, {"CARRIER", "carr"}, {"abc", ""}, {"", ""}, {nullptr, ""}};
    for (const auto& c : cases) EXPECT_EQ(cockpit_name_for(c.model), c.name) << (c.model ? c.model : "null");
}

// The shake settles in the same time at every frame rate: 66 draws at 60
// frames a second (the first draw counts as one), on the first draw at
// least 1,076 ms after the first.
TEST(CockpitShake, AnAmplitudeOfOneSettlesInTheSameTimeAtEveryFrameRate) {
    for (const uint32_t frame_ms : {10u, 17u, 50u, 200u}) {
        cockpit_reset();
        platform::ManualClock clock(1000);
        cockpit_shake(1.0f);
        int draws = 0;
        for (; cockpit.shake_on && draws < 1000; ++draws) {
            cockpit_draw_model();
            clock.advance(frame_ms);
        }
        EXPECT_EQ(cockpit.shake_amplitude, 0.0f) << frame_ms << " ms frames";
        const uint32_t settled_at = uint32_t(draws - 1) * frame_ms;
        EXPECT_GE(settled_at, 1076u) << frame_ms << " ms frames";
        EXPECT_LT(settled_at, 1076u + frame_ms) << frame_ms << " ms frames";
    }
    cockpit_reset();
}

}  // namespace
