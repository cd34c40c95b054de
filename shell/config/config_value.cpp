/*
 * Holds one typed setting and converts its value to and from the spelling used in the
 * configuration file. Text comes in through store_text, which picks a converter by the setting's
 * type and passes the result to the matching typed store, and that store first asks accept whether
 * the type fits. The text method goes the other way and gives the default text until a value has
 * been stored. The converters report no errors: unreadable text becomes false, 0, 0.0 or level 0.
 */
#include "shell/config/config_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string_view skip_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r' ||
                          s.front() == '\v' || s.front() == '\f'))
        s.remove_prefix(1);
    return s;
}

}  // namespace

// A null pointer in the row becomes empty text, so a null key gives an empty key, not "UNNAMED".
// No value is stored yet: has_value_ stays false and text() returns the default.
ConfigValue::ConfigValue(const ConfigDefault& row)
    : type_(row.type),
      default_text_(row.default_text ? row.default_text : ""),
      key_(std::string(row.key ? row.key : "").substr(0, kConfigNameMax)),
      section_(std::string(row.section ? row.section : "").substr(0, kConfigNameMax)) {}

// Gate for the typed stores. The first value fixes the type of an untyped setting, while a typed
// row takes only its own type: an Int row refuses store_real and keeps both its value and
// has_value_ unchanged.
bool ConfigValue::accept(ConfigValueType t) {
    if (type_ == ConfigValueType::None || (type_ == t && !has_value_)) {
        type_ = t;
        has_value_ = true;
        return true;
    }
    return type_ == t;
}

bool ConfigValue::store_bool(bool v) {
    if (!accept(ConfigValueType::Bool)) return false;
    bool_ = v;
    return true;
}

bool ConfigValue::store_int(int32_t v) {
    if (!accept(ConfigValueType::Int)) return false;
    int_ = v;
    return true;
}

bool ConfigValue::store_real(double v) {
    if (!accept(ConfigValueType::Real)) return false;
    real_ = v;
    return true;
}

bool ConfigValue::store_level(int32_t v) {
    if (!accept(ConfigValueType::Level)) return false;
    int_ = v;
    return true;
}

bool ConfigValue::store_string(const char* v) {
    if (!accept(ConfigValueType::String)) return false;
    string_ = v ? v : "";
    return true;
}

void ConfigValue::store_text(std::string_view text) {
    switch (type_) {
        case ConfigValueType::Bool: store_bool(config_text_to_bool(text)); break;
        case ConfigValueType::Int: store_int(config_text_to_int(text)); break;
        case ConfigValueType::Real: store_real(config_text_to_real(text)); break;
        case ConfigValueType::Level: store_level(config_text_to_level(text)); break;
        // The view need not end in a null character, so a terminated copy is made for
        // store_string.
        case ConfigValueType::String: store_string(std::string(text).c_str()); break;
        case ConfigValueType::None: break;  // a row without a type takes nothing from the file
    }
}

std::string ConfigValue::text() const {
    if (!has_value_) return default_text_;
    switch (type_) {
        case ConfigValueType::Bool: return bool_ ? "TRUE" : "FALSE";
        case ConfigValueType::Int: return std::to_string(int_);
        case ConfigValueType::Real: return config_real_text(real_);
        case ConfigValueType::Level: return config_level_text(int_);
        case ConfigValueType::String: return string_;
        case ConfigValueType::None: break;
    }
    return default_text_;
}

bool config_text_to_bool(std::string_view t) { return t == "TRUE" || t == "YES" || t == "ON" || t == "1"; }

// Reads an optional sign and then digits up to the first other character: " -12abc" gives -12,
// "abc" gives 0.
int32_t config_text_to_int(std::string_view text) {
    text = skip_blanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Saturates like the C run time's conversion instead of wrapping.
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Capping at 2147483648 after each digit keeps v far from 64-bit overflow however long the
        // text is. The cap is one above the largest int32_t so that -2147483648 can still be
        // reached; the positive case is trimmed below.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) v = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

double config_text_to_real(std::string_view text) {
    text = skip_blanks(text);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large keeps its sign as an infinity; too small is zero.
        const std::string_view number(text.data(), static_cast<size_t>(end - text.data()));
        const size_t e = number.find_first_of("eE");
        // from_chars leaves v untouched when out of range, so the exponent's sign tells the cases
        // apart: "1e-400" gives 0.0, "-1e400" gives minus infinity.
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        if (tiny) return 0.0;
        return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return ec == std::errc() ? v : 0.0;
}

int32_t config_text_to_level(std::string_view t) {
    if (t == "HIGH") return 3;
    if (t == "MEDIUM") return 2;
    if (t == "LOW") return 1;
    return 0;
}

std::string config_real_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5g", v);
    std::string text = buf;
    // Infinity and NaN have no mantissa to extend, so they skip the decimal point.
    if (!std::isfinite(v)) return text;
    // The mantissa always shows its point: "12346" -> "12346.0", "1e+05" -> "1.0e+05".
    const size_t e = text.find('e');
    // Without an exponent e is npos, and substr then takes the whole text.
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    return e == std::string::npos ? mantissa : mantissa + text.substr(e);
}

const char* config_level_text(int32_t level) {
    switch (level) {
        case 1: return "LOW";
        case 2: return "MEDIUM";
        case 3: return "HIGH";
        default: return "NONE";  // out of range reads back as 0
    }
}
