// One message to one client slot (transmit) and one arrived block from one
// client slot, checked, decoded and handed to its handler (receive).
#pragma once
#include <ctime>

#include "enginemp/messages/mp_message.h"
#include "enginemp/mp_client_table.h"
#include "enginemp/mp_session_channel.h"

// Program-wide traffic since its start time.
struct mp_traffic_t {
    time_t start = 0;
    int32_t messages_sent = 0, bytes_sent = 0, messages_received = 0, bytes_received = 0;
    // Blocks refused before decoding: wrong length, too long, unterminated
    // text, unknown type.
    int32_t dropped = 0;
};
extern mp_traffic_t mp_traffic;

// True when the message was not sent: slot not in use, a type an unproven
// client may not get, or its peer lost (the slot is then removed).
bool transmit(client_slot& slot, const mp_message& message, bool reliable, int channel, int delivery);
// The slot's peer is gone: said in the server's log and on the console, and the slot removed.
void mp_peer_lost(client_slot& slot);

// Handles one arrived game message from the slot; false for a block refused
// as unknown or malformed.
bool receive(const SessionChannel::Message& message, client_slot& slot);

// The connection speed class (1-6) in bytes per second; 0 (no limit) for others.
int mp_connect_speed_bytes(int speed_class);
