/*
 * Writes the plain files first and the archives after them, each at its own path joined onto the
 * root.
 */
#include "tests/support/writers/data_tree.h"

#include "tests/support/scratch_dir.h"

namespace test_support {

void write_tree(const std::filesystem::path& root, const std::vector<tree_file>& files,
                const std::vector<tree_zip>& zips) {
    for (const tree_file& f : files) write_file(root / f.path, f.bytes);
    for (const tree_zip& z : zips) write_zip(root / z.path, z.members);
}

}  // namespace test_support
