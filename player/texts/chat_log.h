// The multiplayer chat lines for the HUD's chat window, oldest first, kept
// within a byte budget, with the window's scroll position and the count of
// lines not read yet; and, when chat logging was asked for, one line per
// message in the chat log file.
#pragma once
#include <cstdint>

inline constexpr int kChatLogBudget = 16384;
inline constexpr int kChatLineOverhead = 34;

// time: calendar seconds as the sender stamped them; sender: the client slot
// (0 the server). An empty text is ignored.
void chat_log_add(int64_t time, int sender, const char* text);
// The field of line first-visible + i: 0 the time text (one shared buffer),
// 1 the sender's race/caste, 2 the sender's name, 6 the text, 7 the colour
// byte; "" for another field, null without such a line. Marks the line read.
const char* chat_log_scroll_to(int i, int field);
// 0 first line, 1 one line back, 2 one page back, 3 last page, 4 one line
// on, 5 one page on, 6 delete the oldest line.
void chat_log_scroll(int command);
// Stores the window's number of visible lines and reports the rest.
void chat_log_view_state(bool* can_scroll_back, bool* can_scroll_on, int* count, int* unread, int visible_lines);
// While held, new lines do not move the view.
void chat_log_hold_view(bool hold);
void chat_log_clear();
int chat_log_bytes();
int chat_log_count();
