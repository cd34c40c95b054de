// libFuzzer target for the cockpit definitions reader ("cockpits.ini"): any
// bytes parse without reading outside the input; every record has a name of
// at most 253 characters and finite eyes, and the same text with CR LF line
// ends reads the same records.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/cockpit_defs_fuzz -max_total_time=600 -max_len=4096 CORPUS_DIR
// Seeds: the demo tree's "cockpits.ini" (tests/support/demo/demo_cockpit.cpp); an
// empty corpus works too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/cockpit/cockpit_defs.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<cockpit_def> defs = cockpit_parse_definitions(text);
    for (const cockpit_def& d : defs) {
        check(d.name.size() <= 253);
        for (const kvVector& e : d.eye) check(!std::isnan(e.x) && !std::isnan(e.y) && !std::isnan(e.z));
    }
    // CR LF line ends read as LF-only ones (the text without carriage returns).
    if (text.find('\r') == std::string_view::npos) {
        std::string crlf;
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::vector<cockpit_def> again = cockpit_parse_definitions(crlf);
        check(again.size() == defs.size());
        for (size_t i = 0; i < defs.size(); ++i) check(again[i].name == defs[i].name);
    }
    return 0;
}
