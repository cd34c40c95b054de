/*
 * Entries, quoted texts and comments are all shaped here and passed to line(), which gathers them
 * in one buffer until write() hands it to write_file.
 */
#include "tests/support/writers/language_writer.h"

#include "tests/support/scratch_dir.h"

namespace test_support {

LanguageWriter& LanguageWriter::eol(std::string_view line_end) {
    eol_ = line_end;
    return *this;
}

LanguageWriter& LanguageWriter::entry(std::string_view key, std::string_view text) {
    return line(std::string(key) + " " + std::string(text));
}

LanguageWriter& LanguageWriter::quoted(std::string_view key, std::string_view text, char quote) {
    // A quote character inside the text is not escaped, so it stands as it is.
    return line(std::string(key) + " " + quote + std::string(text) + quote);
}

LanguageWriter& LanguageWriter::comment(std::string_view text) { return line("# " + std::string(text)); }

LanguageWriter& LanguageWriter::line(std::string_view raw, bool end_line) {
    text_ += raw;
    // Without a line end, the next call carries on in the same line.
    if (end_line) text_ += eol_;
    return *this;
}

void LanguageWriter::write(const std::filesystem::path& path) const { write_file(path, text_); }

}  // namespace test_support
