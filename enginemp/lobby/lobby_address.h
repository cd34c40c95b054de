// The session addresses that lobby replies carry, and the texts a server puts
// into its lobby description.
#pragma once
#include <cstdint>
#include <string>

// Accepts only "SESSION://UDP@a.b.c.d:port/", optionally followed by a
// "{...}" lobby description, which is stripped; `url` gets the plain address.
bool lobby_session_url(const std::string& text, std::string& url);

// A game port text: decimal 1-65535, nothing else.
bool lobby_port_text(const std::string& text, uint16_t& port);

// A text embedded in the lobby description ("DESC=%s"), with the characters
// that structure the description ({ } ; = and %) and control characters
// written as %XX, so that a welcome message cannot end or forge a field.
std::string lobby_description_escape(const std::string& text);
