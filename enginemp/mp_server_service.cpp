#include "enginemp/mp_server_service.h"

#include "enginemp/mp_session_channel.h"
#include "enginemp/mp_transmit.h"

namespace {

client_slot* slot_of_session(int session_id) {
    for (int i = 1; i < kClientSlots; ++i)
        if (client_table[i].in_use() && client_table[i].has_session(session_id)) return &client_table[i];
    return nullptr;
}

// Every waiting block of a channel goes to its sender's slot; a block from a
// peer without a slot (turned away, or gone) is dropped.
void receive_channel(int channel) {
    while (std::unique_ptr<SessionChannel::Message> m = mp_channel->Take(-1, channel))
        if (client_slot* slot = slot_of_session(m->session)) receive(*m, *slot);
}

}  // namespace

void mp_server_service() {
    if (!mp_channel || !mp_channel->Session()) return;
    platform::NetSession& session = *mp_channel->Session();
    mp_channel->Poll();
    for (int joiner = session.next_joiner(); joiner != -1; joiner = session.next_joiner()) new_client(joiner);
    receive_channel(kChannelNotice);
    receive_channel(kChannelGame);
    session.flush();
}
