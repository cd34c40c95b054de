// Builds INI files for tests: sections, keys, comments and raw lines, with
// Windows or Unix line ends.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class IniWriter {
public:
    // Line ends of every line that follows ("\r\n" by default, as Windows writes them).
    IniWriter& eol(std::string_view line_end);
    IniWriter& section(std::string_view name);
    IniWriter& key(std::string_view key, std::string_view value);
    IniWriter& comment(std::string_view text);
    // Any line as it stands: blank lines, malformed lines, over-long lines.
    IniWriter& line(std::string_view raw);

    const std::string& text() const { return text_; }
    void write(const std::filesystem::path& path) const;

private:
    std::string text_;
    std::string eol_ = "\r\n";
};

}  // namespace test_support
