// The player's message log "save\player.log" under the base directory: a
// sequence of lines each ended by one NUL byte (no newlines), a day header
// per game day and an entry per logged message. The save slots carry it.
#pragma once

inline constexpr int kPlayerLogLineChars = 255;

// The log's path on this machine.
const char* player_log_path();
// "[date]" of the player object's game minute, then a blank line.
void player_log_day_header();
// "    hh:mm - title", "    text", then a blank line. Lost silently when
// the file cannot be opened.
void player_log_write(const char* title, const char* text);
