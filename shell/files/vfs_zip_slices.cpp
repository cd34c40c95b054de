// A slice is the file's bytes up to its central directory, then the slice's
// own records, then end records that count only them (with the ZIP64 pair
// when the archive has it, so that the records' ZIP64 fields are read). Offsets
// in the records stay valid because everything before the directory is the file.
#include "shell/files/vfs_zip_slices.h"

#include <physfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/debug_log.h"

namespace {


struct slice_view {
    std::string native;
    std::shared_ptr<const zip_record_bytes> records;  // the whole archive's
    size_t records_begin = 0, records_end = 0;            // this slice's run
    uint64_t directory_offset = 0;
    std::vector<uint8_t> end;
    uint64_t length() const { return directory_offset + (records_end - records_begin) + end.size(); }
};

struct slice_reader {
    std::shared_ptr<const slice_view> view;
    std::FILE* file = nullptr;
    uint64_t position = 0;
    uint64_t file_position = UINT64_MAX;  // where the file handle stands, if known
};

void put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xffff);
    put16(p + 2, v >> 16);
}
void put64(uint8_t* p, uint64_t v) {
    put32(p, uint32_t(v));
    put32(p + 4, uint32_t(v >> 32));
}

slice_reader& reader_of(PHYSFS_Io* io) { return *static_cast<slice_reader*>(io->opaque); }

// Bytes from the file itself; short only at its end or on an error.
size_t read_file(slice_reader& r, uint8_t* dst, size_t count) {
    if (!r.file) {
        r.file = std::fopen(r.view->native.c_str(), "rb");
        if (!r.file) return 0;
        r.file_position = 0;
    }
    if (r.file_position != r.position) {
        if (fseeko(r.file, off_t(r.position), SEEK_SET) != 0) return 0;
        r.file_position = r.position;
    }
    const size_t got = std::fread(dst, 1, count, r.file);
    r.file_position += got;
    return got;
}

PHYSFS_sint64 slice_read(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 len) {
    slice_reader& r = reader_of(io);
    const slice_view& v = *r.view;
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    const uint64_t records_size = v.records_end - v.records_begin;
    // The library reads the records field by field at the mount: those reads
    // lie within the records and are served at once.
    if (r.position >= v.directory_offset && r.position - v.directory_offset + len <= records_size) {
        std::memcpy(dst, v.records->data() + v.records_begin + (r.position - v.directory_offset), size_t(len));
        r.position += len;
        return PHYSFS_sint64(len);
    }
    uint64_t done = 0;
    while (done < len && r.position < v.length()) {
        const uint64_t want = len - done;
        size_t got = 0;
        if (r.position < v.directory_offset) {
            got = read_file(r, dst + done, size_t(std::min(want, v.directory_offset - r.position)));
            if (got == 0) break;
        } else if (r.position < v.directory_offset + records_size) {
            const uint64_t at = r.position - v.directory_offset;
            got = size_t(std::min(want, records_size - at));
            std::memcpy(dst + done, v.records->data() + v.records_begin + at, got);
        } else {
            const uint64_t at = r.position - v.directory_offset - records_size;
            got = size_t(std::min<uint64_t>(want, v.end.size() - at));
            std::memcpy(dst + done, v.end.data() + at, got);
        }
        done += got;
        r.position += got;
    }
    return PHYSFS_sint64(done);
}

PHYSFS_sint64 slice_write(PHYSFS_Io*, const void*, PHYSFS_uint64) { return -1; }

int slice_seek(PHYSFS_Io* io, PHYSFS_uint64 offset) {
    slice_reader& r = reader_of(io);
    if (offset > r.view->length()) return 0;
    r.position = offset;
    return 1;
}

PHYSFS_sint64 slice_tell(PHYSFS_Io* io) { return PHYSFS_sint64(reader_of(io).position); }
PHYSFS_sint64 slice_length(PHYSFS_Io* io) { return PHYSFS_sint64(reader_of(io).view->length()); }
int slice_flush(PHYSFS_Io*) { return 1; }

void slice_destroy(PHYSFS_Io* io) {
    slice_reader* r = static_cast<slice_reader*>(io->opaque);
    if (r->file) std::fclose(r->file);
    delete r;
    delete io;
}

PHYSFS_Io* open_slice(std::shared_ptr<const slice_view> view);

// The library opens each member on a copy of the archive's stream.
PHYSFS_Io* slice_duplicate(PHYSFS_Io* io) { return open_slice(reader_of(io).view); }

// The file is opened on the first read from it.
PHYSFS_Io* open_slice(std::shared_ptr<const slice_view> view) {
    auto* r = new slice_reader{std::move(view)};
    return new PHYSFS_Io{0,           r,          slice_read,      slice_write, slice_seek,
                         slice_tell, slice_length, slice_duplicate, slice_flush, slice_destroy};
}

// The end records for one run of records, placing the directory where the
// archive's own lies (the records' offsets count from the archive's start).
std::vector<uint8_t> end_records(const zip_directory& d, uint64_t count, uint64_t records_size) {
    const uint64_t offset = d.directory_offset - d.data_start;
    std::vector<uint8_t> end(d.zip64 ? 56 + 20 + 22 : 22);
    uint8_t* p = end.data();
    if (d.zip64) {
        put32(p, 0x06064b50);
        put64(p + 4, 44);
        put16(p + 12, 45);
        put16(p + 14, 45);
        put64(p + 24, count);
        put64(p + 32, count);
        put64(p + 40, records_size);
        put64(p + 48, offset);
        put32(p + 56, 0x07064b50);
        put64(p + 64, d.directory_offset + records_size);  // where the ZIP64 record starts
        put32(p + 72, 1);
        p += 76;
    }
    put32(p, 0x06054b50);
    put16(p + 8, uint32_t(std::min<uint64_t>(count, 0xffff)));
    put16(p + 10, uint32_t(std::min<uint64_t>(count, 0xffff)));
    put32(p + 12, uint32_t(std::min<uint64_t>(records_size, 0xffffffff)));
    put32(p + 16, uint32_t(std::min<uint64_t>(offset, 0xffffffff)));
    return end;
}

std::string slice_name(const std::string& native, int slice) {
    return native + "#" + std::to_string(slice) + ".zip";
}

struct registered_slice {
    enum state_t { none, waiting, mounted, refused };
    state_t state = none;
    std::shared_ptr<const slice_view> view;
    std::string name;  // the library's name of the mounted slice
};

// By mount number; archives the library mounted whole have none.
std::mutex g_slices_mutex;
std::vector<registered_slice> g_slices;

}  // namespace

int add_zip_slices(const std::string& native, const zip_directory& directory, int first_mount) {
    const std::shared_ptr<const zip_record_bytes>& records = directory.records;
    const size_t entries = directory.entries.size();
    int slices = 0;
    std::lock_guard<std::mutex> lock(g_slices_mutex);
    for (size_t first = 0; first < entries; first += kZipSliceEntries, ++slices) {
        const size_t last = std::min(entries, first + kZipSliceEntries);
        auto view = std::make_shared<slice_view>();
        view->native = native;
        view->records = records;
        view->records_begin = first == 0 ? 0 : directory.entries[first - 1].record_end;
        view->records_end = directory.entries[last - 1].record_end;
        view->directory_offset = directory.directory_offset;
        view->end = end_records(directory, last - first, view->records_end - view->records_begin);
        const size_t mount = size_t(first_mount + slices);
        if (g_slices.size() <= mount) g_slices.resize(mount + 1);
        g_slices[mount] = registered_slice{registered_slice::waiting, std::move(view), slice_name(native, slices)};
    }
    return slices;
}

bool zip_slice_mount(int mount) {
    std::lock_guard<std::mutex> lock(g_slices_mutex);
    if (mount < 0 || size_t(mount) >= g_slices.size()) return true;
    registered_slice& slice = g_slices[size_t(mount)];
    if (slice.state != registered_slice::waiting) return slice.state != registered_slice::refused;
    PHYSFS_Io* io = open_slice(slice.view);
    const std::string mount_point = "/z" + std::to_string(mount);
    if (!PHYSFS_mountIo(io, slice.name.c_str(), mount_point.c_str(), 1)) {
        debug_log_printf("fs: archive %s refused: %s\n", slice.name.c_str(),
                         PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        slice_destroy(io);
        slice.state = registered_slice::refused;
        return false;
    }
    // The library reads members through copies of this stream: an archive
    // of many slices keeps no file open for them.
    slice_reader& r = reader_of(io);
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
    r.file_position = UINT64_MAX;
    slice.state = registered_slice::mounted;
    return true;
}

void zip_slices_clear() {
    std::lock_guard<std::mutex> lock(g_slices_mutex);
    g_slices.clear();
}
