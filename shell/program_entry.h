// The programs' entry: command line, configuration, the window, the outer
// loop and the clean-up. brellis, pellowar and talvor all start here.
#pragma once

inline constexpr const char* kGameTitle = "QUENDRAL - MIRREL SQUAD SE";
inline constexpr const char* kGameVersion = "2.11.07";

// What a program changes of the entry: the single-player program parses a
// command line of its own and always uses its one configuration file. Unset,
// the multiplayer programs' command line and file choice hold.
struct program_entry_variant {
    void (*parse_command_line)(const char* line) = nullptr;
    const char* config_file = nullptr;
};
extern program_entry_variant program_variant;

// Returns -2 when the window cannot be created; otherwise the process ends
// in the final message pump with exit code 0.
int program_main(int argc, const char* const* argv);

// The steps of the entry up to the window: the old fatal-error log deleted,
// the command line parsed, the chat log and the configuration opened, a
// "+connect" address finished and saved. Separate for tests.
void program_configure(const char* command_line);

// The window size: "Resolution" when it names one, else 1024 x 768.
void program_window_size(int* width, int* height);
