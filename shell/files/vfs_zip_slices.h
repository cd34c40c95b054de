// Mounts a plain ZIP archive in the archive library as several smaller
// archives: each slice is a view of the file whose central directory holds
// only a run of the entries. The library keeps each mounted archive's names in
// a hash table of fixed size, so reading one large archive whole costs the
// square of its entries; slices keep that cost in step with the entries.
// The library parses every record of a slice when it mounts it, which costs
// more than our own index of the whole archive: a slice is mounted when a
// member of it is first opened, so a program pays at start only for the
// slices its start reads. Members are still found and read by the library,
// from the file itself.
#pragma once
#include <cstddef>
#include <string>

#include "shell/files/vfs_zip_directory.h"

constexpr size_t kZipSliceEntries = 1024;

inline size_t zip_slice_of(size_t entry_index) { return entry_index / kZipSliceEntries; }

// Registers the slices of the archive at native, to be mounted at
// "/z<first_mount + slice>"; their count.
int add_zip_slices(const std::string& native, const zip_directory& directory, int first_mount);
// Mounts the registered slice of "/z<mount>" unless it is mounted already.
// False when the library refuses it (said in the log once); then its members
// do not open. True for a mount that is no registered slice. Safe on any thread.
bool zip_slice_mount(int mount);
// Forgets the registered slices, after the library has let go of its mounts.
void zip_slices_clear();
