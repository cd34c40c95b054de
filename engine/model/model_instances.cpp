// Instance file parsing and placing the models it names.
#include "engine/model/model_instances.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/gfx/kv_debug_log.h"
#include "engine/model/model.h"
#include "shell/files/vfs.h"

namespace {

// None means the file did not open; an opened file without content gives an empty string, whose
// record count is then 0.
std::optional<std::string> read_text_file(const char* name) {
    vfs_file file(name);
    if (!file.IsOpen()) return std::nullopt;
    const int64_t length = file.Length();
    const uint8_t* bytes = file.ReadAll();
    if (!bytes || length <= 0) return std::string();
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

// The cast to unsigned char matters: std::isspace is undefined for negative values, which plain
// char can give for bytes above 127.
void skip_space(std::string_view text, size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
}

// False means that only white space was left, with pos then at the end of the text. A word is cut
// to 255 characters, but pos still passes all of it.
bool read_word(std::string_view text, size_t& pos, std::string& word) {
    skip_space(text, pos);
    size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos == start) return false;
    word.assign(text.substr(start, std::min<size_t>(pos - start, 255)));
    return true;
}

bool read_number(std::string_view text, size_t& pos, double& value) {
    std::string word;
    // Works on a copy of pos, so a failed read leaves the caller's position untouched. For "5}"
    // only the "5" is consumed, and the '}' remains to close the record.
    size_t at = pos;
    if (!read_word(text, at, word)) return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    if (end == word.c_str()) return false;
    // Only the number's own characters are consumed, as a stream would.
    pos = at - word.size() + static_cast<size_t>(end - word.c_str());
    return true;
}

// The record count at the start of the file; 0 when it is missing or not positive.
size_t read_count(std::string_view text, size_t& pos) {
    double n = 0;
    // Written as !(n > 0) so that a NaN, which strtod accepts as text, is refused too. A fraction
    // is cut off: 2.7 gives 2.
    if (!read_number(text, pos, n) || !(n > 0)) return 0;
    // A count can be no larger than the records the text could hold.
    return static_cast<size_t>(std::min<double>(n, double(text.size())));
}

}  // namespace

bool ReadModelInstance(std::string_view text, size_t& pos, ModelInstanceRecord& record) {
    // Anything before the next '{' is ignored, including what is left of the count line.
    size_t open = text.find('{', pos);
    if (open == std::string_view::npos) {
        pos = text.size();
        return false;
    }
    pos = open + 1;
    std::string word;
    if (!read_word(text, pos, word)) return false;
    // Splits at the first colon: "dock.3d:north" gives the name "dock.3d" and the tag "north".
    // Without a colon, substr takes the whole word as the name.
    size_t colon = word.find(':');
    record.name = word.substr(0, colon);
    record.tag = colon == std::string::npos ? std::string() : word.substr(colon + 1);
    double v[6];
    for (double& d : v)
        if (!read_number(text, pos, d)) {
            pos = text.size();
            return false;
        }
    record.rotation = kvVector(float(v[0]), float(v[1]), float(v[2]));
    record.position = kvVector(float(v[3]), float(v[4]), float(v[5]));
    // Extra text before the '}' is dropped. If the brace is missing, this record still counts, but
    // pos goes to the end, so the next call finds nothing.
    size_t close = text.find('}', pos);
    pos = close == std::string_view::npos ? text.size() : close + 1;
    return true;
}

std::vector<std::unique_ptr<kvModel>> LoadModelInstances(const char* file_name) {
    std::vector<std::unique_ptr<kvModel>> models;
    auto text = read_text_file(file_name);
    if (!text) return models;
    size_t pos = 0;
    const size_t count = read_count(*text, pos);
    // Sized up front with null entries, so entry i belongs to record i even when earlier ones are
    // skipped.
    models.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ModelInstanceRecord record;
        if (!ReadModelInstance(*text, pos, record)) break;
        // Tested here because the constructor, called with load_from_file false, only looks for a
        // prototype and gives an empty model when there is none.
        if (!fs_exists(record.name.c_str())) {
            g_kv_debug_log.PrintPair("Can't load instance", record.name.c_str());
            continue;
        }
        auto model = std::make_unique<kvModel>(record.name.c_str(), nullptr, false);
        model->SetPosition(record.position);
        model->SetRotation(record.rotation);
        models[i] = std::move(model);
    }
    return models;
}

// Does not test whether the model files exist, so a name can stand where LoadModelInstances has
// null. The indexes of the two results match; records that were not read leave empty names.
std::vector<std::string> LoadModelInstanceNames(const char* file_name) {
    std::vector<std::string> names;
    auto text = read_text_file(file_name);
    if (!text) return names;
    size_t pos = 0;
    const size_t count = read_count(*text, pos);
    names.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ModelInstanceRecord record;
        if (!ReadModelInstance(*text, pos, record)) break;
        names[i] = record.name;
    }
    return names;
}
