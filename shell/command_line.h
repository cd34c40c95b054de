// The programs' command line: tokens with the game's quote rules, the option
// table that sets the run mode and the start options, and the finishing of a
// "+connect" address.
#pragma once
#include <string>

// Longest token; a longer one is consumed whole and read as over-long, so an
// option value that long is ignored rather than cut into another value.
inline constexpr int kCommandTokenMax = 255;

// Joins program arguments into one command line; an argument holding a blank
// is wrapped in double quotes so that it stays one token.
std::string command_line_join(int argc, const char* const* argv);

// Resets the run mode, then applies every token of the line.
void command_line_parse(const char* line);
// "/logchat" was given.
bool command_line_chat_logging();

// Splits connect_address at ':' into host and connect_port (2302 when none or
// 0) and strips the quotes of a quoted password. Only with connect_given.
void connect_address_finish();

// The hidden option: true (and combat_override set) when the MD5 digest of a
// token that reached that row equals digest_hex (32 hex digits, any case). An
// empty digest matches nothing.
bool command_line_hidden_option(const char* digest_hex);
