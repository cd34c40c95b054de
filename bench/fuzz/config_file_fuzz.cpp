// libFuzzer target for the configuration file ("game_config.ini") and the
// language table's value lists as the options screen reads them: the input's
// first part up to a NUL byte is the configuration file, the rest the
// language table. Every setting and binding is loaded with the program's own
// rows, the option rows' labels are split and their values read (and, when
// the file begins with the comment "; apply", applied and saved); each
// row's value must stay within its labels (at most 15 of at most 63
// characters) and each binding text within 255 characters.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/config_file_fuzz -max_total_time=600 -max_len=4096
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "frontend/options_screen.h"
#include "shell/config/customized_config.h"
#include "shell/msgtree.h"

namespace {

void write_file(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every run saves the file (written and synced): memory-backed storage keeps that quick.
    char shm[] = "/dev/shm/config_file_fuzz_XXXXXX";
    char tmp[] = "/tmp/config_file_fuzz_XXXXXX";
    const char* dir = mkdtemp(shm);
    if (!dir) dir = mkdtemp(tmp);
    if (!dir || chdir(dir) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t config_size = split ? size_t(split - data) : size;
    write_file("game_config.ini", data, config_size);
    write_file("LANGUAGE.LNG", split ? split + 1 : data, split ? size - config_size - 1 : 0);
    msgtree_reset();
    msgtree_load("LANGUAGE.LNG");
    static bool built = false;
    if (!built) {
        g_config.BuildDefaults("game_config.ini");
        built = true;
    } else {
        g_config.Load();
    }
    options_build_labels();
    options_values_load();
    for (int row = 0; row < kOptionRows; ++row) {
        const option_row& r = option_rows[row];
        if (r.labels.size() > size_t(kOptionLabelsMax)) std::abort();
        for (const std::string& l : r.labels)
            if (l.size() > size_t(kOptionLabelLengthMax)) std::abort();
        const char* text = options_value_text(row);
        if (!r.labels.empty() && std::strcmp(text, r.labels[option_values[row]].c_str()) != 0) std::abort();
    }
    for (const binding_block& block : binding_blocks)
        for (const binding_entry& e : block.entries)
            if (e.text.size() > kBindingTextMax) std::abort();
    // Applying saves the whole file, key by key, and costs several
    // readings: only inputs whose file begins with the mark apply.
    constexpr std::string_view kApplyMark = "; apply";
    if (std::string_view(reinterpret_cast<const char*>(data), config_size).substr(0, kApplyMark.size()) == kApplyMark)
        options_values_apply();
    msgtree_free();
    return 0;
}
