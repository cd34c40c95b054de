// Multiplayer core figures: encode and decode of each logon and player record
// message against a plain copy of the same bytes; the logon of 32 clients on
// 127.0.0.1 until all are admitted; the server's message service with 32 idle
// clients against a bare poll of the same session.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_server_service.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/seams.h"
#include "enginemp/session/mp_server_settings.h"
#include "shell/run_mode.h"

namespace {

// Each call refills and returns the same static object, so callers share one slot. The encode
// benchmarks that use it call it inside their timed loop, so their figures include these
// assignments and two string copies.
client_slot& sample_slot() {
    static client_slot s;
    s.session_id = 3;
    s.player_number = 3;
    std::strcpy(s.player_name, "Vela");
    std::strcpy(s.ship_name, "Argent Reach");
    s.experience = 1000;
    return s;
}

// Encode: the send constructor, then the wire bytes copied out.
template <class Make>
void encode(benchmark::State& state, Make make) {
    // The copy below has no bounds check of its own, so no message's payload may be longer than
    // kMessageMax.
    uint8_t out[kMessageMax];
    for (auto _ : state) {
        // Calling make in every iteration puts the whole construction into the timing, including
        // the arguments the lambda prepares.
        const auto m = make();
        std::memcpy(out, m.payload(), m.payload_length());
        // Nothing else reads the buffer, so without this the compiler could drop the copy and time
        // an empty loop.
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

// Decode: the check of the wire form and the receive constructor.
template <class M, class Make>
void decode(benchmark::State& state, Make make) {
    // Built once, outside the timed loop, so the decode figure holds no encoding cost. The bytes
    // go into their own vector, apart from the message that produced them.
    const auto sent = make();
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(sent.payload()),
                               static_cast<const uint8_t*>(sent.payload()) + sent.payload_length());
    for (auto _ : state) {
        // The check sits inside the loop on purpose: a received message costs the check plus the
        // constructor, and the figure is the sum of both.
        if (mp_wire_check(bytes.data(), int(bytes.size())) != mp_wire_fault::none) state.SkipWithError("refused");
        const M m(bytes.data(), int(bytes.size()));
        benchmark::DoNotOptimize(m.w);
    }
    state.SetItemsProcessed(state.iterations());
}

// The counterpart: copying the same number of bytes, nothing else.
void copy_only(benchmark::State& state) {
    // The benchmark's argument is the byte count. Both buffers are allocated and zero-filled
    // before timing starts.
    std::vector<uint8_t> in(state.range(0)), out(state.range(0));
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}
// The 296-byte case is the counterpart of the logon message, whose length log_on_all tests for
// below.
BENCHMARK(copy_only)->Arg(296)->Arg(195)->Arg(36)->Arg(10);

// These lambdas capture nothing and build a fresh message per call. The encode and decode
// benchmarks of a message share one, so both work on the same contents.
auto logon = [] { return mpm_logon_ok(1, 2, "Vela", "Argent Reach", "face.tga", 3, 3, 77, 2, 1234); };
auto password = [] { return mpm_password(12345, "hunter2"); };
auto update = [] { return mpm_client_update(sample_slot(), false); };
auto experience = [] { return mpm_client_experience(sample_slot()); };
auto extra = [] { return mpm_client_extra(sample_slot()); };
auto medals = [] { return mpm_client_medals(sample_slot(), mp_player_stats{}); };
auto asset = [] { return mpm_client_asset_class(sample_slot(), mp_player_stats{}); };
auto rank = [] { return mpm_client_rank(sample_slot(), mp_player_stats{}); };
auto send_client = [] { return mpm_send_client(4); };
auto logoff = [] { return mpm_logoff(); };

void BM_encode_logon_ok(benchmark::State& s) { encode(s, logon); }
// The message type has to be named here, since it appears in none of decode's parameters and
// cannot be deduced from the lambda.
void BM_decode_logon_ok(benchmark::State& s) { decode<mpm_logon_ok>(s, logon); }
void BM_encode_password(benchmark::State& s) { encode(s, password); }
void BM_decode_password(benchmark::State& s) { decode<mpm_password>(s, password); }
void BM_encode_logoff(benchmark::State& s) { encode(s, logoff); }
void BM_decode_logoff(benchmark::State& s) { decode<mpm_logoff>(s, logoff); }
void BM_encode_client_update(benchmark::State& s) { encode(s, update); }
void BM_decode_client_update(benchmark::State& s) { decode<mpm_client_update>(s, update); }
void BM_encode_send_client(benchmark::State& s) { encode(s, send_client); }
void BM_decode_send_client(benchmark::State& s) { decode<mpm_send_client>(s, send_client); }
void BM_encode_client_experience(benchmark::State& s) { encode(s, experience); }
void BM_decode_client_experience(benchmark::State& s) { decode<mpm_client_experience>(s, experience); }
void BM_encode_client_extra(benchmark::State& s) { encode(s, extra); }
void BM_decode_client_extra(benchmark::State& s) { decode<mpm_client_extra>(s, extra); }
void BM_encode_client_medals(benchmark::State& s) { encode(s, medals); }
void BM_decode_client_medals(benchmark::State& s) { decode<mpm_client_medals>(s, medals); }
void BM_encode_client_asset_class(benchmark::State& s) { encode(s, asset); }
void BM_decode_client_asset_class(benchmark::State& s) { decode<mpm_client_asset_class>(s, asset); }
// The figures named client_stat are those of mpm_client_rank.
void BM_encode_client_stat(benchmark::State& s) { encode(s, rank); }
void BM_decode_client_stat(benchmark::State& s) { decode<mpm_client_rank>(s, rank); }
BENCHMARK(BM_encode_logon_ok);
BENCHMARK(BM_decode_logon_ok);
BENCHMARK(BM_encode_password);
BENCHMARK(BM_decode_password);
BENCHMARK(BM_encode_logoff);
BENCHMARK(BM_decode_logoff);
BENCHMARK(BM_encode_client_update);
BENCHMARK(BM_decode_client_update);
BENCHMARK(BM_encode_send_client);
BENCHMARK(BM_decode_send_client);
BENCHMARK(BM_encode_client_experience);
BENCHMARK(BM_decode_client_experience);
BENCHMARK(BM_encode_client_extra);
BENCHMARK(BM_decode_client_extra);
BENCHMARK(BM_encode_client_medals);
BENCHMARK(BM_decode_client_medals);
BENCHMARK(BM_encode_client_asset_class);
BENCHMARK(BM_decode_client_asset_class);
BENCHMARK(BM_encode_client_stat);
BENCHMARK(BM_decode_client_stat);

// A dedicated server on a port of the system's choice, with its clients.
struct loopback {
    std::unique_ptr<SessionChannel> server = std::make_unique<SessionChannel>();
    std::vector<std::unique_ptr<SessionChannel>> clients;
    // The server state lives in globals, so each loopback resets the client table and settings
    // before it hosts. Otherwise a second run would start with the slots of the one before.
    // mp_channel is set last, once the channel has its session.
    loopback() {
        server_mode = true;
        local_player = false;
        client_table_reset();
        mp_server_settings = {};
        mp_seams.chat_send = [](int32_t, const char*) {};
        server->SetSession(platform::NetSession::host(0, "bench", 64));
        mp_channel = server.get();
    }
    // The clients go first, while the server still exists. The global pointer is cleared before
    // the members are destroyed, so it never points to a dead channel.
    ~loopback() {
        clients.clear();
        mp_channel = nullptr;
    }
    // Needs the hosted session, as the port is known only then. It just starts the joins;
    // log_on_all carries them through.
    void join(int n) {
        const std::string url = "SESSION://UDP@127.0.0.1:" + std::to_string(server->Session()->port()) + "/";
        for (int i = 0; i < n; ++i) {
            clients.push_back(std::make_unique<SessionChannel>());
            clients.back()->SetSession(platform::NetSession::join(url));
        }
    }
    // Every client answers the server's hello with its logon; true once all are admitted.
    bool log_on_all() {
        // Counts the logon messages each client has received: the first is the server's hello, the
        // second its admission.
        std::vector<int> replies(clients.size(), 0);
        // The deadline turns a join that never completes into a false result instead of an endless
        // loop.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // Server and clients share this thread, so each round must run the service once and
            // then every client.
            mp_server_service();
            bool all = true;
            for (size_t i = 0; i < clients.size(); ++i) {
                while (auto m = clients[i]->Take(-1, kChannelGame)) {
                    // Length is tested first, so the type is read only from a message of full
                    // size. Anything else is taken off the queue and dropped.
                    if (m->length != 296 || m->data[0] != kMpmLogonOk) continue;
                    // Only the first one is answered, so a client sends its logon once however
                    // many follow.
                    if (++replies[i] == 1) {
                        const mpm_logon_ok mine(1, 1, "Bench", "Ship", "", 0, 0, 0, 0, 0);
                        clients[i]->Send(0, kChannelGame, mine.payload(), mine.payload_length(),
                                         kDeliveryReliable | kDeliverySequenced);
                    }
                }
                // Comes after the reading, so a logon just sent goes out in this round.
                clients[i]->Session()->flush();
                // With 31 clients at two messages and one at a single message, this ends false and
                // another round runs.
                all = all && replies[i] >= 2;
            }
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
};

// Wall time from 32 joiners to 32 admitted players.
void BM_logon_32_clients(benchmark::State& state) {
    for (auto _ : state) {
        // Made and destroyed within the iteration, so hosting, joining and teardown are part of
        // the measured time.
        loopback net;
        net.join(32);
        // Checks both sides: what the clients received and how many the server counts.
        if (!net.log_on_all() || clients_connected != 32) state.SkipWithError("not all admitted");
    }
}
// Real time is needed because log_on_all sleeps between rounds, which processor time would leave
// out.
BENCHMARK(BM_logon_32_clients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The server's message service with 32 idle clients, against a bare poll
// and flush of the same session.
void BM_server_service_32_idle(benchmark::State& state) {
    loopback net;
    net.join(32);
    // An error set before the loop keeps it from being entered, so no figure comes from a partly
    // filled server.
    if (!net.log_on_all()) state.SkipWithError("not all admitted");
    for (auto _ : state) mp_server_service();
}
BENCHMARK(BM_server_service_32_idle);

// The setup matches the benchmark above, so the difference between the two figures is what the
// message service adds to polling and flushing.
void BM_bare_poll_32_idle(benchmark::State& state) {
    loopback net;
    net.join(32);
    if (!net.log_on_all()) state.SkipWithError("not all admitted");
    for (auto _ : state) {
        net.server->Session()->poll();
        net.server->Session()->flush();
    }
}
BENCHMARK(BM_bare_poll_32_idle);

}  // namespace
