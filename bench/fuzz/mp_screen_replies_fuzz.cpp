// libFuzzer target for what the multiplayer screen and the mission console
// read from outside: a server's lobby values (the details line, the shown
// hostname and ping, the address and name a join stores) and a scenario
// description file (title and paragraphs). A stored address is always a
// plain session address, a stored name holds no line break, the title keeps
// its bound and nothing reads outside its text.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/mp_screen_replies_fuzz -max_total_time=600 -max_len=2048 CORPUS_DIR
// Input: texts separated by NUL bytes: the address, the hostname, the ping,
// then key/value pairs of server values; the whole input is also read as a
// scenario file. An empty corpus works.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frontend/missions/mission_scenarios.h"
#include "enginemp/screen/mp_server_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= input.size(); ++i)
        if (i == input.size() || input[i] == '\0') {
            parts.push_back(input.substr(start, i - start));
            start = i + 1;
        }
    while (parts.size() < 3) parts.emplace_back();

    std::string url;
    if (mp_join_address(parts[0], url)) {
        if (url.rfind("SESSION://UDP@", 0) != 0 || url.back() != '/') std::abort();
        if (url.find_first_of("{}\r\n;") != std::string::npos) std::abort();
    }
    const std::string name = mp_config_text(parts[1]);
    if (name.size() > 63 || name.find_first_of("\r\n") != std::string::npos) std::abort();
    if (mp_hostname_shown(parts[1]).size() > 22) std::abort();
    mp_ping_shown(parts[2]);

    std::map<std::string, std::string> values;
    for (size_t i = 3; i + 1 < parts.size(); i += 2) values[parts[i]] = parts[i + 1];
    mp_details_text([&](const char* key) {
        const auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    });

    if (mission_title(input).size() > kScenarioTitleMax) std::abort();
    std::vector<std::string> paragraphs;
    if (mission_description(input, paragraphs))
        for (const std::string& p : paragraphs) expand_tabs(p);
    return 0;
}
