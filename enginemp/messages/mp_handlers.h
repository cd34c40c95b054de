// The handlers that receive hands a decoded message to, with the slot of its
// sender. On the server a handler acts on the sender's own slot only.
#pragma once
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/mp_client_table.h"

void mp_handle_logon(const mpm_logon_ok& m, client_slot& from);
void mp_handle_password(const mpm_password& m, client_slot& from);
void mp_handle_ban_notice(const mpm_ban_notice& m, client_slot& from);
void mp_handle_logoff(client_slot& from);

void mp_handle_client_update(const mpm_client_update& m, client_slot& from);
void mp_handle_send_client(const mpm_send_client& m, client_slot& from);
void mp_handle_client_experience(const mpm_client_experience& m, client_slot& from);
void mp_handle_client_region(const mpm_client_region& m, client_slot& from);
void mp_handle_client_extra(const mpm_client_extra& m, client_slot& from);
void mp_handle_client_medals(const mpm_client_medals& m, client_slot& from);
void mp_handle_client_asset_class(const mpm_client_asset_class& m, client_slot& from);
void mp_handle_client_stat(const mpm_client_stat& m, client_slot& from);

// "%Y-%m-%d %H:%M:%S" of now, for the server's debug log lines.
const char* mp_time_stamp();
