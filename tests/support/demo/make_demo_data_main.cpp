// make_demo_data DIR: writes the demo data tree into DIR.
#include <cstdio>
#include <filesystem>

#include "tests/support/demo/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_data DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    test_support::write_demo_data(argv[1]);
    return 0;
}
