// Builds the name index over the search order of the file layer:
//  1. every directory of the tree is a root; a directory's subdirectories are
//     searched before it, later siblings (in listing order) before earlier
//     ones, the base directory last;
//  2. then every archive, those of a directory's subdirectories before the
//     directory's own, so the base directory's archives come last.
// The first root that holds a name wins. The base directory is mounted once at
// "/d" and each archive at "/z<n>" (a large one in several slices, each at its
// own "/z<n>"), so the chosen file is opened exactly.
#include "shell/files/vfs_index.h"

#include <physfs.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/files/vfs_name_index.h"
#include "shell/files/vfs_zip_directory.h"
#include "shell/files/vfs_zip_slices.h"

namespace fs = std::filesystem;

namespace {

struct dir_node {
    std::string rel;                  // real path below the base, "" for the base
    std::vector<std::string> files;   // real names, listing order
    std::vector<size_t> children;     // indices into the node list, listing order
    std::string name;                 // real name of this directory
};

vfs_text_store g_text;  // the index's keys and paths
vfs_name_table g_index;
std::vector<std::string> g_root_names;

// The archive library refuses these characters in a name.
bool usable_name(const std::string& name) {
    return !name.empty() && name.find_first_of(":\\") == std::string::npos;
}

bool has_extension(const std::string& name, std::string_view extension) {
    return name.size() > extension.size() && name[name.size() - extension.size() - 1] == '.' &&
           platform::iequals(std::string_view(name).substr(name.size() - extension.size()), extension);
}

// The index key of a name: ASCII upper case, "/" between parts, no leading "/".
void append_key(std::string& key, std::string_view name) {
    size_t i = 0;
    while (i < name.size() && (name[i] == '/' || name[i] == '\\')) ++i;
    key.resize(name.size() - i);
    for (char& out : key) {
        const char c = name[i++];
        out = c == '\\' ? '/' : (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
}

// The index key of a name in a buffer reused from call to call.
std::string_view key_of(std::string_view name) {
    thread_local std::string key;
    append_key(key, name);
    return key;
}

void add(std::string_view name, std::string_view path, bool directory) {
    const auto [entry, fresh] = g_index.try_emplace(key_of(name), g_text);
    if (fresh) *entry = vfs_entry{g_text.join({path}), directory};
}

// Lists one directory on disk: subdirectories (recursed, visit order) and
// files; an unreadable directory lists as empty.
void walk(const fs::path& base, size_t node_index, std::vector<dir_node>& nodes, std::vector<size_t>& visit,
          std::vector<std::string>& archives, std::string_view extension) {
    visit.push_back(node_index);
    std::vector<std::string> subdirs, files;
    std::error_code ec;
    const fs::path here = nodes[node_index].rel.empty() ? base : base / nodes[node_index].rel;
    fs::directory_iterator it(here, fs::directory_options::skip_permission_denied, ec);
    if (ec) debug_log_printf("fs: cannot list %s: %s\n", here.c_str(), ec.message().c_str());
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!usable_name(name)) continue;
        std::error_code type_ec;
        // Linked directories are not followed: a link loop cannot hang the mount.
        if (it->is_directory(type_ec) && !it->is_symlink(type_ec)) {
            if (name[0] != '.') subdirs.push_back(std::move(name));
        } else if (it->is_regular_file(type_ec)) {
            files.push_back(std::move(name));
        }
    }
    std::sort(subdirs.begin(), subdirs.end());
    std::sort(files.begin(), files.end());
    for (const std::string& sub : subdirs) {
        dir_node child;
        child.name = sub;
        child.rel = nodes[node_index].rel.empty() ? sub : nodes[node_index].rel + "/" + sub;
        nodes.push_back(std::move(child));
        const size_t child_index = nodes.size() - 1;
        nodes[node_index].children.push_back(child_index);
        walk(base, child_index, nodes, visit, archives, extension);
    }
    for (const std::string& file : files)
        if (has_extension(file, extension))
            archives.push_back(nodes[node_index].rel.empty() ? file : nodes[node_index].rel + "/" + file);
    nodes[node_index].files = std::move(files);
}

// Every name below one directory root, relative to that root.
void index_directory(const std::vector<dir_node>& nodes, size_t node_index, const std::string& prefix) {
    const dir_node& node = nodes[node_index];
    const std::string real = node.rel.empty() ? "/d" : "/d/" + node.rel;
    for (const std::string& file : node.files) add(prefix + file, real + "/" + file, false);
    for (size_t child : node.children) {
        add(prefix + nodes[child].name, "/d/" + nodes[child].rel, true);
        index_directory(nodes, child, prefix + nodes[child].name + "/");
    }
}

// The library's own listing of an archive it read whole, asking each name's type.
void index_archive(const std::string& mount_point, const std::string& rel) {
    const std::string dir = rel.empty() ? mount_point : mount_point + "/" + rel;
    char** list = PHYSFS_enumerateFiles(dir.c_str());
    if (!list) return;
    for (char** entry = list; *entry; ++entry) {
        const std::string name = *entry;
        if (!usable_name(name)) continue;
        const std::string key = rel.empty() ? name : rel + "/" + name;
        const std::string path = mount_point + "/" + key;
        PHYSFS_Stat st;
        const bool directory = PHYSFS_stat(path.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_DIRECTORY;
        add(key, path, directory);
        if (directory) index_archive(mount_point, key);
    }
    PHYSFS_freeList(list);
}

// Orders names as a depth-first walk of sorted listings visits them: part by
// part, byte by byte, so a shorter part comes before a longer one it begins.
bool listing_order(std::string_view a, std::string_view b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() || ib == b.end()) return ib != b.end();
    const auto rank = [](char c) { return c == '/' ? 0u : unsigned(static_cast<unsigned char>(c)); };
    return rank(*ia) < rank(*ib);
}

// "/z<slice>/", made once per slice rather than per member.
std::string_view slice_prefix(int slice) {
    static int made_for = -1;
    static char prefix[16];
    static size_t size = 0;
    if (slice != made_for) {
        size = size_t(std::snprintf(prefix, sizeof prefix, "/z%d/", slice));
        made_for = slice;
    }
    return {prefix, size};
}

// Adds a member of the archive first mounted at "/z<archive>". Names of one
// archive that differ only in case keep the member that a sorted listing of
// the archive meets first.
void add_member(std::string_view name, bool directory, int slice, int archive) {
    const auto [entry, fresh] = g_index.try_emplace(key_of(name), g_text);
    if (!fresh) {
        if (entry->archive != archive) return;
        const std::string_view path(entry->path);
        if (!listing_order(name, path.substr(path.find('/', 1) + 1))) return;
    }
    *entry = vfs_entry{g_text.join({slice_prefix(slice), name}), directory, archive, slice};
}

bool read_directory_of(const std::string& native, zip_directory& directory) {
    std::FILE* file = std::fopen(native.c_str(), "rb");
    if (!file) return false;
    bool read = false;
    if (fseeko(file, 0, SEEK_END) == 0) {
        const off_t size = ftello(file);
        const zip_read_at read_at = [file](uint64_t offset, void* dst, size_t count) {
            return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(dst, 1, count, file) == count;
        };
        read = size >= 0 && read_zip_directory(read_at, uint64_t(size), directory);
    }
    std::fclose(file);
    return read;
}

// Indexes an archive from one read of its central directory and registers its
// slices. False when the archive is not a plain one; nothing is registered then.
bool index_archive_from_directory(const std::string& native, int first_mount, int& slices) {
    zip_directory directory;
    if (!read_directory_of(native, directory)) return false;
    slices = add_zip_slices(native, directory, first_mount);
    // Members far outnumber the directories above them; a tree of many
    // directories grows the table once more.
    g_index.reserve(g_index.size() + directory.entries.size() + directory.entries.size() / 16);
    std::string_view last_parent;  // its directories are in the index already
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        std::string_view name = directory.entries[i].name;
        bool is_directory = directory.entries[i].directory;
        // The library refuses ":" in a name: only the directories above such a part are listed.
        if (const size_t colon = name.find(':'); colon != std::string_view::npos) {
            const size_t cut = name.rfind('/', colon);
            if (cut == std::string_view::npos) continue;
            name = name.substr(0, cut);
            is_directory = true;
        }
        const int slice = first_mount + int(zip_slice_of(i));
        const size_t last_slash = name.rfind('/');
        const std::string_view parent = name.substr(0, last_slash == std::string_view::npos ? 0 : last_slash);
        if (parent != last_parent) {
            for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1))
                add_member(name.substr(0, slash), true, slice, first_mount);
            last_parent = parent;
        }
        add_member(name, is_directory, slice, first_mount);
    }
    return true;
}

}  // namespace

bool vfs_index_build(const std::string& base, std::string_view extension) {
    vfs_index_clear();
    if (!PHYSFS_mount(base.c_str(), "/d", 1)) {
        debug_log_printf("fs: cannot mount %s\n", base.c_str());
        return false;
    }
    std::vector<dir_node> nodes(1);
    std::vector<size_t> visit;
    std::vector<std::string> archives;
    walk(fs::path(base), 0, nodes, visit, archives, extension);

    for (auto it = visit.rbegin(); it != visit.rend(); ++it) index_directory(nodes, *it, "");

    int mounted = 0;
    for (const std::string& archive : archives) {
        const std::string native = (fs::path(base) / archive).string();
        int slices = 0;
        if (index_archive_from_directory(native, mounted, slices)) {
            mounted += slices;
            continue;
        }
        const std::string mount_point = "/z" + std::to_string(mounted);
        // A damaged archive is refused by the library and skipped.
        if (!PHYSFS_mount(native.c_str(), mount_point.c_str(), 1)) {
            debug_log_printf("fs: archive %s refused: %s\n", native.c_str(),
                             PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
            continue;
        }
        ++mounted;
        index_archive(mount_point, "");
    }

    g_index.for_each([](std::string_view key, const vfs_entry&) {
        if (key.find('/') == std::string_view::npos) g_root_names.emplace_back(key);
    });
    std::sort(g_root_names.begin(), g_root_names.end());
    return true;
}

void vfs_index_clear() {
    zip_slices_clear();
    g_index.clear();
    g_text.clear();
    g_root_names.clear();
}

// The key buffer is one per thread: loader threads look names up too.
const vfs_entry* vfs_index_find(std::string_view name) { return g_index.find(key_of(name)); }

const std::vector<std::string>& vfs_index_root_names() { return g_root_names; }
