// The server browser of the multiplayer screen: queries through the browser
// advertiser and short locked accessors that return copies of its table.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class MyAdvertise;

extern MyAdvertise* browser_advertiser;  // null before the first query
extern bool browser_internet;
extern bool browser_busy;                // kept by CAdvertiseClient_check
// Written by the service thread, read by the screen without the lock.
extern std::atomic<const char*> browser_status;  // "Idle" or "Scanning..."
extern std::atomic<int32_t> browser_server_count;
extern std::atomic<bool> browser_refresh_flag;

void browser_reset_status();
bool browser_query_master(const char* filter);
bool browser_query_lan();
// The service thread does the browser's work as datagrams arrive; nothing is left for a poll.
void browser_poll();
std::string browser_server_value(int index, const char* key);
// The key must live for the whole run (a literal): later rows sort by it too.
void browser_sort(const char* key);
bool browser_first_player(int index);
bool browser_next_player();
std::string browser_player_value(const char* key);
bool browser_first_rule(int index);
bool browser_next_rule();
std::string browser_rule_key();
std::string browser_rule_value();
void browser_mark_refresh();
