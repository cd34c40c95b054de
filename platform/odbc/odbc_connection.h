// A connection to an ODBC data source (unixODBC): statements are always
// prepared with bound parameters, every call's result is checked, and a
// transaction ends in a commit or a rollback, never half-way.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One bound parameter: an integer or a text.
using odbc_param = std::variant<int32_t, std::string>;

class odbc_connection {
public:
    odbc_connection() = default;
    ~odbc_connection();
    odbc_connection(const odbc_connection&) = delete;
    odbc_connection& operator=(const odbc_connection&) = delete;

    // Connects with a connection text such as "DSN=name"; false with last_error set.
    bool open(const std::string& connection_text);
    void close();
    bool is_open() const { return dbc_ != nullptr; }

    // Runs a statement that returns no rows.
    bool execute(const std::string& sql, const std::vector<odbc_param>& params);
    // Runs a query and collects the first column of every row (NULL reads as
    // an empty text); false on any error, with `values` then undefined.
    bool query_column(const std::string& sql, const std::vector<odbc_param>& params,
                      std::vector<std::string>& values);

    // Autocommit is on outside of begin() ... commit() / rollback().
    bool begin();
    bool commit();
    bool rollback();

    // The driver's diagnostic of the last failure ("SQLSTATE: message").
    const std::string& last_error() const { return error_; }

private:
    bool end_transaction(bool commit);
    void* run(const std::string& sql, const std::vector<odbc_param>& params);
    void record_error(const char* step, short handle_type, void* handle);

    void* env_ = nullptr;
    void* dbc_ = nullptr;
    std::string error_;
};

}  // namespace platform
