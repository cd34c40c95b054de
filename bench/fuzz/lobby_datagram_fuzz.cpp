// libFuzzer target for the lobby's datagram reader and what the browser and
// the master do with a datagram they take: every input must be refused or read
// without reading or writing out of bounds, a datagram read must write back
// to the same bytes, and its texts then go through the address checks, the
// filter match and the browser's row callbacks.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/lobby_datagram_fuzz -max_total_time=600 -max_len=9000 CORPUS_DIR
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "enginemp/lobby/lobby_address.h"
#include "enginemp/lobby/lobby_master.h"
#include "enginemp/lobby/lobby_wire.h"
#include "enginemp/lobby/my_advertise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lobby_datagram d;
    if (!lobby_decode(data, size, d)) return 0;
    const std::vector<uint8_t> again = lobby_encode(d);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();

    static MyAdvertise browser(false, false);
    std::lock_guard<std::recursive_mutex> hold(browser.lock());
    std::string url;
    uint16_t port = 0;
    switch (d.type) {
        case lobby_type::server:
            lobby_session_url(d.url, url);
            lobby_port_text(d.game_port, port);
            browser.QueryStarted();
            browser.ServerFound(1, d.url, d.game_port, d.ip);
            browser.SortServers("hostname");
            break;
        case lobby_type::query:
            lobby_filter_matches(d.filter, {{"password", "0"}, {"fleet", "1"}});
            break;
        case lobby_type::values:
        case lobby_type::heartbeat:
            browser.QueryStarted();
            browser.ServerFound(1, "SESSION://UDP@127.0.0.1:2302/", "2302", 0x7f000001);
            browser.ServerValuesBegin(1);
            for (const auto& [key, value] : d.pairs) browser.ServerValue(1, key, value);
            browser.ServerValuesEnd(1);
            if (!d.pairs.empty()) browser.SortServers(d.pairs.front().first.c_str());
            browser.SortServers(nullptr);  // the key above dies with this input
            break;
        case lobby_type::players:
            browser.QueryStarted();
            browser.ServerFound(1, "SESSION://UDP@127.0.0.1:2302/", "2302", 0x7f000001);
            browser.PlayersBegin(1);
            for (const auto& [name, row] : d.pairs) browser.PlayerRow(1, name, row);
            browser.PlayersEnd(1);
            break;
        default:
            break;
    }
    return 0;
}
