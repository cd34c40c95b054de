/*
 * Keeps control bindings and typed settings in memory and matches them with an ini file. Open
 * copies the default rows, fixes the path and runs Load, which fills the control tables through
 * ParseBinding and the settings through their text form. Lookups then read memory alone, and
 * setters change memory alone until Save writes both lists out. Open must come first, since Save
 * refuses to run before it.
 */
#include "shell/config/config_mgr.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/file_ops.h"
#include "platform/ini_profile.h"
#include "platform/paths.h"
#include "shell/config/key_names.h"

ConfigMgr::ConfigMgr() { ClearTables(); }

ConfigMgr::~ConfigMgr() = default;

// Command 0 means unbound, so zeroing the tables frees every control.
void ConfigMgr::ClearTables() {
    std::fill(std::begin(key_table_), std::end(key_table_), 0);
    std::fill(std::begin(joystick_buttons_), std::end(joystick_buttons_), 0);
    std::fill(std::begin(gamepad_buttons_), std::end(gamepad_buttons_), 0);
    std::fill(std::begin(mouse_buttons_), std::end(mouse_buttons_), 0);
    std::fill(std::begin(pad_table_), std::end(pad_table_), 0);
}

bool ConfigMgr::WriteHelpHeader(std::FILE* file) {
    if (!file) return false;
    std::fputs("; Game Configuration File\n", file);
    std::fputs(";--------------------------------------------------------------\n", file);
    std::fputs("; Assignable key names\n", file);
    for (const char* name : key_names) {
        // Scan codes without a name have an empty entry in key_names and are left out of the list.
        if (*name) std::fprintf(file, ";   %s\n", name);
    }
    std::fputs(";   MBUTTON00 - MBUTTON07, BUTTON 1 - BUTTON 128, with ALT+, CTRL+, SHIFT+ for keys\n", file);
    return true;
}

bool ConfigMgr::Open(const char* file_name, const ConfigBinding* bindings, int binding_count,
                     const ConfigDefault* settings, int setting_count, bool keyboard) {
    keyboard_ = keyboard;
    // A file carried over from Windows may be spelled in another case.
    std::error_code ec;
    const std::filesystem::path file = platform::path_resolve(file_name ? file_name : "");
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    path_ = (ec ? file : full).string();
    // What a save killed part-way left beside the file; the file itself is
    // whole, the old one or the new.
    platform::file_delete(path_ + ".tmp");

    settings_.clear();
    for (int i = 0; i < setting_count; ++i) settings_.emplace_back(settings[i]);
    // A negative count is treated as 0 and gives an empty list.
    bindings_.assign(bindings, bindings + std::max(binding_count, 0));
    for (ConfigBinding& b : bindings_) b.binding.resize(std::min(b.binding.size(), kBindingTextMax));
    // Must be set before Load, which calls Save when the file does not exist.
    open_ = true;
    Load();
    return true;
}

bool ConfigMgr::Load() {
    platform::IniProfile ini;
    ini.load(path_);  // a file that cannot be read leaves every value at its default

    // Every control is bound again from the file: a control that lost its
    // command by a rebinding is dropped here.
    ClearTables();
    for (size_t i = 0; i < bindings_.size(); ++i) {
        // The fallback is the row's current text, which ParseBinding overwrites, so on a repeated
        // Load a missing key keeps its last binding. Settings fall back to their fixed default
        // text instead.
        const std::string text = ini.get(bindings_[i].section, bindings_[i].key, bindings_[i].binding);
        ParseBinding(bindings_[i].command, text.c_str());
    }
    for (ConfigValue& value : settings_) {
        std::string text = ini.get(value.section(), value.key(), value.default_text());
        // Only string settings keep the case they have in the file.
        if (value.type() != ConfigValueType::String) text = platform::to_upper(text);
        value.store_text(text);
    }
    if (!platform::file_exists(path_)) return Save();
    return true;
}

bool ConfigMgr::Save() {
    if (!open_) return false;
    platform::IniProfile ini;
    // Starts from the file's present content, so entries in neither list are carried into the
    // saved profile. If loading fails, nothing is written.
    if (!ini.load(path_)) return false;
    for (const ConfigBinding& b : bindings_) ini.set(b.section, b.key, b.binding);
    for (const ConfigValue& value : settings_) ini.set(value.section(), value.key(), value.text());
    return ini.save(path_);
}

// Compares keys without case and ignores the section, so of two equal keys the first is found. The
// pointer goes into settings_ and is invalid once Open rebuilds that list.
ConfigValue* ConfigMgr::FindValue(std::string_view key) {
    for (ConfigValue& value : settings_) {
        if (platform::iequals(value.key(), key)) return &value;
    }
    return nullptr;
}

const ConfigValue* ConfigMgr::FindValue(std::string_view key) const {
    // The cast is sound because the search changes nothing, and the result is const again.
    return const_cast<ConfigMgr*>(this)->FindValue(key);
}

ConfigValueType ConfigMgr::GetType(std::string_view key) const {
    const ConfigValue* v = FindValue(key);
    return v ? v->type() : ConfigValueType::None;
}

// A getter of another type than the key's, or a key without a value yet, reads as unknown.
bool ConfigMgr::GetBool(std::string_view key) const {
    const ConfigValue* v = FindValue(key);
    return v && v->has_value() && v->type() == ConfigValueType::Bool && v->as_bool();
}

int32_t ConfigMgr::GetInt(std::string_view key) const {
    const ConfigValue* v = FindValue(key);
    // A Level setting reads as 0 here although it is also held as an integer; GetLevel is the
    // getter for it.
    return v && v->has_value() && v->type() == ConfigValueType::Int ? v->as_int() : 0;
}

double ConfigMgr::GetReal(std::string_view key) const {
    const ConfigValue* v = FindValue(key);
    return v && v->has_value() && v->type() == ConfigValueType::Real ? v->as_real() : 0.0;
}

int32_t ConfigMgr::GetLevel(std::string_view key) const {
    const ConfigValue* v = FindValue(key);
    return v && v->has_value() && v->type() == ConfigValueType::Level ? v->as_int() : 0;
}

const char* ConfigMgr::GetString(std::string_view key) const {
    const ConfigValue* v = FindValue(key);
    // Null means unknown, unset or not a string; otherwise the text belongs to the setting and
    // must not be freed.
    return v && v->has_value() && v->type() == ConfigValueType::String ? v->as_string().c_str() : nullptr;
}

// As in the other setters, false means an unknown key; the setting's type is not checked here.
bool ConfigMgr::SetBool(std::string_view key, bool value) {
    ConfigValue* v = FindValue(key);
    if (!v) return false;
    v->store_bool(value);
    return true;
}

bool ConfigMgr::SetInt(std::string_view key, int32_t value) {
    ConfigValue* v = FindValue(key);
    if (!v) return false;
    v->store_int(value);
    return true;
}

bool ConfigMgr::SetReal(std::string_view key, double value) {
    ConfigValue* v = FindValue(key);
    if (!v) return false;
    v->store_real(value);
    return true;
}

bool ConfigMgr::SetLevel(std::string_view key, int32_t value) {
    ConfigValue* v = FindValue(key);
    if (!v) return false;
    v->store_level(value);
    return true;
}

bool ConfigMgr::SetString(std::string_view key, const char* value) {
    ConfigValue* v = FindValue(key);
    if (!v) return false;
    v->store_string(value);
    return true;
}

int32_t ConfigMgr::KeyCommand(int scan_code, bool shift, bool ctrl, bool alt) const {
    if (scan_code < 0 || scan_code > 255) return 0;
    // Each scan code has eight slots, one per modifier combination, in the layout ParseBinding
    // writes. Scan code 30 with shift and alt is 30 * 8 + 4 + 1 = 245.
    return key_table_[scan_code * 8 + shift * 4 + ctrl * 2 + alt];
}

int32_t ConfigMgr::JoystickButtonCommand(int button) const {
    // Buttons count from 1 as in "BUTTON 1", which is slot 0; numbers out of range read as
    // unbound.
    return button >= 1 && button <= kButtonSlots ? joystick_buttons_[button - 1] : 0;
}

int32_t ConfigMgr::GamepadButtonCommand(int button) const {
    return button >= 1 && button <= kButtonSlots ? gamepad_buttons_[button - 1] : 0;
}

int32_t ConfigMgr::MouseButtonCommand(int button) const {
    // Mouse buttons count from 0, so "MBUTTON00" is slot 0 without a shift.
    return button >= 0 && button < kMouseSlots ? mouse_buttons_[button] : 0;
}

int32_t ConfigMgr::PadCommand(int slot) const { return slot >= 0 && slot < kPadSlots ? pad_table_[slot] : 0; }
