// make_demo_data DIR: writes the demo data tree into DIR.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tests/support/demo/demo_data.h"

int main(int argc, char** argv) {
    // A leading dash is an option asked for (--help, -h), never a folder to
    // fill: "make_demo_data --help" once wrote a whole tree named "--help".
    if (argc != 2 || argv[1][0] == '-' || std::strlen(argv[1]) == 0) {
        std::fprintf(stderr, "usage: make_demo_data DIR\n"
                             "  writes the demo data tree into DIR (made when missing)\n");
        const bool asked = argc == 2 && (std::strcmp(argv[1], "--help") == 0 ||
                                         std::strcmp(argv[1], "-h") == 0);
        return asked ? 0 : 2;
    }
    std::filesystem::create_directories(argv[1]);
    test_support::write_demo_data(argv[1]);
    return 0;
}
