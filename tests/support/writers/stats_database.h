// A statistics database for tests: a fresh, empty table "Variables" on
// SQLite, behind the data source "ZIZuvov" of an odbc.ini of the tests' own
// (ODBCINI points at it), or on a throwaway PostgreSQL cluster listening only
// on a Unix socket in the build tree.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/odbc/odbc_connection.h"

namespace test_support {

enum class stats_backend { sqlite, postgresql };
const char* stats_backend_name(stats_backend backend);

class StatsDatabase {
public:
    explicit StatsDatabase(stats_backend backend);
    ~StatsDatabase();
    StatsDatabase(const StatsDatabase&) = delete;
    StatsDatabase& operator=(const StatsDatabase&) = delete;

    // False when the database could not be set up; why_not() says why.
    bool ready() const { return ready_; }
    const std::string& why_not() const { return why_not_; }

    // The connection text of the database: the data source "ZIZuvov" of the
    // test's odbc.ini for SQLite; the cluster's socket named in full for
    // PostgreSQL, since unixODBC keeps what it read of an odbc.ini.
    const std::string& connection() const { return connection_; }

    // Every row's Value for a login and an exact name, read past the store.
    std::vector<std::string> values(int login_id, const std::string& name);
    // Runs SQL of the test's own (renaming the table to fail reads, ...).
    bool run(const std::string& sql);
    // Points "ZIZuvov" at a database that cannot be reached.
    void take_down();

private:
    bool start_postgresql();
    void stop_postgresql();

    stats_backend backend_;
    std::filesystem::path dir_;
    std::string connection_;
    platform::odbc_connection admin_;
    bool cluster_running_ = false;
    std::string stop_command_;
    bool ready_ = false;
    std::string why_not_;
};

}  // namespace test_support
