// The real dedicated server, as an operator runs it: `brellis -console` on a
// fresh demo tree, its scenario's battle running, each client's stream held to
// 64,000 bytes a second. Peers on 127.0.0.1 log on as players, each with a
// craft beside the first of the server's craft it hears, reporting it every
// 50-199 ms as a player's game does, and observe the battle's region. Every
// 50-149 ms each peer's server craft within 5 km of its craft are sampled for
// how long ago they were last heard: "near p50/p90/p95 ms" and "near over
// 349 %" (the 349 ms an object's reports may be apart); "gap p95 ms" and "gap
// over 349 %" are the same of the gaps between two reports of any server
// craft; "server CPU %" the processor time the server took of the 20 s, the
// cost of its wakes. One iteration is 20 s of the server's battle.
// The counterpart in the same run is another build of the program, named by
// GAME_BENCH_BASELINE_BRELLIS (an earlier commit's builds/brellis); without
// it that benchmark is skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "platform/net/net_session.h"
#include "tests/enginemp/line_follower.h"
#include "tests/support/build_tree.h"
#include "tests/support/demo/demo_data.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "world/vec_math.h"

namespace {

constexpr int kEarth = 3;  // the demo tree's region index of EARTHZ
constexpr int kRunMs = 20000;
// Samples 50-149 ms apart: at a fixed cadence they would keep one phase to
// the server's steps and see the same age of a report each time.
constexpr int kSampleMs = 50, kSampleSpreadMs = 100;
constexpr int64_t kReportGapMaxMs = 349;
constexpr double kNearRange = 5000.0;
constexpr int kOwnReportMs = 50, kOwnReportSpreadMs = 150;

int64_t wall_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

template <class M, class W>
M from_wire(const W& w) {
    return M(reinterpret_cast<const uint8_t*>(&w), sizeof w);
}

struct heard_craft {
    int64_t last = -1;
    vec3d position;
};

// A player's peer: its session, its craft's id and place, what it heard.
struct peer {
    SessionChannel channel;
    int slot = -1;
    int16_t craft_id = 0;
    std::optional<vec3d> craft_at;  // beside the first server craft heard
    int64_t next_own_report = 0;
    std::map<int, heard_craft> heard;  // the server's craft, by id
    std::vector<int64_t> near_ages, gaps;
    bool logged_on = false;

    explicit peer(uint16_t port) {
        channel.SetSession(platform::NetSession::join("SESSION://UDP@127.0.0.1:" + std::to_string(port) + "/"));
    }
    void send(const mp_message& m, bool reliable) {
        channel.Send(platform::kNetHostSessionId, kChannelGame, m.payload(), m.payload_length(),
                     reliable ? kDeliveryReliable | kDeliverySequenced : 0);
        channel.Session()->flush();
    }
    void pump() {
        while (auto m = channel.Take(-1, -1)) {
            int32_t type = 0;
            if (m->length >= 4) std::memcpy(&type, m->data.get(), 4);
            if (type == kMpmLogonOk && m->length == mp_wire_length(type) && slot < 0)
                slot = mpm_logon_ok(m->data.get(), m->length).w.player_number;
            if (type != kMpmPosUpdate || m->length != mp_wire_length(type)) continue;
            const mpm_pos_update report(m->data.get(), m->length);
            if (report.w.mp_id >= kClientIdBase) continue;  // another player's craft
            heard_craft& h = heard[report.w.mp_id];
            const int64_t now = wall_ms();
            if (h.last >= 0) gaps.push_back(now - h.last);
            h.last = now;
            h.position = vec3d(report.w.position[0], report.w.position[1], report.w.position[2]);
            if (!craft_at) craft_at = vec3d_add(h.position, vec3d(100, 0, 0));
        }
        channel.Session()->flush();
    }
    void log_on(const std::string& name) {
        send(mpm_logon_ok(1, 2, name.c_str(), (name + "ship").c_str(), "", 0, 0, 0, 0, 0), true);
        craft_id = static_cast<int16_t>(kClientIdBase + kClientIdSpan * slot);
        mpm_create_object_wire w{};
        w.type = kMpmCreateObject;
        w.mp_id = craft_id;
        w.region = kEarth;
        w.class_index = 2;  // the fighter
        w.race = w.caste = 1;
        w.axis1[0] = w.axis2[1] = 1.0;
        send(from_wire<mpm_create_object>(w), true);
        mpm_region_wire watch{kMpmObserveRegion, kEarth};
        send(from_wire<mpm_observe_region>(watch), true);
        logged_on = true;
    }
    // Its craft's report once it has a place, every 50-199 ms.
    void report_craft(uint32_t spread) {
        if (!craft_at || wall_ms() < next_own_report) return;
        next_own_report = wall_ms() + kOwnReportMs + spread % kOwnReportSpreadMs;
        mpm_pos_update_wire p{};
        p.type = kMpmPosUpdate;
        p.mp_id = craft_id;
        p.region = kEarth;
        p.player = static_cast<int8_t>(slot);
        p.position[0] = craft_at->x;
        p.position[1] = craft_at->y;
        p.position[2] = craft_at->z;
        p.axes[0] = p.axes[4] = p.axes[8] = 1.0f;
        send(from_wire<mpm_pos_update>(p), false);
    }
    void sample() {
        if (!craft_at) return;
        const int64_t now = wall_ms();
        for (const auto& [id, h] : heard)
            if (vec3d_sub(h.position, *craft_at).is_within(static_cast<float>(kNearRange)))
                near_ages.push_back(now - h.last);
    }
};

// The processor time a process has taken, in ms.
double cpu_ms_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t after_name = text.rfind(')');
    if (after_name == std::string::npos) return 0;
    std::istringstream fields(text.substr(after_name + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field && i <= 15; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);  // user and system time
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return static_cast<double>(v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))]);
}

double share_over(const std::vector<int64_t>& v, int64_t limit) {
    if (v.empty()) return 0;
    return 100.0 * std::count_if(v.begin(), v.end(), [&](int64_t a) { return a > limit; }) / v.size();
}

void console_server_reports(benchmark::State& state, const std::string& program, int peer_count) {
    test_support::ScratchDir dir;
    test_support::write_demo_data(dir.path());
    test_support::write_server_setup(dir.path(), 0);
    {
        const auto setup = dir.path() / "game_setupmp.ini";
        std::string text = dir.read("game_setupmp.ini");
        const std::string key = "server_bandwidth_limit=0";
        text.replace(text.find(key), key.size(), "server_bandwidth_limit=512000");
        std::ofstream(setup, std::ios::binary) << text;
    }
    test_support::RunningProgram server(program, {"-console", "-nms", "-l2"}, dir.path(), "server_out.txt");
    mp_test::LineFollower log(dir.path() / "server_debug.log");
    std::smatch started;
    if (!log.wait_for(std::regex("Server \\([0-9.]+ : ([0-9]+)\\) MP0001 Init Succeeded"), 60000, &started)) {
        state.SkipWithError(("the server did not start: " + dir.read("server_out.txt")).c_str());
        return;
    }
    const auto port = static_cast<uint16_t>(std::stoi(started[1]));
    std::vector<std::unique_ptr<peer>> peers;
    for (int i = 0; i < peer_count; ++i) peers.push_back(std::make_unique<peer>(port));
    const auto pump_all = [&] {
        for (auto& p : peers) p->pump();
    };
    for (int i = 0; i < peer_count; ++i) {
        peer& p = *peers[i];
        for (const int64_t end = wall_ms() + 30000; p.slot < 0 && wall_ms() < end;) {
            pump_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (p.slot < 0) {
            state.SkipWithError("a peer was never offered a slot");
            return;
        }
        p.log_on("P" + std::to_string(i + 1));
    }
    std::minstd_rand spread;
    double server_cpu_ms = 0;
    for (auto _ : state) {
        const double cpu_before = cpu_ms_of(server.pid());
        for (auto& p : peers) p->near_ages.clear(), p->gaps.clear();
        const int64_t end = wall_ms() + kRunMs;
        int64_t next_sample = wall_ms() + kSampleMs;
        while (wall_ms() < end) {
            for (auto& p : peers) {
                p->pump();
                p->report_craft(static_cast<uint32_t>(spread()));
            }
            if (wall_ms() >= next_sample) {
                next_sample += kSampleMs + static_cast<int64_t>(spread() % kSampleSpreadMs);
                for (auto& p : peers) p->sample();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server_cpu_ms += cpu_ms_of(server.pid()) - cpu_before;
    }
    std::vector<int64_t> ages, gaps;
    size_t heard = 0;
    for (auto& p : peers) {
        ages.insert(ages.end(), p->near_ages.begin(), p->near_ages.end());
        gaps.insert(gaps.end(), p->gaps.begin(), p->gaps.end());
        heard += p->heard.size();
    }
    state.counters["peers"] = peer_count;
    state.counters["server CPU %"] = 100.0 * server_cpu_ms / kRunMs;
    state.counters["craft heard"] = static_cast<double>(heard) / peer_count;
    state.counters["near samples"] = static_cast<double>(ages.size());
    state.counters["near over 349 %"] = share_over(ages, kReportGapMaxMs);
    state.counters["gap over 349 %"] = share_over(gaps, kReportGapMaxMs);
    state.counters["near p50 ms"] = percentile(ages, 0.50);
    state.counters["near p90 ms"] = percentile(ages, 0.90);
    state.counters["near p95 ms"] = percentile(ages, 0.95);
    state.counters["gap p50 ms"] = percentile(gaps, 0.50);
    state.counters["gap p95 ms"] = percentile(gaps, 0.95);
}

std::string baseline_program() {
    const char* named = std::getenv("GAME_BENCH_BASELINE_BRELLIS");
    return named ? named : "";
}

void run(benchmark::State& state, bool baseline, int peers) {
    if (!baseline) return console_server_reports(state, BRELLIS_PATH, peers);
    if (baseline_program().empty()) return state.SkipWithError("GAME_BENCH_BASELINE_BRELLIS names no program");
    console_server_reports(state, baseline_program(), peers);
}

void BM_ConsoleServerWith1Player(benchmark::State& state) { run(state, false, 1); }
void BM_BaselineConsoleServerWith1Player(benchmark::State& state) { run(state, true, 1); }
void BM_ConsoleServerWith32Players(benchmark::State& state) { run(state, false, 32); }
void BM_BaselineConsoleServerWith32Players(benchmark::State& state) { run(state, true, 32); }
BENCHMARK(BM_ConsoleServerWith1Player)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_BaselineConsoleServerWith1Player)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_ConsoleServerWith32Players)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_BaselineConsoleServerWith32Players)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

}  // namespace
