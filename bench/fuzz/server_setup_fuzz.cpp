// libFuzzer target for the dedicated server's settings file "game_setupmp.ini":
// every input is read as the server reads it (settings, scenario search,
// remote password) and must give a client limit of 0-32, a scenario name of
// 1-8 characters and a lobby description whose fields no value can break.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/server_setup_fuzz -max_total_time=600 -max_len=2048
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/fuzz/fuzz_work_dir.h"
#include "enginemp/lobby/mp_lobby_publish.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/session/mp_server_setup.h"

namespace {

void write_setup(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(kServerSetupFile, "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("server_setup_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_setup(data, size);
    mp_read_server_settings();
    if (client_limit < 0 || client_limit > kClientsMax) std::abort();
    const std::string scenario = mp_scenario_from_settings();
    if (scenario.empty() || scenario.size() > 8) std::abort();
    mp_remote_password();
    const std::string description = mp_lobby_description();
    // The welcome text is escaped: the fields stay seven, the braces two.
    size_t fields = 0, braces = 0;
    for (char c : description) {
        fields += c == ';';
        braces += c == '{' || c == '}';
    }
    if (description.size() > 1023 || description.front() != '{' || fields != 6 || braces != 2) std::abort();
    return 0;
}
