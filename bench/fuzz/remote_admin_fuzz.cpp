// libFuzzer target for the remote administration's request reader and
// handler: a run of blocks from a few sessions on channel 125 goes through
// MPRSAServer::HandleMessage on a server with three players. Nothing may read
// or write outside a block or the reply storage, the ban list never holds an
// address twice, and only a session that proved the password is authorised.
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/remote_admin_fuzz -max_total_time=600 -max_len=4096 CORPUS_DIR
// Input: a flags byte (bit 0: the first session says hello and proves the
// password before the rest), then records of a session byte (0-3), a
// little-endian 16-bit length and that many bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "bench/fuzz/fuzz_work_dir.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_remote_admin.h"
#include "enginemp/mp_secure_logon.h"
#include "enginemp/session/mp_server_settings.h"
#include "shell/run_mode.h"

namespace {

constexpr char kPassword[] = "pw";

void handle(SessionChannel& channel, int session, const uint8_t* data, int length) {
    auto m = SessionChannel::Message::Create(session, kChannelAdmin, length, data);
    remote_admin.HandleMessage(channel, *m);
}

void prove(SessionChannel& channel, int session) {
    const int32_t hello[2] = {kRsaHello, kRsaProtocol};
    handle(channel, session, reinterpret_cast<const uint8_t*>(hello), sizeof hello);
    uint8_t password[8 + sizeof kPassword - 1];
    const int32_t head[2] = {kRsaPassword, static_cast<int32_t>(sizeof kPassword - 1)};
    std::memcpy(password, head, 8);
    std::memcpy(password + 8, kPassword, sizeof kPassword - 1);
    handle(channel, session, password, sizeof password);
    if (!remote_admin.authorised()) std::abort();
}

void server_with_players() {
    server_mode = true;
    local_player = false;
    client_table_reset();
    mp_server_settings = {};
    for (int i = 1; i <= 3; ++i) {
        client_slot& s = client_table[i];
        s.session_id = 10 + i;
        s.player_number = i;
        std::snprintf(s.player_name, sizeof s.player_name, "Player%d", i);
        std::memset(s.ship_name, 'S', sizeof s.ship_name - 1);  // a full-length name
        s.peer_address.ipv4 = 0x0100007fu + (static_cast<uint32_t>(i) << 24);
    }
    clients_connected = 3;
}

}  // namespace

// A ban saves the ban list beside the program: on tmpfs, so that the
// fuzzer's thousands of bans a second do not wait on a disk's write-back.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::enter_work_dir("remote_admin_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    server_with_players();
    mp_logon_backoff_reset();
    remote_admin.Enable(kPassword);
    SessionChannel channel;  // no session: replies go nowhere
    if (data[0] & 1) prove(channel, 0);
    size_t at = 1;
    while (at + 3 <= size) {
        const int session = data[at] % 4;
        int length = data[at + 1] | data[at + 2] << 8;
        at += 3;
        length = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), size - at));
        // A copy of exactly the block's length, so that the sanitizer sees any overread.
        std::unique_ptr<uint8_t[]> block(new uint8_t[length ? length : 1]);
        if (length) std::memcpy(block.get(), data + at, static_cast<size_t>(length));
        handle(channel, session, block.get(), length);
        at += static_cast<size_t>(length);
        const auto& bans = mp_server_settings.banned_addresses;
        if (std::set<uint32_t>(bans.begin(), bans.end()).size() != bans.size()) std::abort();
        if (remote_admin.authorised() && remote_admin.admin_session() == -1) std::abort();
    }
    if (clients_connected != 3) std::abort();  // administration never frees a player's slot by itself
    remote_admin.Disable();
    return 0;
}
