// Dedicated server load: 32 clients on 127.0.0.1, each flying a craft in the
// one region that also holds 2,000 AI craft; and two clients, in that world
// and in a world of the demo battle's size (ten AI craft). One iteration is one server
// step of 100 ms on the session clock: the world step and the multiplayer
// update (joiners, the clients' blocks, every object's reports to the
// observers). The counterpart in the same run is the world step alone: the
// same world, region and number of steps, the players' marks keeping the
// region live, no multiplayer update. The fraction of the 100 ms step the
// work takes is the time per iteration over 100 ms.
// The steps keep to the wall clock: between two steps the clients read what
// arrives, as a player's frames would, until the step's 100 ms are over.
// Counters: "B/s per client" the bytes each client received per second
// ("least B/s" the client that received the fewest), against "limit B/s", the bandwidth setting in bytes; "near ms" the mean time
// between two position reports of an AI craft near a client's craft, as that
// client received them, "near worst ms" the longest such gap, "near craft"
// how many such craft a client has, and "all ms" the mean over every AI craft.
// With 32 clients the craft fight: each step the region gains the shots of a
// battle (about half of each client's stream). Once a step, at a random
// moment of it, each client's near craft is sampled for how long ago it was
// last heard: "near
// p50/p90/p95 ms" the percentiles of those ages, "near over 349 %" the share
// of samples beyond the 349 ms an object's reports may be apart ("settled
// over 349 %" the same past the first 3 s), "near never %" the share of near
// craft not heard at all. Each craft's samples start at its first report.
// Each client reports its own craft every 50-199 ms, as a player's game does.
// BM_BattleReportsWith32Clients runs the server's frames between its steps as
// the real server does ("frames/s" counts them, "frames CPU %" the processor
// time they take of the session time): after each frame it rests as long as the server asks
// (till its next step or the next report due), waking early when a client's
// block arrives. The counterpart in the same run,
// BM_BattleReportsRestingUntilTheStep, rests till the next step alone, the
// rule before the rest waited for reports too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "bench/bench_fleet.h"
#include "builds/install_subsystems.h"
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_update_messages.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"
#include "enginemp/session/mp_server_session.h"
#include "enginemp/session/mp_send_budget.h"
#include "enginemp/session/mp_server_settings.h"
#include "enginemp/session/mp_update.h"
#include "motion/motion_state.h"
#include "motion/seams.h"
#include "platform/clock.h"
#include "platform/net/net_session.h"
#include "shell/game_clocks.h"
#include "shell/run_mode.h"
#include "shell/seams.h"
#include "shell/startup.h"
#include "tests/support/writers/ini_writer.h"
#include "tests/support/scratch_dir.h"
#include "world/class_db.h"
#include "world/combat/fire_common.h"
#include "world/dynamic.h"
#include "world/fixed_point.h"
#include "world/random.h"
#include "world/regions/region.h"
#include "world/regions/region_lists.h"
#include "world/seams.h"
#include "world/vec_math.h"

namespace {

constexpr int kStepMs = 100;
constexpr int kManyClients = 32, kTwoClients = 2;
constexpr int kManyAiCraft = 2000, kBattleAiCraft = 10;
constexpr int kBandwidthBits = 512000;  // the setting: 64,000 bytes per second
constexpr int kSteps = 100;  // ten seconds of session time per run
// New shots a step in the 32-client battle: about 34,000 bytes a second to
// each client, 53 % of its stream.
constexpr int kBattleShotsPerStep = 32;
constexpr int64_t kReportGapMaxMs = 349;
// After 3 s the first statuses of every object have gone.
constexpr int kSettledAfterSteps = 30;
// A client's own craft reports every 50 ms plus up to 149.
constexpr int kOwnReportMs = 50, kOwnReportSpreadMs = 150;
// AI craft this close to a client's craft at the start stay within the
// server's near range over the run (150 m/s for 10 s).
constexpr float kNearAtStart = kSendNearRange - 1500.0f;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int64_t wall_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Gaps between the arrivals of one object's position reports.
struct arrival_gaps {
    int64_t last = -1;
    int64_t total = 0;
    int64_t worst = 0;
    int count = 0;
    void arrived(int64_t at) {
        if (last >= 0) {
            total += at - last;
            worst = std::max(worst, at - last);
            ++count;
        }
        last = at;
    }
};


// How the server's frames between its steps rest: no frames (the step's
// update alone), as the server does, or till the next step alone.
enum class server_frames { none, as_the_server_rests, until_the_step };

// A client: its own session, its craft (which it drives) and what it received.
struct bench_client {
    SessionChannel channel;
    dynamic craft;
    int64_t bytes_received = 0;
    bool counting = false;
    std::map<int, arrival_gaps> gaps;  // by mp id
    std::vector<int> near_ids;
    std::vector<int64_t> near_ages;  // from each craft's first report on
    std::vector<int64_t> settled_ages;  // those past the first 3 s
    int steps_sampled = 0;
    int64_t next_own_report = 0;  // wall time

    explicit bench_client(uint16_t port) {
        channel.SetSession(platform::NetSession::join("SESSION://UDP@127.0.0.1:" + std::to_string(port) + "/"));
    }
    void pump() {
        while (auto m = channel.Take(-1, -1)) {
            if (!counting) continue;
            bytes_received += m->length + 1;  // and its channel byte
            int32_t type = 0;
            if (m->length >= 4) std::memcpy(&type, m->data.get(), 4);
            if (type == kMpmPosUpdate && m->length == mp_wire_length(type))
                gaps[mpm_pos_update(m->data.get(), m->length).w.mp_id].arrived(wall_ms());
        }
        channel.Session()->flush();
    }
    // How long ago each near craft was last heard, once a step.
    void sample_near_ages() {
        const int64_t now = wall_ms();
        ++steps_sampled;
        for (int id : near_ids) {
            auto it = gaps.find(id);
            if (it != gaps.end()) near_ages.push_back(now - it->second.last);
            if (it != gaps.end() && steps_sampled >= kSettledAfterSteps) settled_ages.push_back(now - it->second.last);
        }
    }
    void send(const mp_message& m, bool reliable) {
        channel.Send(platform::kNetHostSessionId, kChannelGame, m.payload(), m.payload_length(),
                     reliable ? kDeliveryReliable | kDeliverySequenced : 0);
    }
};

struct server_load {
    const int client_count;
    const int ai_count;
    test_support::ScratchDir dir;
    platform::ManualClock clock{1000};
    region space{};
    dynamic_class cls{};
    path_point ring[kBenchRingPoints];
    std::vector<std::unique_ptr<dynamic>> ai;
    std::vector<std::unique_ptr<bench_client>> clients;
    // The battle's shots: a list of the region's index that only the
    // multiplayer update walks, so the world step leaves the bench's shots be.
    const int shots_per_step;
    region shot_list{};
    std::vector<std::unique_ptr<projectile>> shots;
    size_t next_shot = 0;
    // Session time of the current step's start, for the frames between steps.
    uint32_t step_start_ms = 0;

    server_load(int clients_wanted, int ai_wanted, int shots_wanted = 0)
        : client_count(clients_wanted), ai_count(ai_wanted), shots_per_step(shots_wanted) {
        game_directory_reset_for_tests();  // the settings of this run's directory
        install_subsystems();
        sin_table_init();
        server_mode = true;
        local_player = false;
        console_device = true;
        no_lobby_advertising = true;
        step_ms = kStepMs;
        mp_step_ms = kStepMs;
        seam_dyn_tac_craft = bench_fly_the_ring;
        game::srand(7);
        game_clocks_reset();
        client_table_reset();
        test_support::IniWriter()
            .section("server")
            .key("server_port", "0")
            .key("server_bandwidth_limit", std::to_string(kBandwidthBits))
            .write(dir.path() / "game_setupmp.ini");

        bench_fighter_class(cls, 100, 200);
        cls.flags |= 0x01;  // a moving kind: its positions are reported
        bench_ring(ring);
        auto spread = [] { return rand_float(40000.0f) - 20000.0f; };
        for (int i = 0; i < ai_count; ++i) {
            auto d = bench_craft(cls, space);
            bench_join_ring(*d, ring, i);
            const vec3d p(spread(), spread(), spread());
            d->position = d->new_position = d->old_position = p;
            d->placement.origin = p;
            d->velocity = vec3d_scale(d->placement.axes.column(0), 150.0f);
            region_add_dynamic(&space, d.get(), nullptr);
            d->mp_id = seam_mp_id_assign(d.get());
            ai.push_back(std::move(d));
        }
        loaded_regions = &space;
        shot_list.index = space.index;
        space.next_loaded = &shot_list;
        for (int i = 0; i < shots_per_step; ++i) shots.push_back(std::make_unique<projectile>());
        // A region of the table: the players' marks keep it live for the world step.
        region_table = &space;
        region_count = 1;

        mp_update_server(0);  // hosts the session
        const uint16_t port = mp_channel->Session()->port();
        for (int i = 0; i < client_count; ++i) clients.push_back(std::make_unique<bench_client>(port));
        // Joined and logged on, each with its craft in the region.
        for (int round = 0; round < 20000 && clients_connected < client_count; ++round) {
            mp_update_server(0);
            for (auto& c : clients) c->pump();
            platform::sleep_ms(1);
        }
        for (int i = 0; i < client_count; ++i) {
            const std::string name = "P" + std::to_string(i + 1);
            clients[i]->send(mpm_logon_ok(1, 2, name.c_str(), "Skiff", "", 0, 0, 0, 0, 0), true);
            clients[i]->channel.Session()->flush();
        }
        for (int round = 0; round < 2000; ++round) {
            mp_update_server(0);
            for (auto& c : clients) c->pump();
            platform::sleep_ms(1);
        }
        for (int i = 1; i <= client_count; ++i) {
            client_slot& slot = client_table[i];
            if (!slot.in_use()) continue;
            dynamic& craft = clients[i - 1]->craft;
            craft.class_record = &cls;
            craft.region = &space;
            craft.status = kStatusActive;
            craft.flags = kDynFull | kDynRemote;
            const vec3d p(spread(), spread(), spread());
            craft.position = craft.new_position = craft.old_position = p;
            craft.placement.origin = p;
            craft.mp_id = static_cast<int16_t>(slot.range_start);
            mp_object_table[craft.mp_id] = &craft;
            slot.current_region = space.index;
            slot.controlled = slot.vessel = &craft;
        }
        note_near_craft();
        for (auto& c : clients) c->counting = true;
    }
    ~server_load() {
        for (int i = 1; i <= client_count; ++i) mp_object_table[client_table[i].range_start] = nullptr;
        clients.clear();
        mp_close_session();
        for (auto& d : ai) mp_id_clear(d.get());
        space.objects = space.objects_tail = nullptr;
        space.next_loaded = nullptr;
        shot_list.projectiles = nullptr;
        loaded_regions = nullptr;
        region_table = nullptr;
        region_count = 0;
        sim_clock = sim_target = 0;
        game_directory_reset_for_tests();
        seams_reset();
        motion_seams_reset();
    }
    // The step's start: the session clock moves on to it and the battle's
    // AI craft fire their shots, each new to the update.
    void begin_step() {
        step_start_ms += kStepMs;
        clock.set(1000 + step_start_ms);
        shot_list.projectiles = nullptr;
        for (auto& shot : shots) {
            const dynamic& shooter = *ai[next_shot++ % ai.size()];
            shot->region = &shot_list;
            shot->flags = kShotLocal;
            shot->old_position = shot->new_position = shooter.position;
            shot->placement = shooter.placement;
            shot->velocity = vec3d_scale(shooter.placement.axes.column(0), 2000.0f);
            shot->next = shot_list.projectiles;
            shot_list.projectiles = shot.get();
        }
    }
    // The session time moves on to this far into the step (the wall time
    // since its start, within the step), and the session loop's step clock
    // with it.
    void follow_the_wall(int64_t step_started) {
        const int64_t into_step = std::min<int64_t>(wall_ms() - step_started, kStepMs - 1);
        clock.set(1000 + step_start_ms + static_cast<uint32_t>(into_step));
        sim_clock = static_cast<int32_t>(step_start_ms);
        sim_target = sim_clock + static_cast<int32_t>(into_step);
    }
    // How long the server rests after a frame.
    int32_t rest_ms(server_frames frames) const {
        if (frames == server_frames::as_the_server_rests) return mp_server_rest_ms();
        return std::clamp(sim_clock + mp_step_ms - sim_target + 1, 0, kStepMs);
    }
    // The clients' share of a step, outside the timed part: each reports its
    // craft when due and reads what arrives until the step's wall time is
    // over. With frames the server runs its frames meanwhile, each after its
    // rest or at once when a client's block arrives.
    void clients_step(int64_t step_started, server_frames frames) {
        follow_the_wall(step_started);
        int64_t wake_at = wall_ms() + rest_ms(frames);
        // At the step's end the sample would keep one phase to the step.
        const int64_t sample_at = step_started + static_cast<int64_t>(own_spread() % kStepMs);
        bool sampled = false;
        do {
            bool block_sent = false;
            for (auto& c : clients) {
                c->pump();
                if (wall_ms() < c->next_own_report) continue;
                c->next_own_report = wall_ms() + kOwnReportMs + own_spread() % kOwnReportSpreadMs;
                c->send(mpm_pos_update(c->craft), false);
                c->channel.Session()->flush();
                block_sent = true;
            }
            if (frames != server_frames::none && (block_sent || wall_ms() >= wake_at)) {
                follow_the_wall(step_started);
                const double cpu_before = thread_cpu_ms();
                mp_update_server(0);
                frames_cpu_ms += thread_cpu_ms() - cpu_before;
                ++frames_between_steps;
                wake_at = wall_ms() + rest_ms(frames);
            }
            if (!sampled && wall_ms() >= sample_at) {
                sampled = true;
                for (auto& c : clients) c->sample_near_ages();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (wall_ms() - step_started < kStepMs);
        if (!sampled)
            for (auto& c : clients) c->sample_near_ages();
    }
    uint32_t own_spread() { return static_cast<uint32_t>(own_random()); }
    std::minstd_rand own_random;  // apart from the world's sequence
    int64_t frames_between_steps = 0;
    double frames_cpu_ms = 0;
    int connected() const {
        int n = 0;
        for (int i = 1; i <= client_count; ++i) n += client_table[i].in_use();
        return n;
    }
    double bytes_per_client() const {
        double total = 0;
        for (const auto& c : clients) total += c->bytes_received;
        return total / client_count;
    }
    // The fewest bytes a client received: the two-client case reports each.
    double bytes_least_client() const {
        double least = -1;
        for (const auto& c : clients)
            if (least < 0 || c->bytes_received < least) least = static_cast<double>(c->bytes_received);
        return least < 0 ? 0 : least;
    }
    // Each client's AI craft within the range of its craft at the start.
    void note_near_craft() {
        for (auto& c : clients) {
            c->near_ids.clear();
            for (const auto& d : ai)
                if (vec3d_sub(d->position, c->craft.position).is_within(kNearAtStart)) c->near_ids.push_back(d->mp_id);
        }
    }
    // Mean and worst gap between reports of each client's near AI craft, or
    // of every AI craft.
    void report_gaps(bool near_only, double* mean_ms, double* worst_ms, double* craft_per_client) const {
        int64_t total = 0, worst = 0;
        int count = 0, craft = 0;
        for (const auto& c : clients) {
            std::vector<int> ids = c->near_ids;
            if (!near_only)
                for (const auto& d : ai) ids.push_back(d->mp_id);
            craft += static_cast<int>(ids.size());
            for (int id : ids) {
                auto it = c->gaps.find(id);
                if (it == c->gaps.end()) continue;
                total += it->second.total;
                count += it->second.count;
                worst = std::max(worst, it->second.worst);
            }
        }
        *mean_ms = count ? static_cast<double>(total) / count : 0;
        *worst_ms = static_cast<double>(worst);
        *craft_per_client = static_cast<double>(craft) / client_count;
    }
    int live_objects() const {
        int n = 0;
        for (dynamic* d = space.objects; d; d = d->next_dynamic()) ++n;
        return n;
    }
};

void report(benchmark::State& state, const server_load& load, double session_seconds) {
    state.counters["clients"] = load.connected();
    state.counters["B/s per client"] = load.bytes_per_client() / session_seconds;
    state.counters["least B/s"] = load.bytes_least_client() / session_seconds;
    state.counters["limit B/s"] = kBandwidthBits / 8;
    state.counters["frames/s"] = load.frames_between_steps / session_seconds;
    state.counters["frames CPU %"] = load.frames_cpu_ms / (10.0 * session_seconds);
    double mean = 0, worst = 0, craft = 0;
    load.report_gaps(true, &mean, &worst, &craft);
    state.counters["near ms"] = mean;
    state.counters["near worst ms"] = worst;
    state.counters["near craft"] = craft;
    load.report_gaps(false, &mean, &worst, &craft);
    state.counters["all ms"] = mean;
    std::vector<int64_t> ages, settled;
    int near = 0, never = 0;
    for (const auto& c : load.clients) {
        ages.insert(ages.end(), c->near_ages.begin(), c->near_ages.end());
        settled.insert(settled.end(), c->settled_ages.begin(), c->settled_ages.end());
        for (int id : c->near_ids) {
            ++near;
            never += !c->gaps.count(id);
        }
    }
    if (ages.empty()) return;
    const auto over = std::count_if(ages.begin(), ages.end(), [](int64_t a) { return a > kReportGapMaxMs; });
    const auto settled_over =
        std::count_if(settled.begin(), settled.end(), [](int64_t a) { return a > kReportGapMaxMs; });
    std::sort(ages.begin(), ages.end());
    const auto percentile = [&](double p) {
        return static_cast<double>(ages[std::min(ages.size() - 1, static_cast<size_t>(p * ages.size()))]);
    };
    state.counters["near p50 ms"] = percentile(0.50);
    state.counters["near p90 ms"] = percentile(0.90);
    state.counters["near p95 ms"] = percentile(0.95);
    state.counters["near over 349 %"] = 100.0 * over / ages.size();
    state.counters["settled over 349 %"] = 100.0 * settled_over / std::max<size_t>(1, settled.size());
    state.counters["near never %"] = 100.0 * never / std::max(1, near);
}

// The server's step: the world step and the multiplayer update.
void server_step(benchmark::State& state, int client_count, int ai_craft, int shots = 0,
                 server_frames frames = server_frames::none) {
    server_load load(client_count, ai_craft, shots);
    int64_t steps = 0;
    for (auto _ : state) {
        const int64_t started = wall_ms();
        load.begin_step();
        shell_seams.world_regions_step(kStepMs);
        mp_update_server(kStepMs);
        state.PauseTiming();
        load.clients_step(started, frames);
        ++steps;
        state.ResumeTiming();
    }
    report(state, load, steps * kStepMs / 1000.0);
}

// The counterpart: the same world's step alone, no multiplayer update.
void world_step_alone(benchmark::State& state, int client_count, int ai_craft) {
    server_load load(client_count, ai_craft);
    for (auto _ : state) {
        load.begin_step();
        shell_seams.world_regions_step(kStepMs);
    }
    state.counters["objects"] = load.live_objects();
}

void BM_ServerStepWith32Clients(benchmark::State& state) {
    server_step(state, kManyClients, kManyAiCraft, kBattleShotsPerStep);
}
BENCHMARK(BM_ServerStepWith32Clients)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

// The same battle with the server's frames between its steps: what the
// clients hear of their near craft as the real server sends it, and as it
// would resting till its next step alone.
void BM_BattleReportsWith32Clients(benchmark::State& state) {
    server_step(state, kManyClients, kManyAiCraft, kBattleShotsPerStep, server_frames::as_the_server_rests);
}
BENCHMARK(BM_BattleReportsWith32Clients)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

void BM_BattleReportsRestingUntilTheStep(benchmark::State& state) {
    server_step(state, kManyClients, kManyAiCraft, kBattleShotsPerStep, server_frames::until_the_step);
}
BENCHMARK(BM_BattleReportsRestingUntilTheStep)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

// Two players in the same battle: few blocks wake the server between steps.
void BM_BattleReportsWith2Clients(benchmark::State& state) {
    server_step(state, kTwoClients, kManyAiCraft, kBattleShotsPerStep, server_frames::as_the_server_rests);
}
BENCHMARK(BM_BattleReportsWith2Clients)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

void BM_BattleReportsWith2ClientsRestingUntilTheStep(benchmark::State& state) {
    server_step(state, kTwoClients, kManyAiCraft, kBattleShotsPerStep, server_frames::until_the_step);
}
BENCHMARK(BM_BattleReportsWith2ClientsRestingUntilTheStep)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

void BM_WorldStepAlone(benchmark::State& state) { world_step_alone(state, kManyClients, kManyAiCraft); }
BENCHMARK(BM_WorldStepAlone)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

// The multiplayer update alone on the same world (the world standing still).
void BM_MultiplayerUpdateAlone(benchmark::State& state) {
    server_load load(kManyClients, kManyAiCraft, kBattleShotsPerStep);
    int64_t steps = 0;
    for (auto _ : state) {
        const int64_t started = wall_ms();
        load.begin_step();
        mp_update_server(kStepMs);
        state.PauseTiming();
        load.clients_step(started, server_frames::none);
        ++steps;
        state.ResumeTiming();
    }
    report(state, load, steps * kStepMs / 1000.0);
}
BENCHMARK(BM_MultiplayerUpdateAlone)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

// The multiplayer update of a server nobody has joined, on the same world:
// no object's report is built for nobody ("reports built" counts the
// statuses made), so a step costs next to nothing of its 100 ms.
void BM_MultiplayerUpdateWithNoClient(benchmark::State& state) {
    server_load load(0, kManyAiCraft);
    for (auto _ : state) {
        load.begin_step();
        mp_update_server(kStepMs);
    }
    int built = 0;
    for (const auto& d : load.ai) built += d->last_sent_state != nullptr;
    state.counters["reports built"] = built;
    state.counters["objects"] = load.live_objects();
}
BENCHMARK(BM_MultiplayerUpdateWithNoClient)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

// Two players: in the large world, and in one of the demo battle's size;
// each against its world's step alone.
void BM_ServerStepWith2Clients(benchmark::State& state) { server_step(state, kTwoClients, kManyAiCraft); }
BENCHMARK(BM_ServerStepWith2Clients)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

void BM_WorldStepAloneFor2Clients(benchmark::State& state) { world_step_alone(state, kTwoClients, kManyAiCraft); }
BENCHMARK(BM_WorldStepAloneFor2Clients)->Unit(benchmark::kMillisecond)->Iterations(kSteps)->Repetitions(3);

void BM_BattleServerStepWith2Clients(benchmark::State& state) { server_step(state, kTwoClients, kBattleAiCraft); }
BENCHMARK(BM_BattleServerStepWith2Clients)->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->Repetitions(3);

void BM_BattleWorldStepAlone(benchmark::State& state) { world_step_alone(state, kTwoClients, kBattleAiCraft); }
BENCHMARK(BM_BattleWorldStepAlone)->Unit(benchmark::kMicrosecond)->Iterations(kSteps)->Repetitions(3);

}  // namespace
