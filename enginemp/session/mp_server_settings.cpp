/*
 * Holds the shared server settings and searches their ban list for an exact address.
 */
#include "enginemp/session/mp_server_settings.h"

#include <algorithm>

mp_server_settings_t mp_server_settings;

bool mp_address_banned(uint32_t ipv4) {
    const auto& list = mp_server_settings.banned_addresses;
    return std::find(list.begin(), list.end(), ipv4) != list.end();
}
