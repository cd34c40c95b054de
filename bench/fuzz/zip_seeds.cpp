// Writes the seeds of zip_directory_fuzz: small archives past the signatures,
// stored and deflated members, a directory member, nested paths, an empty
// archive and the ZIP64 end records.
// Built with the fuzz targets (-DGAME_FUZZ=ON); run from the build directory:
//   bench/fuzz/zip_seeds /tmp/zip_corpus
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/writers/zip_writer.h"

using test_support::zip_member;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto save = [&](const char* name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; };
    save("empty.zip", test_support::zip_archive({}));
    save("stored.zip", test_support::zip_archive({{"a.txt", "stored text", false}}));
    save("deflated.zip", test_support::zip_archive({{"Data/objdefs.dat", std::string(300, 'x')}}));
    save("tree.zip", test_support::zip_archive({{"Maps/", ""}, {"Maps/EARTHZ.3DC", "group"}, {"Maps/Sub/b.ini", "[a]\r\nb=1\r\n"}}));
    save("zip64.zip", test_support::zip64_archive({{"one.txt", "1", false}, {"two.txt", "22"}}));
    return 0;
}
