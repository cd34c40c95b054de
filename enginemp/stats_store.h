// The dedicated server's per-login statistics: name/value rows of the table
// "Variables" per lobby login id, behind an ODBC data source. Two
// connections, one for reading and one for writing, live for a server session.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "enginemp/mp_stats.h"

inline constexpr const char* kStatsConnection = "DSN=ZIZuvov";
inline constexpr int32_t kStatsTitleId = 1;

// Opens both connections; false (and none open) when the data source cannot
// be reached, which leaves the server without statistics.
bool stats_open(const char* connection_text = kStatsConnection);
void stats_close();
bool stats_available();

// Keeps the letters, digits, blank, !$^&*():;@/.,\-=`#~{}[]_ and ' and the
// pound sign 0xA3 of a name or value and drops every other character.
std::string stats_clean_text(const char* text);

enum class stats_read_result { found, absent, failed };
// The stored text of one variable; `failed` when the database cannot answer.
stats_read_result variables_read(int32_t login_id, const char* name, std::string& value);

// The default for login 0, no name, no row or a failed read.
int32_t variables_read_int(int32_t login_id, const char* name, int32_t default_value);
std::string variables_read_text(int32_t login_id, const char* name, const char* default_text);
// Replace the variable's row in one transaction; false when nothing was
// written (login 0, no name, database down, a login whose read failed, or a
// failed step, which is rolled back).
bool variables_write_text(int32_t login_id, const char* name, const char* value);
bool variables_write_int(int32_t login_id, const char* name, int32_t value);

// Every statistic of a logon; nothing when any read fails, after which the
// login's statistics are not written until a later read succeeds.
std::optional<player_statistics> stats_read_player(int32_t login_id, int32_t race, int32_t caste);

// The store as the logon and player record handlers see it.
void stats_install(mp_stats_interface& table);
