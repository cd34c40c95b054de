/*
 * Gives a test its own statistics database, on an SQLite file or on a private PostgreSQL cluster,
 * reached through ODBC. The constructor makes a directory, starts the backend, opens the admin
 * connection and creates the table; ready_ is set only after all of that worked, and otherwise
 * why_not_ holds the reason. The query helpers use the admin connection. take_down makes the
 * database unreachable during a test, and the destructor stops the server and removes the
 * directory.
 */
#include "tests/support/writers/stats_database.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Both backends run this same statement, so its types must be ones that both accept.
const char* const kCreateTable =
    "CREATE TABLE Variables (LoginID INTEGER NOT NULL, TitleID INTEGER NOT NULL, Section INTEGER NOT NULL, "
    "Access INTEGER NOT NULL, Name VARCHAR(255) NOT NULL, Value VARCHAR(1024))";

// The build tree: where ctest's ODBCINI pointed at the first call (the tests
// point it elsewhere), else the working directory.
const fs::path& build_tree() {
    // The static keeps the first answer. sqlite_home later points ODBCINI into its own directory,
    // and a fresh lookup would then put new directories inside that one.
    static const fs::path tree = [] {
        if (const char* ini = std::getenv("ODBCINI"); ini && *ini) return fs::path(ini).parent_path();
        return fs::current_path();
    }();
    return tree;
}

// Quotes a path for the shell, which keeps spaces together. The path must not contain a single
// quote itself.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Picks the version directory that sorts last and contains initdb, so 16 wins over 15. The
// comparison is by path text, not by number. With the error code, a missing root gives an empty
// loop, and the empty path returned means not installed.
fs::path postgresql_bin() {
    std::error_code ec;
    const fs::path root = "/usr/lib/postgresql";
    fs::path best;
    for (const auto& e : fs::directory_iterator(root, ec))
        if (fs::exists(e.path() / "bin/initdb") && (best.empty() || e.path() > best)) best = e.path();
    return best.empty() ? best : best / "bin";
}

bool have_odbc_driver(const std::string& name) {
    const std::string ini = read_file("/etc/odbcinst.ini");
    return ini.find("[" + name + "]") != std::string::npos;
}

// Stops and removes the clusters of test processes that died before their
// clean-up ran (a killed or timed-out run), so that none keeps running.
void stop_abandoned_clusters(const fs::path& bin, const std::string& as_user) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(build_tree(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("stats-db-", 0) != 0) continue;
        // Skips the 9 characters of the prefix. The number ends at the next dash, so
        // "stats-db-1234-0" gives 1234.
        const long pid = std::strtol(name.c_str() + 9, nullptr, 10);
        // Signal 0 only asks whether the process exists. Just ESRCH proves that it is gone; a
        // failure for lack of permission means that it lives under another user, so its directory
        // stays.
        if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const fs::path data = e.path() / "data";
        // A running server keeps postmaster.pid in its data directory. It has to be stopped before
        // the files under it are removed.
        if (fs::exists(data / "postmaster.pid")) {
            const std::string stop = as_user + quoted(bin / "pg_ctl") + " -D " + quoted(data) +
                                     " -m immediate -w stop >/dev/null 2>&1";
            if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "an abandoned test cluster did not stop\n");
        }
        fs::remove_all(e.path(), ec);
    }
}

// The process's odbc.ini with the data source "ZIZuvov" on an SQLite file,
// removed with the process.
class sqlite_home {
public:
    sqlite_home() : dir_(build_tree() / ("stats-sqlite-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        write_file(dir_ / "odbc.ini", "[ZIZuvov]\nDriver=SQLite3\nDatabase=" + database().string() + "\nTimeout=5000\n");
        ::setenv("ODBCINI", (dir_ / "odbc.ini").c_str(), 1);
    }
    ~sqlite_home() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path database() const { return dir_ / "stats.db"; }

private:
    fs::path dir_;
};

}  // namespace

const char* stats_backend_name(stats_backend backend) {
    return backend == stats_backend::sqlite ? "SQLite" : "PostgreSQL";
}

StatsDatabase::StatsDatabase(stats_backend backend) : backend_(backend) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, and the counter separates databases
    // within one process. The clean-up of abandoned clusters reads the process id back from this
    // name.
    dir_ = build_tree() / ("stats-db-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids come round again, so an earlier run may have left a directory of this name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);

    if (backend == stats_backend::sqlite) {
        // unixODBC keeps what it has read of an odbc.ini, so a process has one
        // file naming one database, which each test starts afresh.
        static const sqlite_home home;
        fs::remove(home.database());
        connection_ = "DSN=ZIZuvov";
    } else {
        if (!start_postgresql()) return;
        // PostgreSQL takes a server name that begins with a slash as the directory of a Unix
        // socket. It must be the one given to the server with -k, with the same port.
        connection_ = "Driver=PostgreSQL Unicode;Servername=" + (dir_ / "socket").string() +
                      ";Port=5432;Database=postgres;Username=stats";
    }
    if (!admin_.open(connection_) || !admin_.execute(kCreateTable, {})) {
        why_not_ = "cannot create the table: " + admin_.last_error();
        return;
    }
    // Make sure the tests talk to the server they were meant for.
    std::vector<std::string> version;
    if (backend == stats_backend::postgresql &&
        (!admin_.query_column("SELECT version()", {}, version) || version.empty() ||
         version[0].find("PostgreSQL") == std::string::npos)) {
        why_not_ = "the connection did not reach the PostgreSQL cluster";
        return;
    }
    ready_ = true;
}

// The order matters: the connection closes first, then the server stops, and only then can its
// data directory go. The error code keeps a failed removal from throwing out of the destructor.
StatsDatabase::~StatsDatabase() {
    admin_.close();
    stop_postgresql();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}


bool StatsDatabase::start_postgresql() {
    const fs::path bin = postgresql_bin();
    if (bin.empty() || !have_odbc_driver("PostgreSQL Unicode")) {
        why_not_ = "PostgreSQL or its ODBC driver is not installed (packages postgresql, odbc-postgresql)";
        return false;
    }
    // PostgreSQL refuses to run as root: as root the cluster belongs to nobody.
    std::string as_user;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || std::system("command -v runuser >/dev/null 2>&1") != 0) {
            why_not_ = "running as root without the user nobody or runuser, and PostgreSQL refuses root";
            return false;
        }
        fs::create_directories(dir_ / "socket");
        // The server runs as nobody and must create its data and socket files in these
        // directories, which root has just made.
        if (::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            ::chown((dir_ / "socket").c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            why_not_ = "cannot hand the cluster directory to nobody";
            return false;
        }
        as_user = "runuser -u nobody -- ";
    } else {
        fs::create_directories(dir_ / "socket");
    }
    // Has to run here, since it needs the tool directory and the user prefix found above.
    stop_abandoned_clusters(bin, as_user);
    const fs::path data = dir_ / "data";
    const std::string log = quoted(dir_ / "postgresql.log");
    // The user created here is the one named in the connection string, and trust lets it connect
    // without a password.
    const std::string init = as_user + quoted(bin / "initdb") + " -D " + quoted(data) +
                             " -U stats -A trust -E UTF8 --no-sync >" + log + " 2>&1";
    if (std::system(init.c_str()) != 0) {
        why_not_ = "initdb failed: " + read_file(dir_ / "postgresql.log");
        return false;
    }
    // The server's own log is written by the cluster's owner.
    const std::string start = as_user + quoted(bin / "pg_ctl") + " -D " + quoted(data) + " -l " +
                              quoted(dir_ / "server.log") +
                              " -w -t 60 -o \"-c listen_addresses='' -k " + (dir_ / "socket").string() +
                              " -p 5432 -c fsync=off\" start >/dev/null 2>&1";
    if (std::system(start.c_str()) != 0) {
        why_not_ = "the PostgreSQL server did not start: " + read_file(dir_ / "server.log");
        stop_postgresql();
        return false;
    }
    cluster_running_ = true;
    stop_command_ = as_user + quoted(bin / "pg_ctl") + " -D " + quoted(data) + " -m immediate -w stop >/dev/null 2>&1";
    return true;
}

void StatsDatabase::stop_postgresql() {
    if (!cluster_running_) return;
    // Cleared before the attempt, so the destructor does not stop the cluster again after
    // take_down.
    cluster_running_ = false;
    if (std::system(stop_command_.c_str()) != 0) std::fprintf(stderr, "stopping the PostgreSQL test cluster failed\n");
}

// Sorting by value gives tests a fixed order to compare. The query's result is not checked, so a
// failure is not reported to the caller.
std::vector<std::string> StatsDatabase::values(int login_id, const std::string& name) {
    std::vector<std::string> out;
    admin_.query_column("SELECT Value FROM Variables WHERE LoginID = ? AND Name = ? ORDER BY Value",
                        {static_cast<int32_t>(login_id), name}, out);
    return out;
}

bool StatsDatabase::run(const std::string& sql) { return admin_.execute(sql, {}); }

void StatsDatabase::take_down() {
    admin_.close();
    if (backend_ == stats_backend::postgresql) {
        stop_postgresql();
    } else {
        // SQLite has no server to stop. This path lies in a directory that does not exist, and
        // SQLite does not create directories, so later opens with connection_ fail. Naming the
        // driver directly avoids the DSN, which still leads to the real file.
        connection_ = "Driver=SQLite3;Database=" + (dir_ / "missing/dir/stats.db").string();
    }
}

}  // namespace test_support
