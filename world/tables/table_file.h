// What the signed data-table readers share: reading a whole table through the
// file layer, checking its signature, and the line stream over its bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A read-only stream of lines over a table's bytes (the bytes are not owned).
class table_text {
public:
    table_text(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
    void seek(size_t offset) {
        pos_ = offset < length_ ? offset : length_;
        eof_ = false;
    }
    bool at_end() const { return pos_ >= length_; }
    // The next line without its LF (a CR before it stays), cut to max_chars;
    // the rest of an over-long line is dropped. False at the end of the text.
    bool read_line(std::string& line, size_t max_chars);
    // Like the end flag of a C stream: set once a read ran into the end of
    // the text without finding a line end, so a text that ends with LF gives
    // one more (empty) line before it is set.
    bool eof() const { return eof_; }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t pos_ = 0;
    bool eof_ = false;
};

// Line tables: opens the file by bare name, verifies it and runs parse on the
// stream placed at the content offset. On a missing file or a bad signature
// logs "unable to access NAME" or "File NAME authenticity verification failed"
// (NAME in capitals) and returns 1; otherwise 0.
int line_table_read(const char* file_name, const std::function<void(table_text&)>& parse);

// Block files: -1 when the file is missing (nothing logged); 1 with
// "File <log_name> authenticity verification failed" logged when the signature
// fails; otherwise parse gets the zero-terminated text from the content offset
// and the result is 0.
int block_file_read(const char* file_name, const char* log_name,
                    const std::function<void(const char*)>& parse);

// Fixed-column helpers for lines shorter than their columns: a column past the
// end reads as empty.
// Characters [first, first + count) with trailing blanks and control characters removed.
std::string column_text(const std::string& line, size_t first, size_t count);
// The decimal number from the column on: leading blanks skipped, then digits
// while they follow (at most max_digits when given); 0 when none.
long column_number(const std::string& line, size_t column, size_t max_digits = 0);
// Copies text into a fixed field of size bytes, cut to fit, zero-terminated.
void copy_field(char* field, size_t size, const std::string& text);
template <size_t N>
void copy_field(char (&field)[N], const std::string& text) { copy_field(field, N, text); }
