// The effect parameter tree's text form: sections merge without regard to
// case, pair lines are trimmed, bad section lines take their pairs with
// them, the writer's output is byte-exact, and an over-long line ends reading.
#include <gtest/gtest.h>

#include <sstream>

#include "scene/effects/particles/effect_tree.h"

namespace {

// These tests load or build sections in the tree's shared table, then look nodes up by their
// three-part name and check the values or the written text. The table outlives a test, so the
// fixture empties it at the end; otherwise the section count and the exact output of a later test
// would include these nodes.
struct TreeTest : ::testing::Test {
    ~TreeTest() override { EffectTree::Models().clear(); }
};

TEST_F(TreeTest, SectionsOfAnyCaseAreOneNodeAndPairsAreTrimmed) {
    std::istringstream in(
        "[x.Sparks.y]\n  Speed  =  2.5  \n; a comment\nno pair here\nEmpty=\n\n[X.SPARKS.Y]\nfast=YES\nslow=1\n"
        "[bad.section]\nlost=1\n[also.bad.one\nlost=2\n[g.Smoke.t]\nScaleSpeed=0.3\n");
    EffectTree::Load(in);
    // The two spellings of the x section give one node and g.Smoke.t the other; neither malformed
    // header adds one.
    ASSERT_EQ(EffectTree::Models().size(), 2u);
    sfxMod* node = EffectTree::Find("x", "sparks", "Y");
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(EffectTree::GetString(node, "speed"), "2.5");
    // A key with nothing after the equals sign reads back as null, not as an empty string.
    EXPECT_EQ(EffectTree::GetString(node, "Empty"), nullptr);
    // Both start opposite to the expected result, so a GetBool that wrote nothing would fail. The
    // value 1 does not count as true.
    bool fast = false, slow = true;
    EffectTree::GetBool(node, "fast", &fast);
    EffectTree::GetBool(node, "slow", &slow);
    EXPECT_TRUE(fast);
    EXPECT_FALSE(slow);
    EXPECT_EQ(EffectTree::GetString(EffectTree::Find("g", "Smoke", "t"), "lost"), nullptr);
}

TEST_F(TreeTest, SaveWritesEachSectionWithItsPairsAndOneBlankLine) {
    sfxMod* a = EffectTree::Add("grenade", "Sparks", "trail");
    EffectTree::SetFloat(a, "Speed", 2.55f);
    // A whole number keeps its decimal point but no zeros after it, so 100.0f is written as
    // "100.".
    EffectTree::SetFloat(a, "DecaySpeed", 100.0f);
    EffectTree::SetBool(a, "Colorify", true);
    EffectTree::SetInt(a, "NumParticles", 12);
    EffectTree::SetVector(EffectTree::Add("grenade", "Smoke", "trail"), "WindDirection", kvVector(0, 0.5f, 0));
    std::ostringstream out;
    ASSERT_EQ(EffectTree::Save(out), 0);
    EXPECT_EQ(out.str(),
              "[grenade.Sparks.trail]\nSpeed=2.55\nDecaySpeed=100.\nColorify=yes\nNumParticles=12\n\n"
              "[grenade.Smoke.trail]\nWindDirection=(0.000, 0.500, 0.000)\n\n");
    // The bracketed vector reads back.
    std::istringstream in(out.str());
    EffectTree::Load(in);
    // The nines show that GetVector really wrote to v.
    kvVector v(9, 9, 9);
    EffectTree::GetVector(EffectTree::Find("grenade", "Smoke", "trail"), "WindDirection", &v);
    EXPECT_EQ(v.y, 0.5f);
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    EXPECT_EQ(EffectTree::Save(failed), -1);
}

TEST_F(TreeTest, AnOverLongLineEndsReadingAndKeepsWhatCameBefore) {
    std::istringstream in("[a.Laser.b]\nTiling=3\nScroll=" + std::string(300, '1') + "\n[c.Laser.d]\nx=1\n");
    EffectTree::Load(in);
    EXPECT_STREQ(EffectTree::GetString(EffectTree::Find("a", "Laser", "b"), "Tiling"), "3");
    EXPECT_EQ(EffectTree::Find("c", "Laser", "d"), nullptr);
}

}  // namespace
