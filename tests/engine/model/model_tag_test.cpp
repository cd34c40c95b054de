// Node tag texts: keyword order, marks, parameters and formatting back.
#include <gtest/gtest.h>

#include "engine/model/model_tag.h"
#include "engine/model/seams.h"

namespace {

// Runs tag texts through ModelNodeTag::Parse, compares the resulting fields, and checks the text
// that Format builds from them. A table covers the keywords, the leading marks and the cases where
// the formatted text differs from the input. Separate tests cover animation parameters and their
// defaults, the cutting of long names, and which tag releases a bound effect when copies exist.
struct TagCase {
    const char* text;
    // Zero means that no keyword was recognised, and Parse then returns false.
    int kind;
    // Not compared for kinds 1 and 9, whose rows just hold 0 here.
    int number;
    const char* name;       // gun or turret name
    const char* anim_name;  // kinds 1 and 9
    // A leading "#" gives 0, a leading "_" gives 2, and other texts give 1.
    int visibility;
    // Often not the input: "/GUN" comes back as "/GUN:0," with its number and comma filled in, and
    // "/CARGOBAY:5" loses the 5 although the number field keeps it.
    const char* formatted;
};

// Rows that match more than one keyword fix the order in which keywords are tried, so reordering
// them in the parser changes results here. A "$" row shows that an unrecognised text can still
// leave a number and keep its mark.
const TagCase kCases[] = {
    {"/GUN:3,LASER", 8, 3, "LASER", "", 1, "/GUN:3,LASER"},
    {"/GUN:3", 8, 3, "", "", 1, "/GUN:3,"},
    {"/GUN", 8, 0, "", "", 1, "/GUN:0,"},
    {"/TURRET:2,TOP", 6, 2, "TOP", "", 1, "/TURRET:2,TOP"},
    {"$/GUN:1,A", 0, 1, "", "", 1, "$UNKNOWN"},
    {"/WP:2,BIG", 11, 0, "", "", 1, "/IG"},  // "IG" is tried before "/WP"
    {"/WP:7", 12, 7, "", "", 1, "/WP:7"},
    {"ANIMATE-OPEN,0,30,5,2", 1, 0, "", "OPEN", 1, "ANIMATE-OPEN,0,30,5,2"},
    {"ANIMATE-OPEN", 1, 0, "", "OPEN", 1, "ANIMATE-OPEN,-1,0,0,100"},
    {"SINGLEFRAME", 9, 0, "", "", 1, "SINGLEFRAME-"},
    {"SINGLEFRAME-GLOW", 9, 0, "", "GLOW", 1, "SINGLEFRAME-GLOW"},
    {"/AIRLOCK:4", 21, 0, "", "", 1, "/AIRLOCK:0"},
    {"#/NAV", 19, 0, "", "", 0, "#/NAV"},
    {"_ANIMATE-X", 1, 0, "", "X", 2, "_ANIMATE-X,-1,0,0,100"},
    {"/CARGOBAY:5", 23, 5, "", "", 1, "/CARGOBAY"},
    {"/LAUNCHBAY:3", 22, 3, "", "", 1, "/LAUNCHBAY:3"},
    {"IG", 11, 0, "", "", 1, "/IG"},
    {"XBIGX", 11, 0, "", "", 1, "/IG"},
    {"/TEAM:2", 5, 2, "", "", 1, "/TEAM:2"},
    {"X/TEAM:2", 0, 2, "", "", 1, "UNKNOWN"},  // "/TEAM" must begin the text
    {"@ANIMATE-DOOR", 1, 0, "", "DOOR", 1, "@ANIMATE-DOOR,-1,0,0,100"},
    {"/COCKPIT", 7, 0, "", "", 1, "/COCKPIT"},
    {"HULL/CONTRAIL", 10, 0, "", "", 1, "/CONTRAIL"},
    {"NOTHING", 0, 0, "", "", 1, "UNKNOWN"},
};

TEST(ModelNodeTagTest, ParsesAndFormatsTheTable) {
    for (const TagCase& c : kCases) {
        // Names the row's text in a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.text);
        ModelNodeTag tag;
        EXPECT_EQ(tag.Parse(c.text), c.kind != 0);
        EXPECT_EQ(tag.kind, c.kind);
        if (c.kind != 1 && c.kind != 9) {
            EXPECT_EQ(tag.number, c.number);
        }
        EXPECT_STREQ(tag.name, c.name);
        EXPECT_STREQ(tag.anim_name, c.anim_name);
        EXPECT_EQ(tag.visibility, c.visibility);
        EXPECT_EQ(tag.Format(), c.formatted);
    }
}

TEST(ModelNodeTagTest, AnimationParametersKeepTheirFieldOrder) {
    ModelNodeTag tag;
    tag.Parse("ANIMATE-OPEN,0,30,5,2");
    EXPECT_EQ(tag.anim_first, 0);
    EXPECT_EQ(tag.anim_second, 30);
    EXPECT_EQ(tag.anim_third, 5);
    EXPECT_EQ(tag.anim_fourth, 2);
    EXPECT_EQ(tag.anim_fourth_copy, 2);
    // The text has four numbers, yet six fields are filled: the 2 is stored twice, and this field
    // gets 15, which is not in the text.
    EXPECT_EQ(tag.anim_fifth, 15);

    // With no parameters the first number is -1 and the fourth 100, the same values Format writes
    // out for "ANIMATE-OPEN" in the table.
    ModelNodeTag defaults;
    defaults.Parse("ANIMATE-OPEN");
    EXPECT_EQ(defaults.anim_first, -1);
    EXPECT_EQ(defaults.anim_second, 0);
    EXPECT_EQ(defaults.anim_third, 0);
    EXPECT_EQ(defaults.anim_fourth, 100);
}

TEST(ModelNodeTagTest, LongNamesAreCutToTheirFields) {
    ModelNodeTag gun;
    gun.Parse("/GUN:1,ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // The name keeps 31 characters: 26 letters and the digits 0 to 4.
    EXPECT_EQ(std::string(gun.name), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    ModelNodeTag anim;
    anim.Parse("ANIMATE-ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEF,1");
    // The 42 characters of the name are cut to 39. The parser still finds the comma after the full
    // name, so the parameter 1 is read correctly.
    EXPECT_EQ(std::string(anim.anim_name).size(), 39u);
    EXPECT_EQ(anim.anim_first, 1);
}

int g_removed_effects = 0;

TEST(ModelNodeTagTest, CopiesLeaveBoundEffectsWithTheirOwner) {
    model_seams().remove_fast_effect = [](kvFastEffects*) { ++g_removed_effects; };
    g_removed_effects = 0;
    {
        ModelNodeTag owner;
        owner.Parse("/CONTRAIL");
        owner.effect = reinterpret_cast<kvFastEffects*>(&owner);  // any non-null link
        ModelNodeTag copy(owner);
        // The copy takes the kind but not the link. If it took both, the two destructors would
        // remove the same effect twice.
        EXPECT_EQ(copy.effect, nullptr);
        EXPECT_EQ(copy.kind, ModelNodeTag::kContrail);
    }
    // Two tags were destroyed, but only the owner held a link, so the hook ran once.
    EXPECT_EQ(g_removed_effects, 1);
    // The seam is global and would otherwise stay set for later tests.
    model_seams().remove_fast_effect = nullptr;
}

}  // namespace
