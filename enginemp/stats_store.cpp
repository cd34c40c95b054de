/*
 * Keeps named text values per login in one database table, over a reading and a writing connection
 * that open and close together. Reads go through variables_read, which tells a missing row from a
 * database failure, while the plain integer and text readers turn both into the caller's default.
 * Writes go through variables_write_text, which replaces the row in one transaction.
 * stats_read_player gathers a whole record and, when a read fails, puts the login in
 * unread_logins; the writer then refuses that login until a full read succeeds or the store is
 * closed or opened again.
 */
#include "enginemp/stats_store.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/odbc/odbc_connection.h"
#include "shell/console.h"
#include "shell/debug_log.h"
#include "shell/run_mode.h"

mp_stats_interface mp_stats;

namespace {

platform::odbc_connection stats_read_db;
platform::odbc_connection stats_write_db;
// Logins whose last read failed: writing their statistics now would replace
// stored values with the defaults the logon fell back to.
std::set<int32_t> unread_logins;

// The statements bind these two along with the login and the title, so rows with another Section
// or Access value are neither read nor replaced.
constexpr int32_t kSection = 1;
constexpr int32_t kAccess = 0;

// Names are matched without regard to case, as on the databases the store was
// first kept on: the career is written as "career" and read as "Career".
const char* const kSelect =
    "SELECT Value FROM Variables WHERE LoginID = ? AND TitleID = ? AND Section = ? AND Access = ? "
    "AND LOWER(Name) = LOWER(?)";
// Matching here must be as loose as in the select: writing "career" also removes a row stored as
// "Career", so the insert that follows leaves one row for the name.
const char* const kDelete =
    "DELETE FROM Variables WHERE LoginID = ? AND TitleID = ? AND Section = ? AND Access = ? "
    "AND LOWER(Name) = LOWER(?)";
const char* const kInsert =
    "INSERT INTO Variables(LoginID, TitleID, Section, Access, Name, Value) VALUES(?, ?, ?, ?, ?, ?)";

bool console_logging() { return console_device && debug_log; }

// Text such as "12abc" gives 12, and a stored value that does not start with a number gives 0, not
// the reader's default.
int32_t leading_integer(const std::string& text) { return static_cast<int32_t>(std::atoi(text.c_str())); }

}  // namespace

bool stats_open(const char* connection_text) {
    // Closing first also empties unread_logins, so a new session starts with no login barred from
    // writing.
    stats_close();
    if (!stats_read_db.open(connection_text) || !stats_write_db.open(connection_text)) {
        // The second open is tried only after the first succeeded, so an open read connection
        // means that the write connection holds the error.
        const std::string& why = stats_read_db.is_open() ? stats_write_db.last_error() : stats_read_db.last_error();
        debug_log_printf("statistics store unavailable: %s\n", why.c_str());
        stats_close();
        return false;
    }
    return true;
}

void stats_close() {
    stats_read_db.close();
    stats_write_db.close();
    unread_logins.clear();
}

bool stats_available() { return stats_read_db.is_open() && stats_write_db.is_open(); }

// Needs a non-null text; the callers here check for null or put "" in its place. For example,
// "50%" becomes "50", because the percent sign is not kept.
std::string stats_clean_text(const char* text) {
    static const std::string kept = " !$^&*():;@/.,\\-=`#~{}[]_'";
    std::string out;
    for (const char* p = text; *p; ++p) {
        // Where char is signed, the byte 0xA3 would be negative and never equal 0xA3, so the
        // comparison is made on the unsigned value.
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == 0xA3 ||
            kept.find(static_cast<char>(c)) != std::string::npos)
            out.push_back(*p);
    }
    return out;
}

// value is changed only when the result is found. The name is cleaned just as the writer cleans
// it, so both reach the same row.
stats_read_result variables_read(int32_t login_id, const char* name, std::string& value) {
    // Tested before the connection, so login 0 or an empty name counts as absent, not as a
    // failure, even with the database down.
    if (login_id == 0 || !name || !*name) return stats_read_result::absent;
    if (!stats_read_db.is_open()) return stats_read_result::failed;
    std::vector<std::string> rows;
    if (!stats_read_db.query_column(kSelect, {login_id, kStatsTitleId, kSection, kAccess, stats_clean_text(name)},
                                    rows)) {
        debug_log_printf("statistics read of %s for RN%d failed: %s\n", name, login_id,
                         stats_read_db.last_error().c_str());
        return stats_read_result::failed;
    }
    if (rows.empty()) return stats_read_result::absent;
    // If several rows match, the first one returned is used; the query sets no order among them.
    value = rows.front();
    return stats_read_result::found;
}

namespace {

// One integer variable; `failed` is set when the database could not answer.
int32_t read_int_checked(int32_t login_id, const char* name, int32_t default_value, bool& failed) {
    std::string text;
    const stats_read_result r = variables_read(login_id, name, text);
    // The flag is only ever raised here, never cleared, so a caller can pass the same one through
    // a series of reads and test it once at the end.
    if (r == stats_read_result::failed) failed = true;
    if (r != stats_read_result::found) return default_value;
    const int32_t value = leading_integer(text);
    if (console_logging()) {
        char line[300];
        std::snprintf(line, sizeof line, "database read: for RN%d var %s = %d", login_id, name, value);
        console_print(line);
    }
    return value;
}

}  // namespace

// The failure flag is dropped: the caller cannot tell a failed read from a missing row, and the
// login is not barred from writing.
int32_t variables_read_int(int32_t login_id, const char* name, int32_t default_value) {
    bool failed = false;
    return read_int_checked(login_id, name, default_value, failed);
}

std::string variables_read_text(int32_t login_id, const char* name, const char* default_text) {
    std::string text;
    if (variables_read(login_id, name, text) != stats_read_result::found) return default_text ? default_text : "";
    return text;
}

bool variables_write_text(int32_t login_id, const char* name, const char* value) {
    if (login_id == 0 || !name || !*name) return false;
    // A barred login is refused before anything is logged or sent, so its stored rows stay as they
    // were.
    if (!stats_write_db.is_open() || unread_logins.count(login_id)) return false;
    if (console_logging()) {
        char line[600];
        // A long value is cut to fit this console line only; the database gets the whole cleaned
        // text.
        std::snprintf(line, sizeof line, "database update: for RN%d var %s = %s", login_id, name, value ? value : "");
        console_print(line);
    }
    const std::string clean_name = stats_clean_text(name);
    // The chain stops at the first step that fails. Delete and insert share one transaction
    // because a delete that stood alone would lose the old value.
    const bool written = stats_write_db.begin() &&
                         stats_write_db.execute(kDelete, {login_id, kStatsTitleId, kSection, kAccess, clean_name}) &&
                         stats_write_db.execute(kInsert, {login_id, kStatsTitleId, kSection, kAccess, clean_name,
                                                          stats_clean_text(value ? value : "")}) &&
                         stats_write_db.commit();
    if (!written) {
        debug_log_printf("statistics write of %s for RN%d failed: %s\n", name, login_id,
                         stats_write_db.last_error().c_str());
        stats_write_db.rollback();
    }
    return written;
}

bool variables_write_int(int32_t login_id, const char* name, int32_t value) {
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 bytes are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return variables_write_text(login_id, name, text);
}

std::optional<player_statistics> stats_read_player(int32_t login_id, int32_t race, int32_t caste) {
    if (login_id == 0) return std::nullopt;
    player_statistics s;
    bool failed = false;
    // The fifteen integer reads, seven named ones and eight medals, share one flag. A failure does
    // not stop the later integer reads, but it makes the whole record void.
    auto read_int = [&](const char* name, int32_t fallback) {
        return read_int_checked(login_id, name, fallback, failed);
    };
    s.race = read_int("Race", race);
    s.caste = read_int("Caste", caste);
    s.experience = read_int("Experience", 0);
    s.violations = read_int("Violations", 0);
    s.combat_kills = read_int("CombatKills", 0);
    // For rank and career -1 stands for no stored row, which keeps it apart from a stored 0.
    s.rank = read_int("Rank", -1);
    s.career = read_int("Career", -1);
    for (int i = 0; i < 8; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "MedalType%d", i);
        s.medals[i] = read_int(name, 0);
    }
    // Skipped once a read has failed, as the record is lost anyway. With no row, asset_class keeps
    // the value it was constructed with.
    if (!failed) {
        std::string text;
        const stats_read_result r = variables_read(login_id, "AssetClass", text);
        if (r == stats_read_result::found) s.asset_class = text;
        failed = r == stats_read_result::failed;
    }
    if (failed) {
        // One failed read is enough to bar the login, even if the others succeeded.
        unread_logins.insert(login_id);
        return std::nullopt;
    }
    unread_logins.erase(login_id);
    return s;
}

// The writers' bool results are dropped here, so a caller going through the table is not told of a
// refused or failed write.
void stats_install(mp_stats_interface& table) {
    table.read_player = stats_read_player;
    table.write_int = [](int32_t login_id, const char* name, int32_t value) {
        variables_write_int(login_id, name, value);
    };
    table.write_text = [](int32_t login_id, const char* name, const char* value) {
        variables_write_text(login_id, name, value);
    };
}
