/*
 * Class files and object definition files are built in memory by the support writers, passed to
 * the buffer loaders, and checked through the global tables and lookups the loaders fill. Those
 * tables are shared by all the tests, so each test must free what it loaded before another file
 * goes in. Tests on ClassDb get a seven-class table loaded before the body and freed after it. The
 * rest load and free by hand. Fatal errors end the process, so they are checked with EXPECT_EXIT,
 * whose child process exits while the tables here stay loaded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/debug_log.h"
#include "tests/support/writers/class_files_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/random.h"

using test_support::class_entry;
using test_support::class_record;
using test_support::class_var;
using test_support::objdef_entry;

namespace {

// The pointer borrows the string's storage, so it is good only while that string lives. The
// loaders below use it within one call, which also keeps a temporary argument alive long enough.
const uint8_t* bytes_of(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The last argument is the file name that load errors quote; the damaged-file tests match it in
// their messages.
void load_classes(const std::string& file) { class_load_buffer(bytes_of(file), file.size(), "objclass.dat"); }
void load_objdefs(const std::string& file) { objdefs_load_buffer(bytes_of(file), file.size(), "objdefs.dat"); }

// 1 SHIP (abstract)      2 A_B        3 (no name)     4 Fighter_X
// 5 EMPTY (abstract)     6 BASECON (concrete, parent of 7)     7 CHILD
std::vector<class_entry> hierarchy() {
    // Each row gives name, id, concrete index (0 for an abstract class), parents and variables.
    // Parents and class references count rows from 1, while class_table counts from 0: parent 6 of
    // CHILD is BASECON, which is class_table[5].
    return {
        {"SHIP", 100, 0, {}, {{3, class_var::loadout({{4, 4}})}, {30, class_var::i16(7)}}},
        {"A_B", 101, 1, {1}, {{30, class_var::i16(2)}}},
        {"", 102, 2, {1}, {}},
        {"Fighter_X", 103, 3, {1}, {{5, class_var::structure({class_var::string("gun"), class_var::string(""),
                                                               class_var::enum_list({3, -4}),
                                                               class_var::i32(-70000)})}},
         static_cast<int16_t>(0x8000)},
        {"EMPTY", 104, 0, {}, {}},
        {"BASECON", 105, 4, {1}, {}},
        {"CHILD", 106, 5, {6}, {}},
    };
}

// A test that needs other classes must call class_free before loading them, and must leave a state
// that TearDown can free once more.
class ClassDb : public ::testing::Test {
protected:
    void SetUp() override { load_classes(test_support::objclass_bytes(hierarchy())); }
    void TearDown() override { class_free(); }
};

// Name lookup ignores case and lets a space stand for an underscore, so "a b" finds A_B. A class
// without a name can still be reached by its id.
TEST_F(ClassDb, LooksUpByNameIdAndIndex) {
    EXPECT_STREQ(class_by_name("a b")->name, "A_B");
    EXPECT_STREQ(class_by_name("FIGHTER x")->name, "Fighter_X");
    EXPECT_STREQ(class_by_id(101)->name, "A_B");
    EXPECT_STREQ(class_by_index(3)->name, "Fighter_X");
    // An empty name in the file becomes a null pointer, not an empty string, so code that prints
    // or compares names has to allow for null.
    EXPECT_EQ(class_table[2].name, nullptr);
    EXPECT_EQ(class_by_id(102), &class_table[2]);
}

// Concrete subclasses are listed for abstract classes only, in table order. SHIP gets rows 2, 3, 4
// and 6, while the concrete BASECON keeps a count of 0 although CHILD names it as parent.
TEST_F(ClassDb, LinksConcreteSubclassesOnlyThroughAbstractParents) {
    const class_info* ship = class_by_name("SHIP");
    ASSERT_EQ(ship->concrete_count, 4);
    EXPECT_EQ(ship->concrete_subclasses[0], class_by_name("A_B"));
    EXPECT_EQ(ship->concrete_subclasses[1], &class_table[2]);
    EXPECT_EQ(ship->concrete_subclasses[2], class_by_name("Fighter_X"));
    EXPECT_EQ(ship->concrete_subclasses[3], class_by_name("BASECON"));
    // CHILD's only parent is concrete: the search stops there.
    EXPECT_FALSE(class_by_name("CHILD")->derives_from(ship));
    // The direct parent still counts for derives_from, even though that parent is concrete and
    // lists no subclasses.
    EXPECT_TRUE(class_by_name("CHILD")->derives_from(class_by_name("BASECON")));
    EXPECT_EQ(class_by_name("BASECON")->concrete_count, 0);
    EXPECT_EQ(class_by_name("EMPTY")->concrete_count, 0);
}

TEST_F(ClassDb, ReadsEveryVariableKindAndFindsTagsThroughParents) {
    const class_info* fighter = class_by_name("Fighter_X");
    const class_variable* s = fighter->find_tag(5)->value;
    ASSERT_EQ(s->kind, kVarStruct);
    ASSERT_EQ(s->count, 4);
    EXPECT_STREQ(s->structure_element(0)->value.text, "gun");
    // For a string, count holds the length of the text without a terminator: "gun" gives 3.
    EXPECT_EQ(s->structure_element(0)->count, 3);
    // An empty string value loads as null, the same rule as for class names.
    EXPECT_EQ(s->structure_element(1)->value.text, nullptr);
    EXPECT_EQ(s->structure_element(2)->enum_element(1), -4);
    // -70000 does not fit in 16 bits, so this fails if the value is cut to an i16 on the way.
    EXPECT_EQ(s->structure_element(3)->value.i32, -70000);

    // Tag 3 comes from the parent; tag 30 is the class's own before the parent's.
    const class_variable* loadout = fighter->find_tag(3)->value;
    EXPECT_EQ(loadout->list_element(0)->structure_element(0)->value.i16, 4);
    // The file holds reference 4, counted from 1, and the loader turns it into a pointer to row 3,
    // Fighter_X.
    EXPECT_EQ(loadout->list_element(0)->structure_element(1)->value.ref, &class_table[3]);
    EXPECT_EQ(class_by_name("A_B")->find_tag(30)->value->value.i16, 2);
    EXPECT_EQ(fighter->find_tag(30)->value->value.i16, 7);
    // A tag found neither in the class nor in its parents gives null rather than a fatal error, so
    // callers must test the result.
    EXPECT_EQ(fighter->find_tag(31), nullptr);
}

TEST_F(ClassDb, PicksEitherConcreteSubclassOfAnAbstractClass) {
    // The fixture has already loaded its own table, which has to go before this smaller one comes
    // in.
    class_free();
    load_classes(test_support::objclass_bytes({{"ANY", 1, 0, {}, {}}, {"P", 2, 7, {1}, {}}, {"Q", 3, 9, {1}, {}}}));
    // A fixed seed repeats the same draws on each run, so the bounds below cannot fail by chance
    // now and then.
    game::srand(1);
    int sevens = 0;
    for (int i = 0; i < 2000; ++i) {
        // The argument is a table row counted from 0, but the result is a concrete index: row 0 is
        // ANY, and the answers are 7 for P and 9 for Q.
        const int16_t pick = class_pick_concrete(0);
        ASSERT_TRUE(pick == 7 || pick == 9);
        sevens += pick == 7;
    }
    // An even choice gives about 1000 sevens in 2000 draws with a spread of about 22, so 800 to
    // 1200 is a wide margin that still catches a lopsided pick.
    EXPECT_GT(sevens, 800);
    EXPECT_LT(sevens, 1200);
    // Row 2 is Q, which is concrete already, so its own index comes back without a choice.
    EXPECT_EQ(class_pick_concrete(2), 9);
}

TEST(ClassHierarchy, ClassesThatAreTheirOwnAncestorsStillLoad) {
    // 1 and 2 name each other as parents; 3 derives from 1.
    load_classes(test_support::objclass_bytes({{"LOOP_A", 1, 0, {2}, {}}, {"LOOP_B", 2, 0, {1}, {}},
                                               {"LEAF", 3, 5, {1}, {}}}));
    // LEAF names only LOOP_A, but LOOP_A has LOOP_B as parent, so both list it. Going round the
    // loop must not add it a second time.
    EXPECT_EQ(class_by_name("LOOP_A")->concrete_count, 1);
    EXPECT_EQ(class_by_name("LOOP_B")->concrete_count, 1);
    // A tag that no class holds makes the search follow the parents all the way, so it returns
    // only if the loop is noticed.
    EXPECT_EQ(class_by_name("LEAF")->find_tag(9), nullptr);
    class_free();
}

TEST(ClassHierarchy, TheDebugLogListsTheSubclassesOfAbstractClasses) {
    debug_log = std::tmpfile();
    // The subclass lists are written during loading, so both the log and its level must be set
    // before load_classes.
    debug_level = 4;
    load_classes(test_support::objclass_bytes(hierarchy()));
    // A stream that was just written must be repositioned before it is read, and the reading has
    // to start at the beginning.
    std::rewind(debug_log);
    char text[1024] = {};
    const std::string logged(text, std::fread(text, 1, sizeof text - 1, debug_log));
    std::fclose(debug_log);
    // The closed stream must not stay in the global, or the next logging call would write to it.
    // The level goes back to 0 for the tests that follow.
    debug_log = nullptr;
    debug_level = 0;
    class_free();
    // The class without a name prints as an empty string, which leaves the leading space before
    // "(id = 102)". Concrete classes such as BASECON get no heading of their own.
    EXPECT_EQ(logged,
              "abstract class SHIP (100) has 4 concrete subclasses:\n"
              "A_B (id = 101)\n"
              " (id = 102)\n"
              "Fighter_X (id = 103)\n"
              "BASECON (id = 105)\n"
              "abstract class EMPTY (104) has no concrete subclasses\n");
}

using ClassDbDeathTest = ClassDb;

TEST_F(ClassDbDeathTest, FailedLookupsEndTheProgramWithTheirCodes) {
    test_support::ScratchDir dir;
    EXPECT_EXIT(class_by_name("no such"), ::testing::ExitedWithCode(1), "No class found for no such");
    // The limit is exclusive: with seven classes and no object definitions, 3 is in range but
    // matches no id, while 7 is already out of range. The doubled backslashes are there because
    // the expected text is a regular expression.
    EXPECT_EXIT(class_by_id(3), ::testing::ExitedWithCode(1), "No class found for 3");
    EXPECT_EXIT(class_by_id(7), ::testing::ExitedWithCode(1), "Out of range class index 7, \\(max 7\\)");
    EXPECT_EXIT(class_by_index(40), ::testing::ExitedWithCode(1), "Out of range class index 40");
    EXPECT_EXIT(class_pick_concrete(7), ::testing::ExitedWithCode(1), "Out of range class index 7");
    // Row 4 is EMPTY, abstract and without subclasses. This failure and the element checks below
    // exit with 255, unlike the failed lookups, which exit with 1.
    EXPECT_EXIT(class_pick_concrete(4), ::testing::ExitedWithCode(255),
                "Create \"EMPTY\" failed - no concreate sub-classes");
    // The list holds one element, a structure of two, so index 1 and index 2 below are each the
    // first one past the end.
    const class_variable* loadout = class_by_name("SHIP")->find_tag(3)->value;
    EXPECT_EXIT(loadout->list_element(1), ::testing::ExitedWithCode(255), "Bounds overflow in Class list reference");
    EXPECT_EXIT(loadout->list_element(0)->structure_element(2), ::testing::ExitedWithCode(255),
                "Element overflow in Class structure reference");
}

TEST_F(ClassDbDeathTest, AnObjectDefinitionWithoutAClassNamesItsModel) {
    test_support::ScratchDir dir;
    // Eight definitions raise the limit from 7 to 8. Index 7 then has a definition but no class,
    // and the message can add the model's name.
    std::vector<objdef_entry> defs(8);
    defs[7].model_file = "GHOST.3D";
    load_objdefs(test_support::objdefs_bytes(defs, 0));
    EXPECT_EXIT(class_by_index(7), ::testing::ExitedWithCode(1), "No class found for 7\\(GHOST.3D\\)");
    EXPECT_EXIT(class_by_index(8), ::testing::ExitedWithCode(1), "Out of range class index 8, \\(max 8\\)");
    // TearDown frees the classes only, so the definitions are freed here.
    objdefs_free();
}

TEST_F(ClassDbDeathTest, FatalErrorGoesToTheLogFile) {
    test_support::ScratchDir dir;
    // The empty pattern accepts whatever the child prints, as the log file it leaves in the
    // scratch directory is what counts here.
    EXPECT_EXIT(class_by_name("x y"), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(dir.read("FatalError.log"), "Game terminated due to FATAL error:\nNo class found for x y\n\n");
}

std::vector<objdef_entry> records() {
    class_record ship;
    // Several values are chosen to show a field read at the wrong width or sign: 0x12345 needs
    // more than 16 bits, a pod count of 260 more than 8, and a turret count of -1 needs a signed
    // read.
    ship.damage = 0x12345;
    ship.eye_point[0] = 1.5;
    ship.eye_point[2] = -2.25;
    ship.shields = 300;
    ship.hull = 900;
    ship.category = 24;
    ship.flags = 0x200008;
    ship.value = -7;
    ship.cruise_speed = 120;
    ship.launch_speed = 2000;
    ship.reload_ms = 750;
    ship.min_speed = 35;
    ship.dock_param = 2500;
    ship.arrival_range = 640.5f;
    ship.range_high = 4500.5f;
    ship.weapon_kind = 10;
    ship.turret_count = -1;
    ship.gun_count = 3;
    ship.pod_count = 260;
    ship.base_height = 42.0f;
    ship.beam_kind = 5;
    // Junk in the record's pointer slots: the loader must not take it over, and the test below
    // expects turrets and guns to be null.
    ship.pointer_slot_fill = 0xDEADBEEF;
    return {
        {{}, "NULL.3D", "", 0},
        {ship, "SUPPLY_PLATFORM.3D", "Platform", 0x80000001u},
        {{}, "djp.3d", "Portal", 2},
        {{}, "mfb.3D", "", 3},
        {{}, "OTHER.3D", "Other", 4},
    };
}

TEST(Objdefs, ReadsRecordsFieldByFieldAndRemembersSpecialClasses) {
    // Writer and loader must agree on the record size first; otherwise each later record would be
    // read from a shifted place and the field checks would mean little.
    ASSERT_EQ(test_support::class_record_bytes({}).size(), size_t{kClassRecordBytes});
    // The second argument is the index written as the dud class, which comes back in dud_class.
    load_objdefs(test_support::objdefs_bytes(records(), 4));
    ASSERT_EQ(objdefs_count, 5);
    const dynamic_class& c = objdefs[1];
    EXPECT_EQ(c.damage, 0x12345);
    EXPECT_DOUBLE_EQ(c.eye_point.x, 1.5);
    EXPECT_DOUBLE_EQ(c.eye_point.z, -2.25);
    EXPECT_EQ(c.shields, 300);
    EXPECT_EQ(c.hull, 900);
    EXPECT_EQ(c.category, 24);
    EXPECT_EQ(c.flags, 0x200008u);
    EXPECT_EQ(c.value, -7) << "kept for the debug read-out";
    EXPECT_EQ(c.cruise_speed, 120);
    EXPECT_EQ(c.launch_speed, 2000);
    EXPECT_EQ(c.reload_ms, 750);
    EXPECT_EQ(c.min_speed, 35);
    EXPECT_EQ(c.dock_param, 2500);
    EXPECT_FLOAT_EQ(c.arrival_range, 640.5f);
    EXPECT_FLOAT_EQ(c.range_high, 4500.5f);
    EXPECT_EQ(c.weapon_kind, 10);
    EXPECT_EQ(c.turret_count, -1);
    EXPECT_EQ(c.gun_count, 3);
    EXPECT_EQ(c.pod_count, 260);
    EXPECT_EQ(c.beam_kind_cache, 5);
    EXPECT_FLOAT_EQ(c.gun_beam_scale_cache, -1.0f);
    EXPECT_FLOAT_EQ(c.base_height, -1.0f);  // never taken from the file
    EXPECT_EQ(c.turrets, nullptr);
    EXPECT_EQ(c.guns, nullptr);

    EXPECT_STREQ(objdef_names[1].display_name, "Platform");
    EXPECT_STREQ(objdef_names[0].display_name, "");
    EXPECT_EQ(objdef_names[1].type_code, 0x80000001u);
    EXPECT_STREQ(objdef_names[4].model_file, "OTHER.3D");
    // Special classes are known by their model file whatever its case, here "djp.3d" in row 2.
    EXPECT_EQ(portal_class, 2);
    EXPECT_EQ(supply_platform_class, 3);  // MFB.3D after SUPPLY_PLATFORM.3D
    EXPECT_EQ(dud_class, 4);
    objdefs_free();
}

TEST(Objdefs, ClassTagCachesFillOnFirstUse) {
    load_objdefs(test_support::objdefs_bytes(records(), 4));
    // The concrete indexes 1 and 4 tie these two classes to rows 1 and 4 of the definitions, the
    // numbers the cached lookups take.
    load_classes(test_support::objclass_bytes(
        {{"PLATFORM", 1, 1, {}, {{30, class_var::i16(9)}, {31, class_var::i16(250)}}}, {"OTHER", 2, 4, {}, {}}}));
    EXPECT_EQ(dynamic_class::cached_tag30(1), 5);  // a file value of 0 or more stands
    // The scale tags hold hundredths: 250 becomes 2.5. The cache starts at -1, which means not
    // looked up yet.
    EXPECT_FLOAT_EQ(dynamic_class::cached_tag31_scale(1), 2.5f);
    EXPECT_FLOAT_EQ(objdefs[1].gun_beam_scale_cache, 2.5f);
    EXPECT_FLOAT_EQ(dynamic_class::cached_tag32_scale(1), 1.0f);  // absent tag
    EXPECT_FLOAT_EQ(objdefs[1].turret_beam_scale_cache, 1.0f) << "an absent tag is cached too";
    objdefs[1].turret_beam_scale_cache = 3.0f;
    EXPECT_FLOAT_EQ(dynamic_class::cached_tag32_scale(1), 3.0f) << "later calls read the cache only";
    EXPECT_EQ(dynamic_class::cached_tag30(4), 0);
    class_free();
    objdefs_free();
}

// A damaged file whose abstract class names itself as both its parents
// reaches it along 2^256 paths: the walks up the hierarchy end all the same.
TEST(ClassFiles, AClassReachedAlongManyPathsIsWalkedOnce) {
    load_classes(test_support::objclass_bytes({
        {"LOOP", 100, 0, {1, 1}, {}},
        {"OTHER", 101, 0, {}, {}},
        {"LEAF", 102, 1, {1}, {}},
    }));
    const class_info* leaf = class_by_name("LEAF");
    // A "no" is the hard case, since each way up has to be ruled out before it can be given.
    EXPECT_FALSE(leaf->derives_from(class_by_name("OTHER")));
    EXPECT_TRUE(leaf->derives_from(class_by_name("LOOP")));
    EXPECT_EQ(leaf->find_tag(30), nullptr);
    EXPECT_EQ(class_by_name("OTHER")->concrete_count, 0);
    class_free();
}

// Damaged class files end the program with a message, never a read past the buffer.
TEST(ClassFilesDeathTest, DamagedObjclassIsRefused) {
    test_support::ScratchDir dir;
    // Every cut of a small file holding each kind of field.
    const std::string good = test_support::objclass_bytes(
        {{"A", 1, 0, {}, {}},
         {"BC", 2, 1, {1},
          {{1, class_var::list({class_var::structure({class_var::string("x"), class_var::enum_list({1, 2}),
                                                      class_var::i32(5), class_var::class_ref(1),
                                                      class_var::i16(3)})})}}}});
    // Each length from 0 to one byte short of the whole is tried, so the file ends once at every
    // field boundary and inside each field of more than one byte.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        // The message differs with the cut, so only the exit code is checked; a crash by a signal
        // would not pass as exit code 1.
        EXPECT_EXIT(load_classes(good.substr(0, cut)), ::testing::ExitedWithCode(1), "") << "cut at " << cut;
    }

    struct bad_case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    std::string count_too_large = test_support::objclass_bytes({{"A", 1, 1, {}, {}}});
    // The low byte of the class count: the file now promises 50 classes and holds one.
    count_too_large[0] = 50;
    std::string negative_length = test_support::objclass_bytes({{"AB", 1, 1, {}, {}}});
    // Bytes 2 and 3 are the first name's length, low byte first, right after the two-byte count.
    // 0xfffe read as signed is -2.
    negative_length[2] = '\xfe';
    negative_length[3] = '\xff';
    // Tag 2, kind 2 (list), count -1, spliced in before the end tag.
    std::string negative_count = test_support::objclass_bytes({{"A", 1, 1, {}, {}}});
    // The end tag is the last two bytes, hence size() - 2. The explicit length of 6 keeps the zero
    // bytes, at which a plain literal would stop.
    negative_count.insert(negative_count.size() - 2, std::string("\x02\x00\x02\x00\xff\xff", 6));
    class_var unknown;
    unknown.kind = 9;
    // In the messages "A(5)" is the class name and the tag. Class numbers run from 1 to the number
    // of classes, so both 0 and 2 are bad in a file of one class.
    const std::vector<bad_case> cases = {
        {"count larger than the file", count_too_large, "Truncated class file objclass.dat"},
        {"negative name length", negative_length, "Bad string length -2"},
        {"unknown variable kind", test_support::objclass_bytes({{"A", 1, 1, {}, {{5, unknown}}}}),
         "Invalid class variable tag 9 in A\\(5\\)\nobjclass.dat: unknown variable kind 9 in A\\(5\\)"},
        {"kind 0", test_support::objclass_bytes({{"A", 1, 1, {}, {{6, class_var{0, 0, {}, {}, {}}}}}}),
         "Invalid class variable tag 0 in A\\(6\\)"},
        {"parent beyond the table", test_support::objclass_bytes({{"A", 1, 1, {2}, {}}}), "Bad class number 2"},
        {"class reference 0", test_support::objclass_bytes({{"A", 1, 1, {}, {{7, class_var::class_ref(0)}}}}),
         "Bad class number 0"},
        {"negative list count", negative_count, "Bad element count -1"},
    };
    for (const bad_case& c : cases)
        EXPECT_EXIT(load_classes(c.bytes), ::testing::ExitedWithCode(1), c.message) << c.what;
}

TEST(ClassFilesDeathTest, DamagedObjdefsIsRefused) {
    test_support::ScratchDir dir;
    const std::string good = test_support::objdefs_bytes(records(), 4);
    // The layout is a 4-byte count, then five records of 213 bytes, then the names. The cuts fall
    // inside the count, after it, after one record, after all five at 1069, one byte into the
    // first name's length, and near the end.
    std::vector<size_t> cuts = {0, 1, 3, 4, 4 + 213, 4 + 5 * 213, 4 + 5 * 213 + 1, good.size() - 6, good.size() - 1};
    // The game's line, then the reason on a line of its own.
    for (size_t cut : cuts)
        EXPECT_EXIT(load_objdefs(good.substr(0, cut)), ::testing::ExitedWithCode(1),
                    "Error Loading OBJDEFS.DAT\nobjdefs.dat: .*short")
            << "cut at " << cut;
    EXPECT_EXIT(load_objdefs(good.substr(0, 4 + 5 * 213 + 1)), ::testing::ExitedWithCode(1),
                "objdefs.dat: record 1 of 5: short: the file ends at a name's length");

    std::string count_too_large = good;
    // Six records need 6 * 213 = 1278 bytes, more than the file has left after its count.
    count_too_large[0] = 6;
    EXPECT_EXIT(load_objdefs(count_too_large), ::testing::ExitedWithCode(1),
                "Error Loading OBJDEFS.DAT\nobjdefs.dat: 6 class records need 1278 bytes");
    std::string negative_length = good;
    // Offset 1070 is the high byte of the first name's 16-bit length, so 0x80 sets the sign bit.
    negative_length[4 + 5 * 213 + 1] = '\x80';
    EXPECT_EXIT(load_objdefs(negative_length), ::testing::ExitedWithCode(1),
                "Error Loading OBJDEFS.DAT\nobjdefs.dat: record 1 of 5: bad count: a name of negative length");
}

}  // namespace
