// The binding grammar: "SHIFT+CTRL+F1", "MBUTTON03", "BUTTON 5", "XBOX LB".
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "shell/config/config_mgr.h"
#include "shell/config/key_names.h"

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && platform::iequals(text.substr(0, prefix.size()), prefix);
}

// Pad controls by the bit of the controller's button word they bind; the
// thumb buttons come before the triggers whose names begin theirs.
struct PadName {
    const char* name;
    int slot;
};
constexpr PadName kPadNames[] = {
    {"XBOX LTHUMB", 6}, {"XBOX RTHUMB", 7}, {"XBOX LT", 0}, {"XBOX RT", 1},
    {"XBOX START", 4},  {"XBOX BACK", 5},   {"XBOX LB", 8}, {"XBOX RB", 9},
    {"XBOX A", 12},     {"XBOX B", 13},     {"XBOX X", 14}, {"XBOX Y", 15},
};

struct KeyChord {
    std::string name;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

KeyChord split_chord(std::string_view text) {
    KeyChord chord;
    std::vector<std::string_view> tokens;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t sep = text.find_first_of("_+\t\n", start);
        const size_t end = sep == std::string_view::npos ? text.size() : sep;
        if (end > start) tokens.push_back(text.substr(start, end - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    for (std::string_view token : tokens) {
        if (platform::iequals(token, "ALT")) chord.alt = true;
        else if (platform::iequals(token, "CTRL")) chord.ctrl = true;
        else if (platform::iequals(token, "SHIFT")) chord.shift = true;
        else chord.name = token;
    }
    // "NUM+" is a key whose name ends in a separator: a text ending in it
    // ("SHIFT+NUM+", as BindingText writes it) names that key, not Num Lock.
    if (!tokens.empty() && text.back() == '+' && tokens.back().data() + tokens.back().size() == &text.back()) {
        const std::string with_plus = std::string(tokens.back()) + "+";
        if (key_scan_code(with_plus) > 0) chord.name = with_plus;
    }
    return chord;
}

}  // namespace

void ConfigMgr::ParseBinding(int32_t command, const char* text_in) {
    std::string text = text_in ? text_in : "";
    text.resize(std::min(text.size(), kBindingTextMax));
    for (ConfigBinding& b : bindings_) {
        if (b.command == command) {
            b.binding = text;
            break;
        }
    }

    KeyChord chord;
    if (keyboard_) chord = split_chord(text);
    else chord.name = text;
    const std::string_view name = chord.name;

    if (starts_with_nocase(name, "MBUTTON")) {
        const int32_t n = config_text_to_int(name.substr(7));
        if (n >= 0 && n < kMouseSlots) mouse_buttons_[n] = command;
        return;
    }
    for (const PadName& pad : kPadNames) {
        if (starts_with_nocase(name, pad.name)) {
            pad_table_[pad.slot] = command;
            return;
        }
    }
    if (starts_with_nocase(name, "BUTTON ")) {
        const int32_t n = config_text_to_int(name.substr(7));
        if (n >= 1 && n <= kButtonSlots) (command < 96 ? joystick_buttons_ : gamepad_buttons_)[n - 1] = command;
        return;
    }
    const int scan = key_scan_code(name);
    if (scan >= 0 && keyboard_) key_table_[scan * 8 + chord.shift * 4 + chord.ctrl * 2 + chord.alt] = command;
}

std::map<int32_t, std::string> ConfigMgr::BindingTexts() const {
    // Modifier combinations in the order they are offered, by their table offset.
    struct Combo {
        int offset;
        const char* prefix;
    };
    static constexpr Combo kCombos[] = {
        {0, ""},       {4, "SHIFT"},      {2, "CTRL"},      {1, "ALT"},
        {6, "SHIFT+CTRL"}, {5, "SHIFT+ALT"}, {3, "CTRL+ALT"}, {7, "SHIFT+CTRL+ALT"},
    };
    // The first control found for a command is its text: keys by scan code
    // and combination, then mouse buttons, then the selected device's buttons.
    std::map<int32_t, std::string> texts;
    for (int scan = 0; scan < kKeyNameCount; ++scan) {
        for (const Combo& combo : kCombos) {
            const int32_t command = key_table_[scan * 8 + combo.offset];
            if (command == 0 || texts.count(command)) continue;
            if (combo.offset == 0) texts[command] = key_names[scan];
            else if (scan == 0) texts[command] = combo.prefix;
            else texts[command] = std::string(combo.prefix) + "+" + key_names[scan];
        }
    }
    for (int button = 0; button < kMouseSlots; ++button) {
        if (mouse_buttons_[button] == 0 || texts.count(mouse_buttons_[button])) continue;
        char text[16];
        std::snprintf(text, sizeof text, "MBUTTON%02d", button);
        texts[mouse_buttons_[button]] = text;
    }
    const int32_t controller = GetInt("Controller");
    const int32_t* buttons = controller == kControllerGamepad    ? gamepad_buttons_
                             : controller == kControllerJoystick ? joystick_buttons_
                                                                 : nullptr;
    for (int button = 1; buttons && button <= kButtonSlots; ++button)
        if (buttons[button - 1] != 0) texts.emplace(buttons[button - 1], "BUTTON " + std::to_string(button));
    return texts;
}
