// File layer: mount time of a generated data tree and of one large archive
// (warm, and cold in a fresh process as the programs mount it, against a
// plain read of its central directory in a fresh process), and the cost
// of lookups by upper-cased name through the index, against the archive
// library's own lookup over a search path with every directory at the root
// (exact case).
#include <benchmark/benchmark.h>
#include <physfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/paths.h"
#include "shell/files/vfs.h"
#include "tests/support/writers/data_tree.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 20000;
constexpr int kArchives = 5;
constexpr int kArchiveMembers = 400;
constexpr int kLookups = 100000;

struct generated_tree {
    fs::path root;
    std::vector<std::string> dirs;          // relative, real case
    std::vector<std::string> archives;      // relative, real case
    std::vector<std::string> exact_names;   // bare names as on disk or in the archive
    std::vector<std::string> upper_names;   // the same, upper-cased
};

// 20,000 files spread over `dir_count` directories (a tenth of them at the top
// level, the rest one level below), plus five archives at the top level.
// The generated trees, removed when the program ends.
struct tree_store {
    std::map<int, generated_tree> trees;
    ~tree_store() {
        std::error_code ec;
        for (auto& [count, t] : trees) fs::remove_all(t.root, ec);
    }
};

const generated_tree& tree(int dir_count) {
    static tree_store store;
    auto found = store.trees.find(dir_count);
    if (found != store.trees.end()) return found->second;
    generated_tree& t = store.trees[dir_count];
    t.root = fs::temp_directory_path() / ("vfs-bench-" + std::to_string(::getpid()) + "-" + std::to_string(dir_count));
    fs::remove_all(t.root);
    const int top = std::max(1, dir_count / 10);
    for (int d = 0; d < dir_count; ++d) {
        const std::string name = "Dir" + std::to_string(d);
        t.dirs.push_back(d < top ? name : "Dir" + std::to_string(d % top) + "/Sub" + std::to_string(d));
    }
    for (int f = 0; f < kFiles; ++f) {
        const std::string name = "File_" + std::to_string(f) + ".Dat";
        test_support::write_file(t.root / t.dirs[f % dir_count] / name, "x");
        t.exact_names.push_back(name);
    }
    for (int a = 0; a < kArchives; ++a) {
        std::vector<test_support::zip_member> members;
        for (int m = 0; m < kArchiveMembers; ++m) {
            const std::string name = "Zip" + std::to_string(a) + "_" + std::to_string(m) + ".tex";
            members.push_back({name, "zip member", m % 2 == 0});
            t.exact_names.push_back(name);
        }
        t.archives.push_back("Pak" + std::to_string(a) + ".Zip");
        test_support::write_zip(t.root / t.archives.back(), members);
    }
    std::mt19937 shuffle(12345);
    std::shuffle(t.exact_names.begin(), t.exact_names.end(), shuffle);
    for (const std::string& n : t.exact_names) t.upper_names.push_back(platform::to_upper(n));
    return t;
}

struct in_directory {
    explicit in_directory(const fs::path& dir) : previous(fs::current_path()) { fs::current_path(dir); }
    ~in_directory() { fs::current_path(previous); }
    fs::path previous;
};

void BM_MountTree(benchmark::State& state) {
    const generated_tree& t = tree(static_cast<int>(state.range(0)));
    in_directory cwd(t.root);
    for (auto _ : state) {
        fs_init();
        state.PauseTiming();
        fs_shutdown();
        state.ResumeTiming();
    }
}

void BM_IndexLookups(benchmark::State& state) {
    const generated_tree& t = tree(static_cast<int>(state.range(0)));
    in_directory cwd(t.root);
    fs_init();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookups; ++i) found += fs_exists(t.upper_names[i % t.upper_names.size()].c_str());
        if (found != kLookups) state.SkipWithError("a lookup failed");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    fs_shutdown();
}

void BM_IndexOpen(benchmark::State& state) {
    const generated_tree& t = tree(static_cast<int>(state.range(0)));
    in_directory cwd(t.root);
    fs_init();
    size_t i = 0;
    for (auto _ : state) {
        vfs_file f(t.upper_names[i++ % t.upper_names.size()].c_str());
        if (!f.IsOpen()) state.SkipWithError("an open failed");
    }
    fs_shutdown();
}

// The library's own search path as a plain mount would make it: every
// directory at the root, subdirectories first, archives after.
void mount_library_search_path(const generated_tree& t) {
    PHYSFS_init(nullptr);
    PHYSFS_mount(t.root.c_str(), "/", 0);
    for (const std::string& d : t.dirs) PHYSFS_mount((t.root / d).c_str(), "/", 0);
    for (const std::string& a : t.archives) PHYSFS_mount((t.root / a).c_str(), "/", 1);
}

void BM_LibraryLookups(benchmark::State& state) {
    const generated_tree& t = tree(static_cast<int>(state.range(0)));
    mount_library_search_path(t);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookups; ++i) found += PHYSFS_exists(t.exact_names[i % t.exact_names.size()].c_str());
        if (found != kLookups) state.SkipWithError("a lookup failed");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    PHYSFS_deinit();
}

void BM_LibraryOpen(benchmark::State& state) {
    const generated_tree& t = tree(static_cast<int>(state.range(0)));
    mount_library_search_path(t);
    size_t i = 0;
    for (auto _ : state) {
        PHYSFS_File* f = PHYSFS_openRead(t.exact_names[i++ % t.exact_names.size()].c_str());
        if (!f) state.SkipWithError("an open failed");
        PHYSFS_close(f);
    }
    PHYSFS_deinit();
}

// One archive of `members` stored members spread over 40 directories of two
// levels inside it, alone in a directory with one loose file.
const fs::path& archive_tree(int members) {
    static struct archive_store {
        std::map<int, fs::path> roots;
        ~archive_store() {
            std::error_code ec;
            for (auto& [count, root] : roots) fs::remove_all(root, ec);
        }
    } store;
    auto found = store.roots.find(members);
    if (found != store.roots.end()) return found->second;
    fs::path& root = store.roots[members];
    root = fs::temp_directory_path() / ("vfs-bench-zip-" + std::to_string(::getpid()) + "-" + std::to_string(members));
    fs::remove_all(root);
    std::vector<test_support::zip_member> list;
    for (int m = 0; m < members; ++m)
        list.push_back({"Dir" + std::to_string(m % 8) + "/Sub" + std::to_string(m % 40) + "/Member_" + std::to_string(m) + ".Dds",
                        "member", false});
    test_support::write_zip(root / "Big.Zip", list);
    test_support::write_file(root / "loose.txt", "x");
    return root;
}

// Today's archive indexing, kept as the yardstick: the library mounts the
// archive through its own reader, and each listed member is asked its type.
void old_index_archive(const std::string& mount_point, const std::string& rel,
                       std::unordered_map<std::string, bool>& index) {
    const std::string dir = rel.empty() ? mount_point : mount_point + "/" + rel;
    char** list = PHYSFS_enumerateFiles(dir.c_str());
    if (!list) return;
    for (char** entry = list; *entry; ++entry) {
        const std::string key = rel.empty() ? std::string(*entry) : rel + "/" + *entry;
        PHYSFS_Stat st;
        const bool directory =
            PHYSFS_stat((mount_point + "/" + key).c_str(), &st) && st.filetype == PHYSFS_FILETYPE_DIRECTORY;
        index.try_emplace(platform::to_upper(key), directory);
        if (directory) old_index_archive(mount_point, key, index);
    }
    PHYSFS_freeList(list);
}

void BM_MountArchiveOld(benchmark::State& state) {
    const fs::path& root = archive_tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PHYSFS_init(nullptr);
        PHYSFS_mount(root.c_str(), "/d", 1);
        std::unordered_map<std::string, bool> index;
        if (!PHYSFS_mount((root / "Big.Zip").c_str(), "/z0", 1)) state.SkipWithError("archive refused");
        old_index_archive("/z0", "", index);
        benchmark::DoNotOptimize(index.size());
        state.PauseTiming();
        PHYSFS_deinit();
        state.ResumeTiming();
    }
    state.counters["members"] = double(state.range(0));
}

void BM_MountArchive(benchmark::State& state) {
    platform::settle_time_zone();  // as the programs do at start-up
    const fs::path& root = archive_tree(static_cast<int>(state.range(0)));
    in_directory cwd(root);
    for (auto _ : state) {
        fs_init();
        state.PauseTiming();
        if (!fs_exists("member_0.dds") && !fs_exists("dir0/sub0/member_0.dds")) state.SkipWithError("member missing");
        fs_shutdown();
        state.ResumeTiming();
    }
    state.counters["members"] = double(state.range(0));
}

// The programs mount once, in a fresh process, where every allocation is a
// first one: each iteration runs this program again, which mounts the
// archive once and writes the milliseconds it took to a pipe. Its yardsticks,
// alternating with it: a plain read of the same archive's central directory,
// also in a fresh process (the least any mount must do: read the records and
// walk every name), and the same mount warm, in this process.
constexpr const char* kColdChildEnv = "VFS_BENCH_COLD_CHILD";  // "<fd> mount|read <directory>"

// A task's wall and processor milliseconds (the machine's load stretches the
// first; the task runs on this thread alone); -1 when it failed.
struct task_time {
    double wall = -1, cpu = -1;
};

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class Task>
task_time timed(Task task) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = thread_cpu_ms();
    const bool ok = task();
    const task_time t{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                      thread_cpu_ms() - c0};
    return ok ? t : task_time{};
}

task_time timed_mount() {
    const task_time t = timed([] { fs_init(); return true; });
    return fs_exists("dir0/sub0/member_0.dds") ? t : task_time{};
}

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }

// Reads the central directory of "Big.Zip" (written without a comment, so
// its end record is the file's last 22 bytes) and walks its records, folding
// every name's bytes; true when it found the members it was told of.
bool read_central_directory() {
    FILE* f = std::fopen("Big.Zip", "rb");
    if (!f) return false;
    unsigned char end[22];
    const bool have_end = std::fseek(f, -22, SEEK_END) == 0 && std::fread(end, 1, 22, f) == 22 && le32(end) == 0x06054b50;
    const uint32_t count = have_end ? le16(end + 10) : 0, size = have_end ? le32(end + 12) : 0;
    const std::unique_ptr<unsigned char[]> records(new unsigned char[size]);  // read into, not zero-filled first
    unsigned char* data = records.get();
    const bool read = have_end && std::fseek(f, long(le32(end + 16)), SEEK_SET) == 0 && std::fread(data, 1, size, f) == size;
    std::fclose(f);
    if (!read) return false;
    uint32_t seen = 0, fold = 0;
    for (size_t at = 0; at + 46 <= size && le32(data + at) == 0x02014b50; ++seen) {
        const size_t name_size = le16(data + at + 28);
        for (size_t i = 0; i < name_size && at + 46 + i < size; ++i) fold = fold * 31 + data[at + 46 + i];
        at += 46 + name_size + le16(data + at + 30) + le16(data + at + 32);
    }
    benchmark::DoNotOptimize(fold);
    return seen == count && count > 0;
}

void BM_ColdChild(benchmark::State& state) {
    int fd = -1;
    char what[8] = {}, dir[4096] = {};
    if (std::sscanf(std::getenv(kColdChildEnv), "%d %7s %4095s", &fd, what, dir) != 3) std::_Exit(2);
    platform::settle_time_zone();  // as the programs do at start-up
    in_directory cwd(dir);
    const bool mount = std::string(what) == "mount";
    task_time t;
    for (auto _ : state) t = mount ? timed_mount() : timed(read_central_directory);
    const std::string line = std::to_string(t.wall) + " " + std::to_string(t.cpu) + "\n";
    if (t.wall < 0 || ::write(fd, line.data(), line.size()) != ssize_t(line.size())) std::_Exit(3);
    std::_Exit(0);
}

const bool kColdChildRegistered = [] {
    if (std::getenv(kColdChildEnv)) benchmark::RegisterBenchmark("ColdChild", BM_ColdChild)->Iterations(1);
    return true;
}();

// One task ("mount" or "read") in a new run of this program.
task_time in_fresh_process(const fs::path& root, const char* what) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string env = std::to_string(fds[1]) + " " + what + " " + root.string();
        ::setenv(kColdChildEnv, env.c_str(), 1);
        if (!std::freopen("/dev/null", "w", stdout)) std::_Exit(126);
        char exe[] = "/proc/self/exe", filter[] = "--benchmark_filter=^ColdChild";
        char* argv[] = {exe, filter, nullptr};
        ::execv(exe, argv);
        std::_Exit(127);
    }
    ::close(fds[1]);
    char buf[64] = {};
    const ssize_t got = pid > 0 ? ::read(fds[0], buf, sizeof buf - 1) : -1;
    ::close(fds[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    task_time t;
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(buf, "%lf %lf", &t.wall, &t.cpu) != 2)
        return {};
    return t;
}

// Cold mounts and plain directory reads, each in a fresh process, alternating
// with warm mounts here: the medians and their ratios.
void BM_ColdMountArchive(benchmark::State& state) {
    platform::settle_time_zone();
    const fs::path& root = archive_tree(static_cast<int>(state.range(0)));
    std::vector<double> cold, plain, warm, cold_cpu, plain_cpu, warm_cpu;
    for (auto _ : state) {
        const task_time c = in_fresh_process(root, "mount");
        const task_time p = in_fresh_process(root, "read");
        task_time w;
        {
            in_directory cwd(root);
            w = timed_mount();
            fs_shutdown();
        }
        if (c.wall < 0 || p.wall < 0 || w.wall < 0) return state.SkipWithError("a mount or read failed");
        cold.push_back(c.wall);
        plain.push_back(p.wall);
        warm.push_back(w.wall);
        cold_cpu.push_back(c.cpu);
        plain_cpu.push_back(p.cpu);
        warm_cpu.push_back(w.cpu);
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    state.counters["cold_ms"] = median(cold);
    state.counters["plain_read_ms"] = median(plain);
    state.counters["warm_ms"] = median(warm);
    state.counters["cold_vs_plain_read"] = median(cold) / median(plain);
    state.counters["cold_vs_warm"] = median(cold) / median(warm);
    state.counters["cold_vs_plain_read_cpu"] = median(cold_cpu) / median(plain_cpu);
    state.counters["cold_cpu_ms"] = median(cold_cpu);
    state.counters["plain_read_cpu_ms"] = median(plain_cpu);
    state.counters["warm_cpu_ms"] = median(warm_cpu);
    state.counters["members"] = double(state.range(0));
}

}  // namespace

BENCHMARK(BM_ColdMountArchive)->Arg(40000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountArchiveOld)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountArchive)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MountTree)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexLookups)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryLookups)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOpen)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryOpen)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
