// libFuzzer target for the decoder of every multiplayer message type: a block
// is checked against its type's wire form, and a block that passes is decoded
// by its type's receive constructor, described for the logs and must give
// back exactly its own bytes; nothing may read or write outside the block.
// (The object, update and combat messages act on the world; their handlers
// are fuzzed by mp_object_handlers_fuzz.cpp, which decodes them too.)
// Built with -DGAME_FUZZ=ON (clang, see bench/fuzz/CMakeLists.txt); run from
// the build directory:
//   bench/fuzz/mp_messages_fuzz -max_total_time=600 -max_len=4096 CORPUS_DIR
// An empty corpus works: the types are small numbers it finds at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_player_messages.h"

namespace {

std::unique_ptr<mp_message> decode(int32_t type, const uint8_t* b, int n) {
    switch (type) {
        case kMpmLogonOk: return std::make_unique<mpm_logon_ok>(b, n);
        case kMpmLogoff: return std::make_unique<mpm_logoff>(b, n);
        case kMpmPassword: return std::make_unique<mpm_password>(b, n);
        case kMpmBanNotice: return std::make_unique<mpm_ban_notice>(b, n);
        case kMpmTime: return std::make_unique<mpm_time>(b, n);
        case kMpmGetTime: return std::make_unique<mpm_get_time>(b, n);
        case kMpmChat: return std::make_unique<mpm_send_chat>(b, n);
        case kMpmClientUpdate: return std::make_unique<mpm_client_update>(b, n);
        case kMpmSendClient: return std::make_unique<mpm_send_client>(b, n);
        case kMpmClientExperience: return std::make_unique<mpm_client_experience>(b, n);
        case kMpmClientRegion: return std::make_unique<mpm_client_region>(b, n);
        case kMpmClientExtra: return std::make_unique<mpm_client_extra>(b, n);
        case kMpmClientMedals: return std::make_unique<mpm_client_medals>(b, n);
        case kMpmClientAssetClass: return std::make_unique<mpm_client_asset_class>(b, n);
        case kMpmClientViolations:
        case kMpmClientCombatKills:
        case kMpmClientRank:
        case kMpmClientCareer:
        case kMpmClientRace:
        case kMpmClientCaste: return std::make_unique<mpm_client_stat>(b, n);
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const int n = static_cast<int>(size);
    // A copy of exactly the block's length, so that the sanitizer sees any overread.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(block.get(), data, size);
    if (mp_wire_check(block.get(), n) != mp_wire_fault::none) return 0;
    int32_t type;
    std::memcpy(&type, block.get(), 4);
    std::unique_ptr<mp_message> m = decode(type, block.get(), n);
    if (!m) return 0;  // object, update and combat messages: mp_object_handlers_fuzz.cpp
    if (m->payload_length() != n || m->type() != type) std::abort();
    if (std::memcmp(m->payload(), block.get(), size) != 0) std::abort();
    const char* text = m->describe();
    if (!text || std::strlen(text) > 200) std::abort();
    return 0;
}
