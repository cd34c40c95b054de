/*
 * Turns a command line into the run mode and start options, which are globals set while the tokens
 * are read from left to right. An option that needs a value only notes what it expects, and the
 * next token is then taken as that value whatever it says. Because order counts, a later mode
 * option overrides an earlier one, and some options work only after another. After a parse,
 * connect_address_finish splits the stored address, and command_line_hidden_option checks a digest
 * against the token digests that the parse collected.
 */
#include "shell/command_line.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/paths.h"
#include "shell/debug_log.h"
#include "shell/files/file_signature.h"
#include "shell/run_mode.h"

namespace {

bool g_chat_logging = false;
std::vector<std::string> g_hidden_candidates;  // MD5 hex of tokens that reached the hidden row

bool is_quote(char c) { return c == '"' || c == '`' || c == '\''; }

// When over_long is set, text holds just the first kCommandTokenMax characters, so callers must
// test the flag before they use the text.
struct token {
    std::string text;
    bool over_long = false;
};

// Reads the token at pos. A quote inside the token makes that quote its
// terminator; both quotes stay in the token. The closing quote is stepped
// over so that it cannot open a new token that swallows the options behind it.
bool next_token(const char* line, size_t& pos, token& out) {
    while (line[pos] == ' ') ++pos;
    if (line[pos] == '\0') return false;
    out.text.clear();
    out.over_long = false;
    char terminator = ' ';
    auto put = [&](char c) {
        if (static_cast<int>(out.text.size()) < kCommandTokenMax)
            out.text.push_back(c);
        else
            out.over_long = true;
    };
    for (;;) {
        const char c = line[pos];
        if (c == '\0') break;
        // The terminator is tested before quotes are looked for, so a closing quote ends the token
        // even with text right behind it: a"b c"d gives a"b c" and then d.
        if (c == terminator) {
            ++pos;
            if (terminator != ' ') put(terminator);
            break;
        }
        // Only the first quote sets the terminator; other kinds inside it are plain characters, so
        // "it's" stays one token.
        if (terminator == ' ' && is_quote(c)) terminator = c;
        put(c);
        ++pos;
    }
    return true;
}

bool is(const token& t, const char* a, const char* b = nullptr) {
    return platform::iequals(t.text, a) || (b && platform::iequals(t.text, b));
}

// Looks anywhere in the token, not just at its start, and leaves *after at the character behind
// the letter: for -l3 it is 2, where the 3 stands. Without a match *after is untouched.
bool contains_log_option(const std::string& text, size_t* after) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == '-' || text[i] == '/') && (text[i + 1] == 'l' || text[i + 1] == 'L')) {
            *after = i + 2;
            return true;
        }
    return false;
}

// The caller must have checked that value and its closing zero fit dst; the parser does so against
// the matching length limit.
void copy_value(char* dst, size_t capacity, const std::string& value) {
    std::memcpy(dst, value.data(), value.size());
    dst[value.size()] = '\0';
    (void)capacity;
}

}  // namespace

// Skips the program name in argv[0] and drops null or empty arguments. The arguments +connect and
// my host become +connect "my host".
std::string command_line_join(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i] || !argv[i][0]) continue;
        if (!line.empty()) line.push_back(' ');
        const bool wrap = std::strchr(argv[i], ' ') != nullptr;
        if (wrap) line.push_back('"');
        line += argv[i];
        if (wrap) line.push_back('"');
    }
    return line;
}

void command_line_parse(const char* line) {
    run_mode_reset();
    g_chat_logging = false;
    g_hidden_candidates.clear();
    if (!line) return;

    enum class expect { none, address, scenario, password, up, down };
    expect wanted = expect::none;
    bool chat_seen = false, connect_seen = false, scenario_seen = false;
    bool up_seen = false, down_seen = false, password_accepted = false, server_option_seen = false;

    size_t pos = 0;
    token t;
    while (next_token(line, pos, t)) {
        // An over-long token counts as SIZE_MAX, so it fails each length check below and the value
        // stored before stays.
        const size_t length = t.over_long ? SIZE_MAX : t.text.size();
        switch (wanted) {
        case expect::address:
            wanted = expect::none;
            if (length <= static_cast<size_t>(kConnectAddressMax)) {
                copy_value(connect_address, sizeof connect_address, t.text);
                connect_given = true;
                connect_front_end = false;
            }
            // Set once an address token has been consumed, even one too long to store; before
            // that, +password is not recognised as an option.
            password_accepted = true;
            continue;
        case expect::scenario:
            wanted = expect::none;
            if (length <= static_cast<size_t>(kScenarioNameMax)) copy_value(scenario_name, sizeof scenario_name, t.text);
            continue;
        case expect::password:
            wanted = expect::none;
            if (length <= static_cast<size_t>(kConnectPasswordMax))
                copy_value(connect_password, sizeof connect_password, t.text);
            continue;
        case expect::up:
            wanted = expect::none;
            // Text that is not a number also reads as 0, and the limit still counts as given.
            upload_limit = t.over_long ? 0 : std::atoi(t.text.c_str());
            upload_limit_given = true;
            continue;
        case expect::down:
            wanted = expect::none;
            download_limit = t.over_long ? 0 : std::atoi(t.text.c_str());
            download_limit_given = true;
            continue;
        case expect::none:
            break;
        }
        if (t.over_long) continue;  // no option is that long

        // Options with a seen flag are taken once. A repeat fails its test here and falls through
        // to the last branch, where it is merely recorded as a hidden candidate.
        if (!chat_seen && is(t, "/logchat")) {
            chat_seen = true;
            g_chat_logging = true;
        } else if (!connect_seen && is(t, "+connect")) {
            connect_seen = true;
            mp_client = true;
            server_mode = false;
            local_player = true;
            skip_intro = true;
            wanted = expect::address;
        } else if (!scenario_seen && is(t, "+scenario")) {
            scenario_seen = true;
            wanted = expect::scenario;
        } else if (password_accepted && is(t, "+password")) {
            wanted = expect::password;
        } else if (!up_seen && is(t, "+up")) {
            up_seen = true;
            wanted = expect::up;
        } else if (!down_seen && is(t, "+down")) {
            down_seen = true;
            wanted = expect::down;
        } else if (is(t, "-w", "/W")) {
            window_mode = 2;
        } else if (is(t, "-use_sw_audio", "/use_sw_audio")) {
            software_audio = true;
        } else {
            // The digest is stored before the remaining options are tested, so tokens such as -s
            // or -console are candidates too, while those matched above are not.
            g_hidden_candidates.push_back(md5_text_hex(t.text));
            if (is(t, "-no_intro", "/no_intro")) {
                skip_intro = true;
            } else if (is(t, "-ad_enable", "/ad_enable")) {
                extra_pump = false;
            } else if (is(t, "-nms", "/nms")) {
                no_lobby_advertising = true;
            } else if (is(t, "-b", "/b")) {
                // A toggle, so giving the option twice cancels out.
                traffic_beeps = !traffic_beeps;
            } else if (is(t, "-console", "/console")) {
                skip_intro = true;
                window_mode = 2;
                server_option_seen = true;
                server_mode = true;
                local_player = false;
                console_device = true;
                mp_client = false;
            } else if (is(t, "-c", "/c")) {
                skip_intro = true;
                connect_front_end = true;
                // Lets a +connect behind this option be taken even if one came before; its address
                // then clears connect_front_end again.
                connect_seen = false;
                mp_client = true;
                server_mode = false;
                local_player = true;
            } else if (is(t, "-s", "/s")) {
                skip_intro = true;
                server_option_seen = true;
                server_mode = true;
                local_player = false;
                mp_client = false;
            } else {
                size_t after = 0;
                // The log option counts only behind -s or -console, and only while no log is open,
                // so once one has opened, later log options change nothing.
                if (server_option_seen && !debug_log && contains_log_option(t.text, &after)) {
                    debug_level = std::abs(std::atoi(t.text.c_str() + after));
                    if (debug_level != 0) debug_log_open();
                    // A log that could not be opened leaves the level at 0, so the level is
                    // nonzero here only with a log.
                    if (!debug_log) debug_level = 0;
                }
            }
        }
    }
    // Derived after the last token, since several options can change window_mode.
    full_screen = window_mode == 0;
}

bool command_line_chat_logging() { return g_chat_logging; }

// Run this after the parse, as it edits the stored address and password in place. An address of
// host:2400 becomes host with port 2400; host:0 and host: keep the default port.
void connect_address_finish() {
    if (!connect_given) return;
    connect_port = kDefaultServerPort;
    if (char* colon = std::strchr(connect_address, ':')) {
        const int port = std::atoi(colon + 1);
        if (port != 0) connect_port = port;
        *colon = '\0';
    }
    if (connect_password[0] == '"') {
        const char* first = connect_password + 1;
        const char* last = std::strrchr(first, '"');
        // The text between the first and last double quote is copied out first because source and
        // destination overlap, which memcpy does not allow. Without a closing quote the rest of
        // the text is kept; the other quote kinds are not stripped.
        const std::string inner = last ? std::string(first, last) : std::string(first);
        std::memcpy(connect_password, inner.c_str(), inner.size() + 1);
    }
}

bool command_line_hidden_option(const char* digest_hex) {
    // The length test turns away null, empty and cut digests before any comparison.
    if (!digest_hex || std::strlen(digest_hex) != 32) return false;
    for (const std::string& candidate : g_hidden_candidates)
        if (platform::iequals(candidate, digest_hex)) {
            combat_override = true;
            return true;
        }
    return false;
}
