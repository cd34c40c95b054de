/*
 * Loads whole tables into memory and starts a parser only after verify_data_buffer has accepted
 * the bytes; the offset it returns is where the content starts. Line tables are then walked
 * through a table_text over the buffer, while block files are handed over as one string. The
 * buffer lives only for the call, so a parser has to copy what it keeps.
 */
#include "world/tables/table_file.h"

#include <cstring>
#include <memory>

#include "platform/paths.h"
#include "shell/files/file_signature.h"
#include "shell/files/vfs.h"
#include "world/tables/tables_log.h"

bool table_text::read_line(std::string& line, size_t max_chars) {
    line.clear();
    if (at_end()) {
        eof_ = true;
        return false;
    }
    size_t end = pos_;
    while (end < length_ && bytes_[end] != '\n') ++end;
    size_t count = end - pos_;
    if (count > max_chars) count = max_chars;
    line.assign(reinterpret_cast<const char*>(bytes_ + pos_), count);
    // With "a\nb" the second call returns "b" and sets the flag at once; with "a\nb\n" it takes a
    // third, failing call.
    if (end >= length_) eof_ = true;
    pos_ = end < length_ ? end + 1 : end;
    return true;
}

namespace {

// Reads the whole file; false when it is not there.
bool read_whole(const char* file_name, std::vector<uint8_t>& bytes) {
    vfs_file file(file_name);
    if (!file.IsOpen()) return false;
    const int64_t length = file.Length();
    const uint8_t* data = file.ReadAll();
    // Without data or with a length of 0 this leaves an empty vector, which still counts as read
    // and goes on to the signature check.
    bytes.assign(data, data + (data && length > 0 ? length : 0));
    file.Close();
    return true;
}

}  // namespace

int line_table_read(const char* file_name, const std::function<void(table_text&)>& parse) {
    const std::string upper = platform::to_upper(file_name);
    std::vector<uint8_t> bytes;
    if (!read_whole(file_name, bytes)) {
        log_fatal_error(("unable to access " + upper).c_str());
        return 1;
    }
    const long offset = verify_data_buffer(bytes.data(), bytes.size());
    if (offset < 0) {
        log_fatal_error(("File " + upper + " authenticity verification failed").c_str());
        return 1;
    }
    table_text text(bytes.data(), bytes.size());
    text.seek(static_cast<size_t>(offset));
    parse(text);
    return 0;
}

int block_file_read(const char* file_name, const char* log_name,
                    const std::function<void(const char*)>& parse) {
    std::vector<uint8_t> bytes;
    if (!read_whole(file_name, bytes)) return -1;
    const long offset = verify_data_buffer(bytes.data(), bytes.size());
    if (offset < 0) {
        log_fatal_error((std::string("File ") + log_name + " authenticity verification failed").c_str());
        return 1;
    }
    // Added after the check, which must see just the bytes of the file. It may move the buffer, so
    // the pointer is taken afterwards.
    bytes.push_back(0);
    parse(reinterpret_cast<const char*>(bytes.data()) + offset);
    return 0;
}

std::string column_text(const std::string& line, size_t first, size_t count) {
    if (first >= line.size()) return {};
    std::string text = line.substr(first, count);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
    return text;
}

long column_number(const std::string& line, size_t column, size_t max_digits) {
    size_t i = column;
    while (i < line.size() && line[i] == ' ') ++i;
    long value = 0;
    size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && (max_digits == 0 || digits < max_digits)) {
        // Once the value has nine digits, further ones are passed over without being added, so it
        // stays at or below 999999999 and fits a 32-bit long.
        if (value < 100000000) value = value * 10 + (line[i] - '0');
        ++i;
        ++digits;
    }
    return value;
}

void copy_field(char* field, size_t size, const std::string& text) {
    if (size == 0) return;
    // One byte is kept for the zero: a 30-byte field takes 29 characters.
    const size_t count = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), count);
    field[count] = 0;
}
