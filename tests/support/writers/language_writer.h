// Builds language tables ("LANGUAGE.LNG") for tests: entries of a key and a
// text, quoted or not, comments and raw lines, with chosen line ends.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class LanguageWriter {
public:
    // Line ends of every line that follows ("\r\n" by default).
    LanguageWriter& eol(std::string_view line_end);
    // "KEY text": the reader drops trailing blanks of an unquoted text.
    LanguageWriter& entry(std::string_view key, std::string_view text);
    // "KEY <q>text<q>": keeps the text's blanks.
    LanguageWriter& quoted(std::string_view key, std::string_view text, char quote = '"');
    LanguageWriter& comment(std::string_view text);
    // Any line as it stands, without a line end when end_line is false.
    LanguageWriter& line(std::string_view raw, bool end_line = true);

    const std::string& text() const { return text_; }
    void write(const std::filesystem::path& path) const;

private:
    std::string text_;
    std::string eol_ = "\r\n";
};

}  // namespace test_support
