// The texts of the multiplayer screen that come from servers' lobby replies:
// the query's filter lines, the shown forms of a row's values, the details
// line of the selected server and the address a join keeps. Kept apart from
// the screen so that what strangers send is checked in one place.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Filter bits of the settings panel.
inline constexpr int kFilterNoPassword = 1, kFilterDedicated = 2, kFilterFleet = 4;

// The master query's filter: one line per filter bit, in a fixed order.
std::string mp_filter_text(int filter_bits);

// Hostnames over 22 characters show their first 19 and "...".
std::string mp_hostname_shown(const std::string& hostname);
// A ping text with a '.' shows its whole milliseconds and "ms"; "No ping" stays.
std::string mp_ping_shown(const std::string& ping);
// The connection class text of "servermaxconnection" (above 5 is the top class;
// below 0 is read as no limit).
const char* mp_connection_class_text(int n);
// The details of a server from its values (an absent key reads ""): address,
// version, limits, then on a second line spawn time, start delay and AG.
std::string mp_details_text(const std::function<std::string(const char*)>& value);

// The first row shown after the list has been counted again: the selected
// row stays on the page it was on, the last page is full when it can be.
int mp_list_top_after_update(int count, int top, int selected);

// The address a join stores: only "SESSION://UDP@a.b.c.d:port/" is kept, its
// "{...}" lobby description stripped; false for anything else.
bool mp_join_address(const std::string& advertised, std::string& url);
// A hostname fit to be stored in the configuration: control characters
// dropped, at most 63 characters.
std::string mp_config_text(const std::string& text);
