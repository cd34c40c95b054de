// Windows-style INI profile files: typed settings of the game live in these.
// Names of sections and keys match without regard to case; a value read is
// at most 255 characters; an edit keeps every other line and comment as it is.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Longest value a read returns (the profile functions' 256-byte buffer).
inline constexpr size_t kIniValueMax = 255;

// One INI file held in memory, so that many reads or writes touch the disk once.
class IniProfile {
public:
    // Reads the file. A missing file gives an empty profile and true; false
    // only when the file exists but cannot be read (the profile is then empty).
    bool load(const std::string& path);
    // Writes the whole file atomically; false when it cannot be written.
    bool save(const std::string& path) const;

    // The key's value with surrounding blanks removed, cut to 255 characters;
    // the default when the section or the key is missing.
    std::string get(std::string_view section, std::string_view key, std::string_view default_value) const;
    // Replaces the key's line in place, else adds the key after the last line
    // of its section, else adds the section at the end of the file. A line
    // break in any of the texts ends it there: one setting is one line.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes as save would write them.
    std::string text() const;

private:
    struct Line {
        Line(std::string text_, std::string eol_);
        void set_text(std::string text_);
        std::string text;  // without its line end
        std::string eol;   // "\r\n", "\n", "\r" or empty for a last line without one
        bool header;       // a "[name]" line: kept with the text, as every lookup asks it of each line
    };
    // Index of the first header line of the section, or npos.
    size_t find_section(std::string_view section) const;
    // One past the last line of the section that starts at header.
    size_t section_end(size_t header) const;
    // Index of the key's line inside the section, or npos.
    size_t find_key(size_t header, size_t end, std::string_view key) const;
    const std::string& new_eol() const;

    std::vector<Line> lines_;
};

// One read from a file: the default when the file, section or key is missing.
std::string ini_read_string(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view default_value);
// One write to a file, creating it when missing; false when it cannot be read or written.
bool ini_write_string(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value);

}  // namespace platform
