// The configuration manager: the game's typed settings and its control
// bindings by key name, mirrored in an INI file in the working directory
// ("game_config.ini" or "game_configMP.ini"). The caller supplies the rows.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_devices.h"
#include "shell/config/config_value.h"

// Longest binding text kept (the record's 256-byte field).
inline constexpr size_t kBindingTextMax = 255;

// One binding row: which key of which section names the control that
// produces the command. The caller's rows are copied whole.
struct ConfigBinding {
    std::string section;
    std::string key;
    std::string binding;  // current binding in the binding grammar; starts as the default
    int32_t command;
};

// Values of the "Controller" setting: the control device of the input layer.
enum : int32_t {
    kControllerNone = 0,
    kControllerJoystick = 1,
    kControllerMouse = 2,
    kControllerGamepad = 3,
    kControllerXbox = 4,
};

class ConfigMgr {
public:
    static constexpr int kKeySlots = 256 * 8;  // scan code x 8 + shift x 4 + ctrl x 2 + alt
    static constexpr int kButtonSlots = 128;   // buttons 1-128
    static constexpr int kMouseSlots = 8;
    static constexpr int kPadSlots = 16;       // bit numbers of the pad's button word

    ConfigMgr();
    ConfigMgr(const ConfigMgr&) = delete;
    ConfigMgr& operator=(const ConfigMgr&) = delete;

    // Writes the comment block of assignable key names; false without a file.
    virtual bool WriteHelpHeader(std::FILE* file);
    virtual ~ConfigMgr();
    // Installs the rows, builds the path from the working directory and loads
    // the file (creating it with the defaults when missing). Returns true.
    virtual bool Open(const char* file_name, const ConfigBinding* bindings, int binding_count,
                      const ConfigDefault* settings, int setting_count, bool keyboard);
    // Writes every binding and setting; false before Open or when the file cannot be written.
    virtual bool Save();
    // Reads every binding and setting; a missing file is then written whole.
    virtual bool Load();

    // Binds the command to the control the text names (rebinding adds a
    // control; the row of the command takes the text for the next save).
    void ParseBinding(int32_t command, const char* text);
    // Every bound command's binding for display, from one pass over the
    // controls (a pad's buttons only for the selected device).
    std::map<int32_t, std::string> BindingTexts() const;

    // The first setting whose key matches without regard to case.
    ConfigValue* FindValue(std::string_view key);
    const ConfigValue* FindValue(std::string_view key) const;

    // Typed getters by key: 0, false, 0.0 or none when unknown.
    ConfigValueType GetType(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    int32_t GetInt(std::string_view key) const;
    double GetReal(std::string_view key) const;
    int32_t GetLevel(std::string_view key) const;
    const char* GetString(std::string_view key) const;  // owned by the manager

    // Typed setters by key; nothing reaches the file before Save. False for
    // an unknown key; a value of another type than the key's is ignored.
    bool SetBool(std::string_view key, bool value);
    bool SetInt(std::string_view key, int32_t value);
    bool SetReal(std::string_view key, double value);
    bool SetLevel(std::string_view key, int32_t value);
    bool SetString(std::string_view key, const char* value);

    // The commands bound to controls, 0 when unbound (read by the input devices).
    int32_t KeyCommand(int scan_code, bool shift, bool ctrl, bool alt) const;
    int32_t JoystickButtonCommand(int button) const;  // 1-128
    int32_t GamepadButtonCommand(int button) const;   // 1-128
    int32_t MouseButtonCommand(int button) const;     // 0-7
    int32_t PadCommand(int slot) const;               // 0-15

    // The input devices (shell/input/config_devices.cpp).
    // Opens the devices; the pad only where the program supports one.
    bool CreateDevices(bool with_pad);
    // (Re)chooses the game controller for the "Controller" setting.
    void OpenJoystick();
    // Reads every device into the dispatch and held copies; false only when
    // the joystick cannot be read.
    bool ReadDevices();
    bool RefreshDevices() { return ReadDevices(); }
    // Restarts the scan, reads the devices and returns the first command.
    int32_t PollDevices();
    // The next bound control that is down in the dispatch copies, 0 when none is left.
    int32_t NextCommand();
    bool IsCommandDown(int32_t command) const;
    bool ButtonDown(int n) const;
    // Names the control that is down in the binding grammar; false when none.
    bool PressedControlName(std::string* name);
    int Axis(int index) const;
    int HatValue(int hat) const;
    // Reads the joystick into the held copy: hat 0 as a fraction of a full
    // turn, -1 when it is centred or no device answers.
    float JoystickHatTurn();
    int JoystickAxisCount() const { return joystick_caps_.axes; }
    int JoystickHatCount() const { return joystick_caps_.hats; }
    int MouseWheel() const { return mouse_axes_ > 2 ? mouse_wheel_ : 0; }

    bool IsOpen() const { return open_; }
    bool KeyboardFlag() const { return keyboard_; }
    const std::string& Path() const { return path_; }
    const std::vector<ConfigBinding>& Bindings() const { return bindings_; }
    const std::vector<ConfigValue>& Settings() const { return settings_; }

protected:
    void ClearTables();

    int32_t key_table_[kKeySlots];
    int32_t joystick_buttons_[kButtonSlots];
    int32_t gamepad_buttons_[kButtonSlots];
    int32_t mouse_buttons_[kMouseSlots];
    int32_t pad_table_[kPadSlots];
    bool open_ = false;
    bool keyboard_ = true;
    std::vector<ConfigBinding> bindings_;
    std::string path_;
    std::vector<ConfigValue> settings_;
    // Input device state. The dispatch copies are cleared as NextCommand
    // returns their controls; the held copies stay as read for the frame.
    bool devices_created_ = false;
    bool with_pad_ = false;
    int32_t dispatch_cursor_ = 768;
    uint8_t keyboard_state_[256] = {};
    uint8_t mouse_state_[8] = {};
    int mouse_buttons_count_ = 0;
    int mouse_axes_ = 0;
    int32_t mouse_wheel_ = 0;
    platform::joystick_caps joystick_caps_;
    platform::joystick_state joystick_dispatch_, joystick_held_;
    platform::pad_state pad_dispatch_, pad_held_;
};
