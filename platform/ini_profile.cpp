/*
 * Holds an INI file as a list of lines, each with its own line end, so that untouched lines are
 * written back byte for byte. Nothing is parsed into a table: lookups scan for a section's header,
 * then for the key among the lines up to the next header. Edits change or insert lines in that
 * list, and reach the disk only through save. The two free functions at the end do a complete
 * load, and for writes a save, per call.
 */
#include "platform/ini_profile.h"

#include <optional>
#include <utility>

#include "platform/file_ops.h"
#include "platform/paths.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

// Stripped only for comparing: the stored line keeps the mark, so a header on the file's first
// line is found and the mark is still saved.
std::string_view strip_bom(std::string_view s) {
    if (s.substr(0, kUtf8Bom.size()) == kUtf8Bom) s.remove_prefix(kUtf8Bom.size());
    return s;
}

// The section name of a "[name]" line.
std::optional<std::string_view> header_name(std::string_view line) {
    line = trim(strip_bom(line));
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    // Text after the bracket is ignored. Without a closing bracket the rest of the line is the
    // name, so "[Video" counts as section Video.
    const size_t close = line.find(']');
    return trim(line.substr(0, close));
}

// The key and value of a "key=value" line; comments and other lines give none.
std::optional<std::pair<std::string_view, std::string_view>> key_line(std::string_view line) {
    line = trim(strip_bom(line));
    if (line.empty() || line.front() == ';') return std::nullopt;
    // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::make_pair(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
}

std::string_view one_line(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

IniProfile::Line::Line(std::string text_, std::string eol_)
    : text(std::move(text_)), eol(std::move(eol_)), header(header_name(text).has_value()) {}

void IniProfile::Line::set_text(std::string text_) {
    text = std::move(text_);
    // Section lookups trust this flag, so it must be renewed whenever the text changes.
    header = header_name(text).has_value();
}

bool IniProfile::load(const std::string& path) {
    lines_.clear();
    if (!file_exists(path)) return true;
    const auto bytes = file_read_all(path);
    if (!bytes) return false;
    const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    size_t start = 0;
    while (start < data.size()) {
        const size_t brk = data.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            lines_.push_back({std::string(data.substr(start)), {}});
            break;
        }
        // "\r\n" is one line end, while a lone "\r" or "\n" is one by itself: "a\r\n\nb" gives the
        // lines "a", "" and "b". A break at the very end adds no empty line.
        const size_t eol_len = (data[brk] == '\r' && brk + 1 < data.size() && data[brk + 1] == '\n') ? 2 : 1;
        lines_.push_back({std::string(data.substr(start, brk - start)), std::string(data.substr(brk, eol_len))});
        start = brk + eol_len;
    }
    return true;
}

bool IniProfile::save(const std::string& path) const { return file_replace_atomic(path, text()); }

std::string IniProfile::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

// The first section of that name wins; a later duplicate is not searched.
size_t IniProfile::find_section(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (!lines_[i].header) continue;
        const auto name = header_name(lines_[i].text);
        if (name && iequals(*name, section)) return i;
    }
    return std::string::npos;
}

// Gives the index of the next header, or the line count for the last section, so the result may be
// one past the list.
size_t IniProfile::section_end(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !lines_[i].header) ++i;
    return i;
}

size_t IniProfile::find_key(size_t header, size_t end, std::string_view key) const {
    for (size_t i = header + 1; i < end; ++i) {
        const auto kv = key_line(lines_[i].text);
        if (kv && iequals(kv->first, key)) return i;
    }
    return std::string::npos;
}

// New lines follow the file's first line end, so an "\n" file stays one; an empty profile gets
// "\r\n".
const std::string& IniProfile::new_eol() const {
    static const std::string kWindowsEol = "\r\n";
    if (!lines_.empty() && !lines_.front().eol.empty()) return lines_.front().eol;
    return kWindowsEol;
}

std::string IniProfile::get(std::string_view section, std::string_view key, std::string_view default_value) const {
    std::string_view value = default_value;
    const size_t header = find_section(section);
    if (header != std::string::npos) {
        const size_t at = find_key(header, section_end(header), key);
        // The dereference holds because find_key returns only lines that key_line could split.
        if (at != std::string::npos) value = key_line(lines_[at].text)->second;
    }
    // The limit applies to the default as well; the copy is made here because value may still
    // point into a stored line.
    return std::string(value.substr(0, kIniValueMax));
}

void IniProfile::set(std::string_view section, std::string_view key, std::string_view value) {
    // Cut before the lookup, so that the names searched for are the same as those written.
    section = one_line(section);
    key = one_line(key);
    std::string line_text = std::string(key) + "=" + std::string(one_line(value));
    // A copy, since new_eol may return a reference into lines_, which inserting would invalidate.
    const std::string eol = new_eol();

    const size_t header = find_section(section);
    if (header != std::string::npos) {
        const size_t end = section_end(header);
        const size_t at = find_key(header, end, key);
        if (at != std::string::npos) {
            lines_[at].set_text(std::move(line_text));
            return;
        }
        // After the section's last non-blank line, so that blank lines
        // separating it from the next section stay where they are.
        size_t insert = end;
        while (insert > header + 1 && trim(lines_[insert - 1].text).empty()) --insert;
        // A last line without a line end must get one first, or the new key would be joined to it
        // on saving.
        if (lines_[insert - 1].eol.empty()) lines_[insert - 1].eol = eol;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), Line{std::move(line_text), eol});
        return;
    }
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
    lines_.push_back({"[" + std::string(section) + "]", eol});
    lines_.push_back({std::move(line_text), eol});
}

std::string ini_read_string(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view default_value) {
    IniProfile profile;
    // The result can be ignored: after a failed load the profile is empty, so get returns the
    // default.
    profile.load(path);
    return profile.get(section, key, default_value);
}

bool ini_write_string(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view value) {
    IniProfile profile;
    // Stopping here matters: saving after a failed read would replace the existing file with this
    // one setting.
    if (!profile.load(path)) return false;
    profile.set(section, key, value);
    return profile.save(path);
}

}  // namespace platform
