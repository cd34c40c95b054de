// The entity catalogue: the nesting of castes, careers, race entries and
// craft types as the file gives them, its lookups, its limits and its
// refusal of a file whose signature fails.
#include <gtest/gtest.h>

#include <string>

#include "frontend/entity_catalog.h"
#include "shell/files/vfs.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/writers/table_writers.h"

namespace {

using test_support::entity_caste_spec;

// Loads small entity texts into the global catalogue and checks the tree that comes out. Catalogue
// and mounted file system are shared by the whole program, so each test's TearDown empties the one
// and shuts down the other.
class EntityCatalogTest : public ::testing::Test {
protected:
    void TearDown() override {
        entity_catalog.clear();
        fs_shutdown();
    }
    // The signed file, mounted and loaded into the program's catalogue.
    int load(const std::string& content) {
        // Written before fs_init, because the file has to be there when the directory is mounted.
        test_support::write_table(dir.path(), "entity.ini", content);
        fs_init();
        return entity_catalog_load("entity.ini");
    }
    // A log that was never written reads as an empty string, so a test can check that nothing was
    // reported.
    std::string fatal_log() const { return dir.exists("FatalError.log") ? dir.read("FatalError.log") : ""; }

    test_support::ScratchDir dir;
};

TEST_F(EntityCatalogTest, CastesCareersAndRaceEntriesComeInFileOrderWithTheCommonEntryLast) {
    entity_caste_spec military{"MILITARY",
                               {{"ELITE FORCE PILOT",
                                 {{"TERRAN", {"MEDIUM FIGHTER", "HEAVY FIGHTER"}}, {"EMPIRIAN", {"SCOUT"}}, {"", {"DRONE"}}},
                                 {"MEDIUM FIGHTER"}},
                                {"COMMANDER", {}, {}}}};
    // The caste appended by hand has neither a name nor a filled career. It becomes index 1, which
    // makes index 2 the first one past the end.
    const std::string text = test_support::entity_ini_text({military}) + "CASTE\n{\n  CAREER { }\n}\n";
    ASSERT_EQ(load(text), 0);
    ASSERT_EQ(entity_catalog.count(), 2);
    EXPECT_EQ(entity_catalog.caste(1)->name, "");  // no NAME
    EXPECT_EQ(entity_catalog.caste(2), nullptr);

    const EntityCaste* caste = entity_catalog.find_caste("military");
    ASSERT_NE(caste, nullptr);
    const EntityCareer* efp = caste->find_career("Elite Force Pilot");
    ASSERT_NE(efp, nullptr);
    // Three RACE blocks plus the career's own list make four. The block without a name and the own
    // list are both called "Common", so only their position tells them apart: 2 for the block, 3
    // for the list.
    ASSERT_EQ(efp->count(), 4);
    EXPECT_EQ(efp->race(0)->name, "TERRAN");
    EXPECT_STREQ(efp->race(0)->type(1), "HEAVY FIGHTER");
    EXPECT_EQ(efp->race(0)->type(2), nullptr);
    EXPECT_EQ(efp->race(2)->name, "Common");  // a RACE block without RACE_NAME
    EXPECT_EQ(efp->race(3)->name, "Common");  // the career's own list
    ASSERT_EQ(efp->race(3)->count(), 1);
    EXPECT_STREQ(efp->race(3)->type(0), "MEDIUM FIGHTER");
    // A career without a list of its own still ends with an empty "Common".
    const EntityCareer* commander = caste->career(1);
    ASSERT_EQ(commander->count(), 1);
    EXPECT_EQ(commander->race(0)->name, "Common");
    EXPECT_EQ(commander->race(0)->count(), 0);
    EXPECT_EQ(caste->find_career("SPACE FORCE MARINE"), nullptr);
}

TEST_F(EntityCatalogTest, ListsEndAtTheirBraceAndKeysMatchInAnyCaseButNotInComments) {
    ASSERT_EQ(load("caste\n{\n"
                   "  name { raider }  ; the pirates\n"
                   "  ; CAREER { NOT A CAREER }\n"
                   "  OTHER { CAREER { HIDDEN } }\n"
                   "  Career\n  {\n"
                   "    Name {COMMANDER}\n"
                   "    TYPE {  A ,  B   }\n"
                   "    TYPE { C }\n"
                   "    RACE {\n      RACE_NAME { TERRAN }\n      TYPE { X,\n        Y }\n    }\n"
                   "  }\n}\n"),
              0);
    ASSERT_EQ(entity_catalog.count(), 1);
    const EntityCaste& caste = *entity_catalog.caste(0);
    EXPECT_EQ(caste.name, "raider");
    // Only the COMMANDER block counts: the CAREER in the comment and the one nested inside OTHER
    // must both be passed over.
    ASSERT_EQ(caste.count(), 1);
    const EntityCareer& career = *caste.career(0);
    EXPECT_EQ(career.name, "COMMANDER");
    ASSERT_EQ(career.count(), 2);
    EXPECT_EQ(career.race(0)->types, (std::vector<std::string>{"X", "Y"}));
    // The first TYPE list of the career is the one kept; the later TYPE { C } neither replaces it
    // nor adds to it. Blanks around the names are dropped.
    EXPECT_EQ(career.race(1)->types, (std::vector<std::string>{"A", "B"}));
}

TEST_F(EntityCatalogTest, AFileBeyondTheLimitsIsReadUpToThem) {
    std::string text;
    for (int c = 0; c < kEntityCastesMax + 5; ++c) text += "CASTE\n{\n  NAME { C" + std::to_string(c) + " }\n}\n";
    std::string careers;
    for (int k = 0; k < kEntityCareersMax + 3; ++k) careers += "  CAREER\n  {\n    NAME { K }\n  }\n";
    std::string races, types;
    for (int r = 0; r < kEntityRaceBlocksMax + 4; ++r) races += "    RACE { }\n";
    for (int t = 0; t < kEntityTypesMax + 7; ++t) types += (t ? ", T" : "T") + std::to_string(t);
    const std::string long_name(200, 'N'), long_type(400, 'T');
    // The long caste goes in front, so it is index 0 and C0 moves to index 1. The file then has
    // kEntityCastesMax + 6 castes, six more than are kept.
    text = "CASTE\n{\n  NAME { " + long_name + " }\n" + careers +
           "  CAREER\n  {\n" + races + "    TYPE { " + long_type + ", " + types + " }\n  }\n}\n" + text;
    // Going past a limit is no error: the surplus is dropped and the load still answers 0.
    ASSERT_EQ(load(text), 0);
    ASSERT_EQ(entity_catalog.count(), kEntityCastesMax);
    const EntityCaste& first = *entity_catalog.caste(0);
    EXPECT_EQ(first.name, std::string(kEntityNameMax, 'N'));
    ASSERT_EQ(first.count(), kEntityCareersMax);
    EXPECT_EQ(entity_catalog.caste(1)->name, "C0");
    // The career past the limit, with its races and long list, is not read.
    for (int k = 0; k < first.count(); ++k) EXPECT_EQ(first.career(k)->count(), 1);

    // In the first load the oversized career lay past the career limit, so its own limits were
    // never reached. It is loaded again as the only career, after the catalogue and the mount are
    // cleared.
    entity_catalog.clear();
    fs_shutdown();
    ASSERT_EQ(load("CASTE\n{\n  CAREER\n  {\n" + races + "    TYPE { " + long_type + ", " + types + " }\n  }\n}\n"), 0);
    const EntityCareer& career = *entity_catalog.caste(0)->career(0);
    // The limit covers the RACE blocks alone; the common entry comes on top, at index
    // kEntityRaceBlocksMax.
    ASSERT_EQ(career.count(), kEntityRaceBlocksMax + 1);
    const EntityRaceEntry& common = *career.race(kEntityRaceBlocksMax);
    // The overlong name takes the first place and is cut to kEntityTypeMax characters, so T0 sits
    // at index 1 and the last type kept is T followed by kEntityTypesMax - 2.
    ASSERT_EQ(common.count(), kEntityTypesMax);
    EXPECT_EQ(common.types[0], std::string(kEntityTypeMax, 'T'));
    EXPECT_EQ(common.types[1], "T0");
}

TEST_F(EntityCatalogTest, AMissingFileIsQuietAndABadSignatureIsLogged) {
    fs_init();
    EXPECT_EQ(entity_catalog_load("entity.ini"), -1);
    EXPECT_EQ(fatal_log(), "");
    fs_shutdown();
    // Written directly, since load() would give the file a valid signature. The caste below the
    // first line is well formed, so an empty catalogue shows that the signature alone stopped it.
    dir.write("entity.ini", "0123456789ABCDEF0123456789ABCDEF\nCASTE { NAME { X } }\n");
    fs_init();
    EXPECT_EQ(entity_catalog_load("entity.ini"), 1);
    EXPECT_EQ(entity_catalog.count(), 0);
    EXPECT_NE(fatal_log().find("File ENTITY.INI authenticity verification failed"), std::string::npos);
}

}  // namespace
