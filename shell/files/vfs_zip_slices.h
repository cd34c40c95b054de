// Mounts a plain ZIP archive in the archive library as several smaller
// archives: each slice is a view of the file whose central directory holds
// only a run of the entries. The library keeps each mounted archive's names in
// a hash table of fixed size, so reading one large archive whole costs the
// square of its entries; slices keep that cost in step with the entries.
// Members are still found and read by the library, from the file itself.
#pragma once
#include <cstddef>
#include <string>

#include "shell/files/vfs_zip_directory.h"

constexpr size_t kZipSliceEntries = 1024;

inline size_t zip_slice_of(size_t entry_index) { return entry_index / kZipSliceEntries; }

// Mounts the slices of the archive at native at "/z<first_mount + slice>".
// False, with nothing left mounted, when the library refuses a slice.
bool mount_zip_slices(const std::string& native, const zip_directory& directory, int first_mount, int& slices);
