// The file layer's name index: built once at mount, it maps every upper-cased
// name the game may ask for to the one archive-library path that the search
// order picks, so that a lookup never walks directories or the search path.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct vfs_entry {
    const char* path = nullptr;  // archive-library path: "/d/<real path>" or "/z<n>/<real path>"
    bool directory = false;
    int archive = -1;  // the first "/z<n>" of the archive it lies in, -1 for a directory on disk
    int slice = -1;    // the "/z<n>" of its path when that is mounted at its first open (zip_slice_mount)
};

// Mounts the tree under base (every directory not starting with "." and every
// archive with the extension "." + extension found in them) and indexes it.
// False when the base directory cannot be mounted; nothing is indexed then.
bool vfs_index_build(const std::string& base, std::string_view extension);
void vfs_index_clear();
// The entry for a game name (any case, "\" or "/" between parts), or none.
const vfs_entry* vfs_index_find(std::string_view name);
// Upper-cased names at the root of the name space, sorted, each once.
const std::vector<std::string>& vfs_index_root_names();
