/*
 * Section, key and comment calls all end in line(), which appends to one text buffer and returns
 * the writer for chaining; write() hands that buffer to write_file.
 */
#include "tests/support/writers/ini_writer.h"

#include "tests/support/scratch_dir.h"

namespace test_support {

IniWriter& IniWriter::eol(std::string_view line_end) {
    eol_ = line_end;
    return *this;
}

IniWriter& IniWriter::section(std::string_view name) { return line("[" + std::string(name) + "]"); }

IniWriter& IniWriter::key(std::string_view key, std::string_view value) {
    // Nothing is escaped or spaced: key "a" with value "b" gives a=b.
    return line(std::string(key) + "=" + std::string(value));
}

IniWriter& IniWriter::comment(std::string_view text) { return line("; " + std::string(text)); }

IniWriter& IniWriter::line(std::string_view raw) {
    text_ += raw;
    text_ += eol_;
    return *this;
}

void IniWriter::write(const std::filesystem::path& path) const { write_file(path, text_); }

}  // namespace test_support
