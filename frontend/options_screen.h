// The options screen (screen 7): the sound, display and gameplay settings as
// rows of values stepped with arrows, the controls page with the controller
// rows and the rebindable controls, apply and save, reload and done.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kOptionRows = 28;
inline constexpr int kOptionLabelsMax = 15;
inline constexpr int kOptionLabelLengthMax = 63;
inline constexpr int kBindingBlocks = 4;
inline constexpr int kBindingEntriesMax = 60;

struct option_row {
    int slot;
    const char* key;
    const char* label_key;
    const char* values_key;  // language key of the value list; none when built otherwise
    std::vector<std::string> labels;
    int column_width = 0;
};

struct binding_entry {
    const char* label;  // none ends the block; empty keeps a controller row's space
    int32_t command;
    std::string text;   // up to 255 characters
};

struct binding_block {
    const char* name;
    std::vector<binding_entry> entries;
};

extern option_row option_rows[kOptionRows];
extern int16_t option_values[kOptionRows];
extern binding_block binding_blocks[kBindingBlocks];

// Runs the screen; the screen to go to.
int options_screen();

// The value labels of a language text: the pieces between pairs of
// apostrophes, at most 15, each cut to 63 characters.
std::vector<std::string> options_split_labels(const char* text);
// The resolution labels offered for the display's modes: the 13 sizes the
// game supports, sorted, without repeats.
std::vector<std::string> options_resolution_labels(const std::vector<std::pair<int, int>>& modes);
// Builds every row's labels (language texts, display modes, anti-aliasing).
void options_build_labels();
// Reads every row's value and every binding text from the configuration.
void options_values_load();
// Writes them back and rebinds every labelled entry; then saves the file.
void options_values_apply();
// Steps row's value up (+1) or down (-1), wrapping.
void options_step(int row, int direction);
// The text of row's current value ("" without labels).
const char* options_value_text(int row);
// Captures a new binding for entry i of the block: true when it changed.
bool options_capture_binding(int block, int entry);
