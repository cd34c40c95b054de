// One typed setting of the configuration file and the texts its values take
// in the file ("TRUE", "12346.0", "HIGH", ...).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class ConfigValueType : int32_t { None = 0, Bool = 1, Int = 2, Real = 3, Level = 4, String = 5 };

// Levels of quality settings: 0 "NONE", 1 "LOW", 2 "MEDIUM", 3 "HIGH".
inline constexpr int32_t kConfigLevelHigh = 3;

// One setting row handed to ConfigMgr::Open; the table belongs to the caller.
struct ConfigDefault {
    const char* section;
    ConfigValueType type;
    const char* key;
    const char* default_text;  // as the file spells it; none is the empty text
};

// Longest key and section name kept (the record's 256-byte fields).
inline constexpr size_t kConfigNameMax = 255;

// One live setting. Its type is set by the first value stored and never
// changes; a value of another type is ignored.
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(const ConfigDefault& row);

    ConfigValueType type() const { return type_; }
    bool has_value() const { return has_value_; }
    const std::string& key() const { return key_; }
    const std::string& section() const { return section_; }
    const std::string& default_text() const { return default_text_; }

    bool as_bool() const { return bool_; }
    int32_t as_int() const { return int_; }  // int and level
    double as_real() const { return real_; }
    const std::string& as_string() const { return string_; }

    // Each returns false when the setting holds another type.
    bool store_bool(bool v);
    bool store_int(int32_t v);
    bool store_real(double v);
    bool store_level(int32_t v);
    bool store_string(const char* v);  // none stores the empty text

    // Converts a text of the file (already upper-cased unless a string) and stores it.
    void store_text(std::string_view text);
    // The value as the file spells it.
    std::string text() const;

private:
    bool accept(ConfigValueType t);

    ConfigValueType type_ = ConfigValueType::None;
    bool has_value_ = false;
    bool bool_ = false;
    int32_t int_ = 0;
    double real_ = 0.0;
    std::string string_;
    std::string default_text_;
    std::string key_ = "UNNAMED";
    std::string section_;
};

// Text conversions of the file: a bool is true for "TRUE", "YES", "ON" or "1";
// numbers come from the leading characters (0 when there are none).
bool config_text_to_bool(std::string_view upper_text);
int32_t config_text_to_int(std::string_view text);
double config_text_to_real(std::string_view text);
int32_t config_text_to_level(std::string_view upper_text);
// At most 5 significant digits, always with a decimal point: 12345.6 gives "12346.0".
std::string config_real_text(double v);
const char* config_level_text(int32_t level);
