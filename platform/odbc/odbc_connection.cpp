/*
 * Wraps one ODBC environment and connection and passes SQL through them. Statements go through
 * run(), which prepares, binds and executes them and returns a handle that execute() frees at once
 * and query_column() reads row by row first. A failure leaves its text in error_, which stays
 * until a later failure overwrites it or open() succeeds. open() must succeed before a statement
 * can run, and begin() groups the statements that follow until commit() or rollback().
 */
#include "platform/odbc/odbc_connection.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>

namespace platform {

namespace {

struct statement_free {
    void operator()(void* s) const { SQLFreeHandle(SQL_HANDLE_STMT, s); }
};
using statement_ptr = std::unique_ptr<void, statement_free>;

}  // namespace

odbc_connection::~odbc_connection() { close(); }

// Builds the text from the step, the SQLSTATE and the message of the handle's first diagnostic
// record, as in "connect: 08001: ...". Call it before the handle is freed or used again, since
// either discards the records. A null handle or one without a record leaves just the step name; a
// message over 511 characters is cut.
void odbc_connection::record_error(const char* step, short handle_type, void* handle) {
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    error_ = step;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRec(handle_type, handle, 1, state, &native, message,
                                              sizeof message, &length))) {
        error_ += ": ";
        error_ += reinterpret_cast<const char*>(state);
        error_ += ": ";
        error_ += reinterpret_cast<const char*>(message);
    }
}

bool odbc_connection::open(const std::string& connection_text) {
    close();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        env_ = nullptr;
        error_ = "no ODBC environment";
        return false;
    }
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        record_error("ODBC version", SQL_HANDLE_ENV, env_);
        close();
        return false;
    }
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        // The failed allocation leaves its diagnostic on the parent environment, as there is no
        // connection handle to ask.
        record_error("connection handle", SQL_HANDLE_ENV, env_);
        dbc_ = nullptr;
        close();
        return false;
    }
    SQLCHAR out[1024];
    SQLSMALLINT out_length = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)connection_text.c_str(), SQL_NTS, out, sizeof out,
                                          &out_length, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        record_error("connect", SQL_HANDLE_DBC, dbc_);
        // This handle never connected, so it is freed and nulled here; close() then skips
        // SQLDisconnect and frees just the environment.
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = nullptr;
        close();
        return false;
    }
    error_.clear();
    return true;
}

// Releases child before parent: disconnect, connection handle, environment. Nulling each handle
// lets close() run again without effect, which open() and the destructor rely on.
void odbc_connection::close() {
    if (dbc_) {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = nullptr;
    }
    if (env_) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = nullptr;
    }
}

// Prepares, binds and executes; the statement handle on success, null otherwise.
// The parameters' storage must outlive the call, which `params` does.
void* odbc_connection::run(const std::string& sql, const std::vector<odbc_param>& params) {
    if (!dbc_) {
        error_ = "not connected";
        return nullptr;
    }
    SQLHSTMT raw = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &raw))) {
        record_error("statement handle", SQL_HANDLE_DBC, dbc_);
        return nullptr;
    }
    statement_ptr statement(raw);
    if (!SQL_SUCCEEDED(SQLPrepare(raw, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
        record_error("prepare", SQL_HANDLE_STMT, raw);
        return nullptr;
    }
    // The driver keeps the addresses of these lengths and reads them at SQLExecute, so the vector
    // gets its full size before binding and must not grow.
    std::vector<SQLLEN> lengths(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc;
        if (const int32_t* n = std::get_if<int32_t>(&params[i])) {
            lengths[i] = 0;
            rc = SQLBindParameter(raw, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                  const_cast<int32_t*>(n), 0, &lengths[i]);
        } else {
            const std::string& text = std::get<std::string>(params[i]);
            lengths[i] = static_cast<SQLLEN>(text.size());
            // The text goes by explicit length, not by a terminating NUL. An empty text is
            // declared with column size 1, since a size of 0 can be rejected, while its length of
            // 0 still sends an empty value.
            rc = SQLBindParameter(raw, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  text.empty() ? 1 : text.size(), 0, const_cast<char*>(text.data()),
                                  static_cast<SQLLEN>(text.size()), &lengths[i]);
        }
        if (!SQL_SUCCEEDED(rc)) {
            record_error("bind", SQL_HANDLE_STMT, raw);
            return nullptr;
        }
    }
    const SQLRETURN rc = SQLExecute(raw);
    // A statement that touches no rows reports SQL_NO_DATA, which is no error.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        record_error("execute", SQL_HANDLE_STMT, raw);
        return nullptr;
    }
    // The caller now owns the handle and must free it. The lengths die here, so the statement may
    // be fetched from but not executed again.
    return statement.release();
}

bool odbc_connection::execute(const std::string& sql, const std::vector<odbc_param>& params) {
    statement_ptr statement(run(sql, params));
    return statement != nullptr;
}

bool odbc_connection::query_column(const std::string& sql, const std::vector<odbc_param>& params,
                                   std::vector<std::string>& values) {
    values.clear();
    statement_ptr statement(run(sql, params));
    if (!statement) return false;
    for (;;) {
        SQLRETURN rc = SQLFetch(statement.get());
        if (rc == SQL_NO_DATA) return true;
        if (!SQL_SUCCEEDED(rc)) {
            record_error("fetch", SQL_HANDLE_STMT, statement.get());
            return false;
        }
        std::string value;
        char chunk[256];
        // The indicator gives the bytes left before each call. A value of 600 bytes reports 600,
        // 345 and 90, so pieces of 255, 255 and 90 are appended; the last call returns SQL_SUCCESS
        // and ends the loop.
        for (;;) {
            SQLLEN indicator = 0;
            rc = SQLGetData(statement.get(), 1, SQL_C_CHAR, chunk, sizeof chunk, &indicator);
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) {
                record_error("read column", SQL_HANDLE_STMT, statement.get());
                return false;
            }
            // A NULL still pushes an empty text below, so `values` keeps one entry per fetched
            // row.
            if (indicator == SQL_NULL_DATA) break;
            // Each piece but the last fills the buffer up to its terminating NUL.
            const size_t piece = (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof chunk))
                                     ? sizeof chunk - 1
                                     : static_cast<size_t>(indicator);
            value.append(chunk, piece);
            if (rc == SQL_SUCCESS) break;
        }
        values.push_back(std::move(value));
    }
}

// With autocommit off, the next statement opens the transaction and later ones join it until
// end_transaction().
bool odbc_connection::begin() {
    if (!dbc_) {
        error_ = "not connected";
        return false;
    }
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        record_error("begin", SQL_HANDLE_DBC, dbc_);
        return false;
    }
    return true;
}

bool odbc_connection::end_transaction(bool commit) {
    if (!dbc_) {
        error_ = "not connected";
        return false;
    }
    bool ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK));
    if (!ok) record_error(commit ? "commit" : "rollback", SQL_HANDLE_DBC, dbc_);
    // Autocommit is switched back on even after a failed end, but an error here is recorded just
    // when the end succeeded, so the first failure stays in error_.
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0))) {
        if (ok) record_error("autocommit", SQL_HANDLE_DBC, dbc_);
        ok = false;
    }
    return ok;
}

bool odbc_connection::commit() { return end_transaction(true); }
bool odbc_connection::rollback() { return end_transaction(false); }

}  // namespace platform
