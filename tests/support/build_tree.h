// The programs of this build and the source tree it was made from, found
// when a test runs, from the test program's own place in the build folder.
// A path compiled into the tests would differ in every clone and keep their
// objects out of the compiler cache; these names read the same everywhere.
#pragma once

namespace test_support {

// The folder above the running program that holds CMakeCache.txt.
const char* build_dir();
// The source tree that build was configured from.
const char* source_dir();
// A file of the build folder, by its path inside it ("builds/brellis").
const char* built_file(const char* relative);

}  // namespace test_support

#define BRELLIS_PATH (::test_support::built_file("builds/brellis"))
#define PELLOWAR_PATH (::test_support::built_file("builds/pellowar"))
#define TALVOR_PATH (::test_support::built_file("builds/talvor"))
#define MP_TEST_CLIENT_PATH (::test_support::built_file("tests/enginemp/mp_test_client"))
#define GAME_SOURCE_DIR (::test_support::source_dir())
