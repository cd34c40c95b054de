/*
 * Maps Windows-style paths onto a case-sensitive file system. path_resolve() first asks
 * path_find_nocase() for the whole path, then for its parent directory, and falls back to the
 * converted text; the search itself walks the disk and compares names with iequals(). Nothing is
 * created or cached, so each call sees the disk as it is then.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::string path_from_game(std::string_view game_path) {
    std::string out(game_path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string to_upper(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string to_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::optional<std::string> path_find_nocase(std::string_view path_text) {
    const std::string unix_path = path_from_game(path_text);
    if (unix_path.empty()) return std::nullopt;
    std::error_code ec;
    if (fs::exists(unix_path, ec)) return unix_path;

    fs::path path(unix_path);
    fs::path found = path.is_absolute() ? path.root_path() : fs::path();
    // With "Save/PLAYER1.SGD" on disk, "save\player1.sgd" grows `found` from empty to "Save", then
    // to the full spelling.
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            found /= "..";
            continue;
        }
        fs::path exact = found / part;
        if (fs::exists(exact, ec)) {
            found = exact;
            continue;
        }
        // An empty `found` means the working directory; "." is used for listing only, so the
        // result gets no "./" prefix.
        const fs::path dir = found.empty() ? fs::path(".") : found;
        bool matched = false;
        // Listing order is unspecified, so any of several names differing only in case may be
        // taken. A directory that cannot be listed counts as no match.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (iequals(it->path().filename().string(), name)) {
                found /= it->path().filename();
                matched = true;
                break;
            }
        }
        if (!matched) return std::nullopt;
    }
    return found.string();
}

std::string path_resolve(std::string_view game_path) {
    if (auto found = path_find_nocase(game_path)) return *found;
    // A file still to be created goes into the existing directory of any case.
    const fs::path path(path_from_game(game_path));
    if (!path.has_parent_path()) return path.string();
    // With "Save" on disk, "save\new.sgd" becomes "Save/new.sgd": the directory takes its disk
    // spelling, the file name stays as given.
    if (auto dir = path_find_nocase(path.parent_path().string())) return (fs::path(*dir) / path.filename()).string();
    return path.string();
}

std::string program_directory() {
    std::error_code error;
    // On Linux this link names the running executable, whatever the working directory is.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

}  // namespace platform
